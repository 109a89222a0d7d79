// MSVC's virtual function tables. A record's table at offset 0 is that of its first base with a
// table, with the entries the record overrides replaced, followed by the virtual functions the
// record adds: grouped by name in the order of each name's first declaration in the record, and
// within a group in reverse order of declaration (`virtual f(int); virtual g(); virtual f(double);`
// gives f(double), f(int), g). A function that overrides one of any base takes no new entry. In C,
// a record whose first member (`lpVtbl`) points to a struct of nothing but pointers to functions
// that take a pointer to the record first (`This`) has that struct's members as its entries.
#include "parser/model/VirtualTables.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel::Parser
{

namespace
{

// Function types inside function types are compared this deep; deeper ones are taken as different.
constexpr int MaxDepth = 256;
// A table of more slots is unknown: the largest COM interfaces have a few hundred, and a hostile
// chain of derived records would otherwise hold a table as long as the chain in each of them.
constexpr std::size_t MaxSlots = 1024;

// One level of a type above its bottom definition: a pointer, a reference or an array dimension.
struct TypeLevel
{
    char16_t mark = 0;
    bool isConst = false;
    std::int32_t dimension = 0;

    bool operator==(const TypeLevel&) const = default;
};

// A type spelled out through its typedefs: the definition at the bottom with its const, and the
// levels above it, the innermost first.
struct TypeShape
{
    const Definition* bottom = nullptr;
    bool bottomConst = false;
    std::vector<TypeLevel> levels;
    bool known = true;
};

void AddVariableShape(const Variable& variable, TypeShape& shape, int depth);

void AddTypeShape(const Type& type, TypeShape& shape, int depth)
{
    const Definition* definition = type.TypeDefinition();
    if (definition->Kind() != DefinitionKind::Typedef)
    {
        shape.bottom = definition;
        shape.bottomConst = type.IsConst();
        return;
    }
    if (depth >= MaxTypedefChain)
    {
        shape.known = false;
        return;
    }
    AddVariableShape(static_cast<const Typedef&>(*definition), shape, depth + 1);
    // `const PSTR p`: the const is that of the typedef's outermost level.
    if (type.IsConst())
    {
        (shape.levels.empty() ? shape.bottomConst : shape.levels.back().isConst) = true;
    }
}

void AddVariableShape(const Variable& variable, TypeShape& shape, int depth)
{
    AddTypeShape(*variable.VariableType(), shape, depth);
    std::vector<TypeLevel> dimensions;
    if (const std::optional<std::span<const std::int32_t>> found = variable.ArrayDimensions())
    {
        for (auto it = found->rbegin(); it != found->rend(); ++it)
        {
            dimensions.push_back(TypeLevel{u'[', false, *it});
        }
    }
    // `int (*p)[4]`: the pointer is outside the array.
    if (variable.IsPointerToArray())
    {
        shape.levels.insert(shape.levels.end(), dimensions.begin(), dimensions.end());
    }
    const std::u16string& marks = variable.PointersAndReferences();
    for (std::size_t index = 0; index < marks.size(); ++index)
    {
        shape.levels.push_back(TypeLevel{marks[index], variable.IsMarkConst(index), 0});
    }
    if (!variable.IsPointerToArray())
    {
        shape.levels.insert(shape.levels.end(), dimensions.begin(), dimensions.end());
    }
}

// The type of a parameter as a signature sees it: without its own const, an array as a pointer.
TypeShape ParameterShape(const IFunctionParameter& parameter)
{
    TypeShape shape;
    AddVariableShape(*dynamic_cast<const FunctionParameter&>(parameter).Parameter(), shape, 0);
    if (shape.levels.empty())
    {
        shape.bottomConst = false;
        return shape;
    }
    TypeLevel& outermost = shape.levels.back();
    outermost.isConst = false;
    if (outermost.mark == u'[')
    {
        outermost = TypeLevel{u'*', false, 0};
    }
    return shape;
}

TypeShape ReturnShape(const Function& function)
{
    TypeShape shape;
    if (function.ReturnParameter() == nullptr)
    {
        shape.known = false;
        return shape;
    }
    AddVariableShape(*function.ReturnParameter()->Parameter(), shape, 0);
    return shape;
}

// The spellings of one built-in type taken together: `short int` and `__int16` are `short`.
struct BuiltIn
{
    StandardTypes type;
    bool isUnsigned;
    bool isLong;
    bool isSigned;

    bool operator==(const BuiltIn&) const = default;
};

BuiltIn BuiltInOf(const StandardType& type)
{
    BuiltIn key{type.Type(), type.IsUnsigned(), type.IsLong(), type.IsSigned()};
    switch (key.type)
    {
    case StandardTypes::ShortIntType:
    case StandardTypes::Int16Type:
        key.type = StandardTypes::ShortType;
        break;
    case StandardTypes::Int32Type:
        key.type = StandardTypes::IntType;
        break;
    case StandardTypes::Int8Type:
        key.type = StandardTypes::CharType;
        break;
    case StandardTypes::Int64Type:
        key.type = StandardTypes::LongType;
        key.isLong = true;
        break;
    default:
        break;
    }
    return key;
}

bool SameFunctionType(const Function& a, const Function& b, int depth);

bool SameBottom(const Definition& a, const Definition& b, int depth)
{
    if (a.Kind() == DefinitionKind::StandardType && b.Kind() == DefinitionKind::StandardType)
    {
        return BuiltInOf(static_cast<const StandardType&>(a)) ==
               BuiltInOf(static_cast<const StandardType&>(b));
    }
    // Function types are made anew for every declaration that names one (`f_cb_Delegate`).
    if (a.Kind() == DefinitionKind::FunctionPointer && b.Kind() == DefinitionKind::FunctionPointer)
    {
        return SameFunctionType(static_cast<const Function&>(a), static_cast<const Function&>(b), depth + 1);
    }
    return a.Identity() == b.Identity();
}

bool SameShape(const TypeShape& a, const TypeShape& b, int depth)
{
    return a.known && b.known && a.bottomConst == b.bottomConst && a.levels == b.levels &&
           SameBottom(*a.bottom, *b.bottom, depth);
}

bool SameParameters(const Function& a, const Function& b, int depth)
{
    const auto& parametersA = a.ParameterList();
    const auto& parametersB = b.ParameterList();
    if (parametersA.size() != parametersB.size() || a.IsVariadic() != b.IsVariadic())
    {
        return false;
    }
    for (std::size_t index = 0; index < parametersA.size(); ++index)
    {
        if (!SameShape(ParameterShape(*parametersA[index]), ParameterShape(*parametersB[index]), depth))
        {
            return false;
        }
    }
    return true;
}

bool SameFunctionType(const Function& a, const Function& b, int depth)
{
    return depth < MaxDepth && a.CallingConvention() == b.CallingConvention() && a.IsConst() == b.IsConst() &&
           SameParameters(a, b, depth) && SameShape(ReturnShape(a), ReturnShape(b), depth);
}

// True when `function` overrides `base`: both destructors, or the same name, parameters and const.
bool Overrides(const Function& function, const Function& base)
{
    if (function.IsDestructor() || base.IsDestructor())
    {
        return function.IsDestructor() && base.IsDestructor();
    }
    return function.InternedName() == base.InternedName() && function.IsConst() == base.IsConst() &&
           SameParameters(function, base, 0);
}

// The definition a variable's type names through its typedefs, with the number of pointers on the
// way; null when a reference or an array is on the way.
const Definition* PointedDefinition(const Variable& variable, int& pointers)
{
    const Variable* at = &variable;
    for (int step = 0; step <= MaxTypedefChain; ++step)
    {
        const std::u16string& marks = at->PointersAndReferences();
        if (at->IsArray() || marks.find(u'&') != std::u16string::npos)
        {
            return nullptr;
        }
        pointers += static_cast<int>(marks.size());
        const Definition* type = at->VariableType()->TypeDefinition();
        if (type->Kind() != DefinitionKind::Typedef)
        {
            return type;
        }
        at = static_cast<const Typedef*>(type);
    }
    return nullptr;
}

// The definition `variable` points to with one pointer; null for any other variable.
const Definition* SinglePointee(const Variable& variable)
{
    int pointers = 0;
    const Definition* pointee = PointedDefinition(variable, pointers);
    return pointers == 1 ? pointee : nullptr;
}

// True when the first parameter of `function` points to `record`: `This`, the object the entry is
// called on.
bool TakesThis(const Function& function, const ClassStructBase& record)
{
    if (function.ParameterList().empty())
    {
        return false;
    }
    const auto& first = dynamic_cast<const FunctionParameter&>(*function.ParameterList().front());
    const Definition* pointee = SinglePointee(*first.Parameter());
    return pointee != nullptr && pointee->Identity() == record.Identity();
}

// The C form: the first member variable points to a complete struct whose members are all
// pointers to functions that take a pointer to `record` first. Gives the struct and fills
// `entries`; null when `record` has no such member.
const Struct* FindTableStruct(const ClassStructBase& record, std::vector<VirtualTableEntry>& entries)
{
    const auto& members = record.GetScope().Members();
    const auto first = std::find_if(members.begin(), members.end(),
                                    [](const Definition* member) {
                                        return member->Kind() == DefinitionKind::Variable &&
                                               !static_cast<const Variable*>(member)->IsStatic();
                                    });
    if (first == members.end())
    {
        return nullptr;
    }
    const Definition* pointee = SinglePointee(static_cast<const Variable&>(**first));
    if (pointee == nullptr || pointee->Kind() != DefinitionKind::Struct)
    {
        return nullptr;
    }
    const auto& table = static_cast<const Struct&>(*pointee);
    if (table.IsForwardDeclaration() || table.IsTemplated() || table.GetScope().Members().empty())
    {
        return nullptr;
    }
    for (const Definition* member : table.GetScope().Members())
    {
        const Definition* function = member->Kind() == DefinitionKind::Variable
                                         ? SinglePointee(static_cast<const Variable&>(*member))
                                         : nullptr;
        if (function == nullptr || function->Kind() != DefinitionKind::FunctionPointer ||
            !TakesThis(static_cast<const Function&>(*function), record))
        {
            entries.clear();
            return nullptr;
        }
        entries.push_back(
            VirtualTableEntry{static_cast<const Function*>(function), static_cast<const Variable*>(member)});
    }
    return &table;
}

} // namespace

// Computes the table of one record from the tables of its bases, which are computed already.
class VirtualTableBuilder
{
public:
    VirtualTableBuilder(VirtualTableCache& cache, const ClassStructBase& record)
        : mCache(cache), mRecord(record)
    {
    }

    VirtualTable Build()
    {
        if (mRecord.IsTemplated() || mRecord.IsForwardDeclaration() || !ReadBases())
        {
            return Unknown();
        }
        const std::size_t inherited = mTable.entries.size();
        const bool allVirtual = mRecord.Kind() == DefinitionKind::Interface;
        for (const Definition* member : mRecord.GetScope().Members())
        {
            if (member->Kind() != DefinitionKind::Function)
            {
                continue;
            }
            // The listed function is the first of its name; its overloads follow in order.
            std::vector<const Function*> group{static_cast<const Function*>(member)};
            for (const IFunction* overload : group.front()->OverloadList())
            {
                group.push_back(dynamic_cast<const Function*>(overload));
            }
            std::vector<const Function*> added;
            for (const Function* function : group)
            {
                if (function->IsConstructor() || function->IsTemplated())
                {
                    continue;
                }
                if (!Place(*function, inherited, allVirtual, added))
                {
                    return Unknown();
                }
            }
            for (auto it = added.rbegin(); it != added.rend(); ++it)
            {
                mTable.entries.push_back(VirtualTableEntry{*it, nullptr});
            }
            if (mTable.entries.size() > MaxSlots)
            {
                return Unknown();
            }
        }
        if (mTable.entries.empty() && !mHasBaseTable)
        {
            mTable.tableRecord = FindTableStruct(mRecord, mTable.entries);
        }
        return std::move(mTable);
    }

private:
    // Starts from the table of the first base with one, and gathers the virtual functions of the
    // other bases; false when a base's table is unknown, or the base is virtual.
    bool ReadBases()
    {
        std::unordered_set<const Function*> others;
        for (const IInheritedType* inherited : mRecord.BaseClassList())
        {
            const auto& base = static_cast<const InheritedType&>(*inherited);
            const VirtualTable* table = mCache.Computed(*base.BaseDefinition());
            if (base.IsVirtualBase() || table == nullptr || !table->known)
            {
                return false;
            }
            others.insert(table->others.begin(), table->others.end());
            // A C table is a member, not a table of the record's own.
            if (table->tableRecord != nullptr || table->entries.empty())
            {
                continue;
            }
            if (!mHasBaseTable)
            {
                mHasBaseTable = true;
                mTable.entries = table->entries;
                continue;
            }
            for (const VirtualTableEntry& entry : table->entries)
            {
                others.insert(entry.method);
            }
        }
        mTable.others.assign(others.begin(), others.end());
        // In the order of the tree, whatever the set's.
        std::sort(mTable.others.begin(), mTable.others.end(),
                  [](const Function* a, const Function* b)
                  { return a->DefinitionStartPointer() < b->DefinitionStartPointer(); });
        return true;
    }

    // Puts `function` into the table: over the inherited entry it overrides, nowhere when it
    // overrides one of another base's table, into `added` when it is a new virtual function. False
    // when the table cannot be known.
    bool Place(const Function& function, std::size_t inherited, bool allVirtual,
               std::vector<const Function*>& added)
    {
        for (std::size_t slot = 0; slot < inherited; ++slot)
        {
            const Function& overridden = *mTable.entries[slot].method;
            if (Overrides(function, overridden))
            {
                mTable.entries[slot].method = &function;
                // A covariant return: MSVC adds an entry when the returned pointer needs adjusting,
                // which the tree cannot tell.
                return function.IsDestructor() ||
                       SameShape(ReturnShape(function), ReturnShape(overridden), 0);
            }
        }
        if (std::any_of(mTable.others.begin(), mTable.others.end(),
                        [&](const Function* other) { return Overrides(function, *other); }))
        {
            return true;
        }
        if (function.IsVirtual() || allVirtual)
        {
            added.push_back(&function);
        }
        return true;
    }

    VirtualTable Unknown()
    {
        VirtualTable table;
        table.known = false;
        return table;
    }

    VirtualTableCache& mCache;
    const ClassStructBase& mRecord;
    VirtualTable mTable;
    bool mHasBaseTable = false;
};

const VirtualTable* VirtualTableCache::Computed(const ClassStructBase& record)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mTables.find(&record);
    return found == mTables.end() ? nullptr : found->second.get();
}

