// The definition base, types, built-in types and the interfaces' key functions.
#include "parser/model/Definition.h"

#include "vantrel/parser/Errors.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <typeinfo>

namespace Vantrel::Parser
{

namespace
{

// Holds the name table of the built-in types, the common part of every definition, and the step
// from a public interface back to the concrete object. Name lookups run both ways over one table:
// by index from a type, by scan from a text. A definition keeps only a start position, and its
// file and line are looked up in the store when asked for. AsDefinition first tries a process-wide
// table of known offsets and falls back to a dynamic_cast, whose result it notes for the next
// object of the same type.
struct StandardTypeName
{
    StandardTypes type;
    // A string object rather than a literal, so that DisplayName can return a reference to it.
    std::u16string displayName;
    const char* enumerator;
};

const std::array<StandardTypeName, 18>& StandardTypeNames()
{
    // The order must follow the numeric values of StandardTypes, because Find uses the value as
    // the index: IntType stands sixth and so must have the value 5. A new type needs its row at
    // the matching place and a larger array size.
    static const std::array<StandardTypeName, 18> names{{
        {StandardTypes::BoolType, u"bool", "BoolType"},
        {StandardTypes::CharType, u"char", "CharType"},
        {StandardTypes::ShortType, u"short", "ShortType"},
        {StandardTypes::WCharType, u"wchar_t", "WCharType"},
        {StandardTypes::SizeType, u"size_t", "SizeType"},
        {StandardTypes::IntType, u"int", "IntType"},
        {StandardTypes::Int32Type, u"__int32", "Int32Type"},
        {StandardTypes::Int64Type, u"__int64", "Int64Type"},
        {StandardTypes::LongType, u"long", "LongType"},
        {StandardTypes::DoubleType, u"double", "DoubleType"},
        {StandardTypes::FloatType, u"float", "FloatType"},
        {StandardTypes::VoidType, u"void", "VoidType"},
        {StandardTypes::ErrNoType, u"errno_t", "ErrNoType"},
        {StandardTypes::ShortIntType, u"short int", "ShortIntType"},
        {StandardTypes::Int8Type, u"__int8", "Int8Type"},
        {StandardTypes::Int16Type, u"__int16", "Int16Type"},
        {StandardTypes::Ptr32Type, u"__ptr32", "Ptr32Type"},
        {StandardTypes::Ptr64Type, u"__ptr64", "Ptr64Type"},
    }};
    return names;
}

const StandardTypeName* Find(StandardTypes type)
{
    const auto index = static_cast<std::size_t>(type);
    // A value past the table, such as 18, gives null, which the callers turn into an empty text.
    return index < StandardTypeNames().size() ? &StandardTypeNames()[index] : nullptr;
}

} // namespace

const std::u16string& DisplayName(StandardTypes type)
{
    // Static, so that the returned reference stays valid after the call.
    static const std::u16string none;
    const StandardTypeName* name = Find(type);
    return name == nullptr ? none : name->displayName;
}

const char* EnumeratorName(StandardTypes type)
{
    const StandardTypeName* name = Find(type);
    return name == nullptr ? "" : name->enumerator;
}

const char* EnumeratorName(CallingConvention convention)
{
    switch (convention)
    {
    case CallingConvention::Winapi:
        return "Winapi";
    case CallingConvention::Cdecl:
        return "Cdecl";
    case CallingConvention::StdCall:
        return "StdCall";
    case CallingConvention::ThisCall:
        return "ThisCall";
    case CallingConvention::FastCall:
        return "FastCall";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

CallingConvention CallingConventionConverter::GetCallingConvention(std::int32_t parserCallingConvention)
{
    // 0 and 2 give the same convention. Numbers without a case, such as 4 or -1, end in Winapi
    // rather than in an error.
    switch (parserCallingConvention)
    {
    case 0:
    case 2:
        return CallingConvention::Cdecl;
    case 1:
        return CallingConvention::StdCall;
    case 3:
        return CallingConvention::FastCall;
    case 5:
        return CallingConvention::ThisCall;
    default:
        return CallingConvention::Winapi;
    }
}

std::optional<StandardTypes> StandardTypeCollection::GetFromName(std::u16string_view name)
{
    // The whole text must match, case included: "short int" finds ShortIntType, while "unsigned
    // int" finds nothing.
    for (const StandardTypeName& entry : StandardTypeNames())
    {
        if (entry.displayName == name)
        {
            return entry.type;
        }
    }
    return std::nullopt;
}

// Defined out of line, so that on ABIs with key functions the virtual table and type information
// of an interface can be emitted here once instead of in each file that uses it.
IDefinition::~IDefinition() = default;
IStandardType::~IStandardType() = default;
IType::~IType() = default;
IVariable::~IVariable() = default;
ITypedef::~ITypedef() = default;
IFunctionParameter::~IFunctionParameter() = default;
IFunction::~IFunction() = default;
IFunctionPointer::~IFunctionPointer() = default;
IEnumValue::~IEnumValue() = default;
IEnum::~IEnum() = default;
IScope::~IScope() = default;
IUnion::~IUnion() = default;
IInheritedType::~IInheritedType() = default;
IClassStructBase::~IClassStructBase() = default;
IStruct::~IStruct() = default;
IInterface::~IInterface() = default;
IClass::~IClass() = default;
INamespace::~INamespace() = default;
IRootNamespace::~IRootNamespace() = default;
ISwitchOnType::~ISwitchOnType() = default;

Definition::Definition(DefinitionStore& store, Definition* parent, std::u16string_view name,
                       std::uintptr_t definitionStart)
    : mStore(&store), mParent(parent), mName(store.Intern(name)), mDefinitionStart(definitionStart)
{
    // The constructor below, which takes an interned name, does not add to this count.
    store.CountDefinition();
}

Definition::Definition(DefinitionStore& store, Definition* parent, const InternedText* name,
                       std::uintptr_t definitionStart)
    : mStore(&store), mParent(parent), mName(name), mDefinitionStart(definitionStart)
{
}

Definition::~Definition() = default;

std::shared_ptr<const IDefinition> Definition::Parent() const
{
    return mParent == nullptr ? nullptr : mParent->Handle();
}

const std::u16string& Definition::FilePath() const
{
    static const std::u16string none;
    const DefinitionPlaces* places = mStore->Places();
    // Without places in the store the path is empty, and the line number below is 0.
    return places == nullptr ? none : places->HeaderOf(mDefinitionStart);
}

std::int64_t Definition::LineNumber() const
{
    const DefinitionPlaces* places = mStore->Places();
    return places == nullptr ? 0 : places->LineOf(mDefinitionStart);
}

std::shared_ptr<const IDefinition> Definition::Handle() const
{
    return mStore->Share<IDefinition>(this);
}

// IsClassStructBase and IsRecord compare kinds by their order.
static_assert(DefinitionKind::Class < DefinitionKind::Interface &&
              DefinitionKind::Struct < DefinitionKind::Interface &&
              DefinitionKind::Interface < DefinitionKind::Union &&
              DefinitionKind::Union < DefinitionKind::Enum && DefinitionKind::Class == DefinitionKind{});

namespace
{

// Where Definition lies from the IDefinition of a complete object of each type met so far. A cast
// from the virtual base walks the whole class graph and compares type names on the way, a thousand
// instructions, while the distance is the same for every object of one type; the writers of a tree
// ask for every definition. Slots are filled once, under the lock, and read without it.
class DefinitionOffsets
{
public:
    // Probes linearly from the slot the type hashes to, wrapping from slot 63 to 0. Null means the
    // caller has to do the real cast.
    const Definition* Find(const IDefinition& definition) const
    {
        const std::type_info* type = &typeid(definition);
        for (std::size_t probe = 0, slot = SlotOf(type); probe < Slots; ++probe, slot = (slot + 1) % Slots)
        {
            // Acquire pairs with the release store in Note: a reader that sees the type also sees
            // the offset written before it.
            const std::type_info* held = mSlots[slot].type.load(std::memory_order_acquire);
            if (held == type)
            {
                return reinterpret_cast<const Definition*>(reinterpret_cast<const char*>(&definition) +
                                                           mSlots[slot].offset);
            }
            if (held == nullptr)
            {
                // An empty slot ends the search, since Note fills the first free slot on the same
                // path and entries are never removed.
                break;
            }
        }
        return nullptr;
    }

    // Notes where `own` lies from `definition`, the same object; a full table notes nothing.
    void Note(const IDefinition& definition, const Definition& own)
    {
        const std::type_info* type = &typeid(definition);
        const std::lock_guard lock(mMutex);
        for (std::size_t probe = 0, slot = SlotOf(type); probe < Slots; ++probe, slot = (slot + 1) % Slots)
        {
            // Relaxed is enough here, because slots are written only under the mutex held by this
            // thread.
            const std::type_info* held = mSlots[slot].type.load(std::memory_order_relaxed);
            // Another thread may have noted the type between this caller's failed Find and the
            // lock.
            if (held == type)
            {
                return;
            }
            if (held == nullptr)
            {
                // The offset must be written before the type is published; in the other order a
                // reader without the lock could use an offset that is not set yet.
                mSlots[slot].offset =
                    reinterpret_cast<const char*>(&own) - reinterpret_cast<const char*>(&definition);
                mSlots[slot].type.store(type, std::memory_order_release);
                return;
            }
        }
    }

private:
    // Once 64 types are held, further ones cost a full probe and a dynamic_cast on each call, but
    // still get the right answer.
    static constexpr std::size_t Slots = 64;

    struct Slot
    {
        std::atomic<const std::type_info*> type{nullptr};
        // Not atomic: it may be read only after `type` was seen to be non-null, and it does not
        // change after that.
        std::ptrdiff_t offset = 0;
    };

    static std::size_t SlotOf(const std::type_info* type)
    {
        // Dropping the low four bits spreads neighbouring addresses: 0x1000 and 0x1010 give slots
        // 0 and 1. Without the shift, addresses aligned to 16 bytes would start at only four
        // different slots.
        return (reinterpret_cast<std::uintptr_t>(type) >> 4) % Slots;
    }

    std::array<Slot, Slots> mSlots;
    std::mutex mMutex;
};

DefinitionOffsets& Offsets()
{
    static DefinitionOffsets offsets;
    return offsets;
}

} // namespace

// Call this only on fully constructed objects. Inside a constructor typeid names the class being
// built, whose offset may differ from that in a complete object, and a wrong offset would stay in
// the table.
const Definition& AsDefinition(const IDefinition& definition)
{
    if (const Definition* known = Offsets().Find(definition))
    {
        return *known;
    }
    // Definition inherits IDefinition virtually, so a static_cast down is not allowed. A failed
    // cast throws before Note, so foreign types never take a slot.
    const auto* own = dynamic_cast<const Definition*>(&definition);
    if (own == nullptr)
    {
        throw ArgumentException(u"Definition is not part of a parsed tree", u"definition");
    }
    Offsets().Note(definition, *own);
    return *own;
}

// The parameter type is written in full because the member function Definition() hides the class
// name here. The null check lets the other members use the pointer freely.
Type::Type(Vantrel::Parser::Definition* definition, bool isConst, bool isVolatile)
    : mDefinition(definition), mIsConst(isConst), mIsVolatile(isVolatile)
{
    if (definition == nullptr)
    {
        throw ArgumentException(u"Definition was null", u"definition");
    }
}

std::shared_ptr<const IDefinition> Type::Definition() const
{
    // For a completed forward declaration this is still the forward-declared object, which by then
    // has the members and identity of the definition, so types need no repointing.
    return mDefinition->Handle();
}

// The start position is 0, as a built-in type has no declaration in the source. The kind comes
// from `type`, not from `name`: "" gives Int32Type, "short int" gives ShortIntType, and an unknown
// text gives IntType.
StandardType::StandardType(DefinitionStore& store, Vantrel::Parser::Definition* parent,
                           std::u16string_view name, std::u16string_view type, bool isUnsigned, bool isLong,
                           bool isSigned)
    : Definition(store, parent, name, 0),
      mType(type.empty() ? StandardTypes::Int32Type
                         : StandardTypeCollection::GetFromName(type).value_or(StandardTypes::IntType)),
      mIsUnsigned(isUnsigned), mIsLong(isLong), mIsSigned(isSigned)
{
}

void StandardType::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnStandardType(*this);
}

} // namespace Vantrel::Parser