const VirtualTable& VirtualTableCache::TableOf(const ClassStructBase& record)
{
    if (const VirtualTable* found = Computed(record))
    {
        return *found;
    }
    // The bases first, the deepest first, without recursion: a chain of thousands of bases is
    // walked like any other, and a table does not depend on the order it was asked for in.
    struct Pending
    {
        const ClassStructBase* record;
        std::size_t nextBase;
    };
    std::vector<Pending> pending{Pending{&record, 0}};
    std::unordered_set<const ClassStructBase*> onPath{&record};
    while (!pending.empty())
    {
        Pending& top = pending.back();
        const auto& bases = top.record->BaseClassList();
        if (top.nextBase < bases.size())
        {
            const ClassStructBase* base =
                static_cast<const InheritedType&>(*bases[top.nextBase++]).BaseDefinition();
            // The loader refuses a record that contains itself; a cycle would leave the base's
            // table missing, which makes the record's unknown.
            if (!onPath.contains(base) && Computed(*base) == nullptr)
            {
                onPath.insert(base);
                pending.push_back(Pending{base, 0});
            }
            continue;
        }
        const ClassStructBase& ready = *top.record;
        pending.pop_back();
        onPath.erase(&ready);
        // Computed without the lock; a table two threads computed at once is the same, and the
        // first is kept.
        auto table = std::make_unique<const VirtualTable>(VirtualTableBuilder(*this, ready).Build());
        const std::lock_guard<std::mutex> lock(mMutex);
        mTables.try_emplace(&ready, std::move(table));
    }
    return *Computed(record);
}

} // namespace Vantrel::Parser
