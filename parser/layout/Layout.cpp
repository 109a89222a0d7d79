// Sizes, alignments and record layouts of definitions, and the governing packing.
#include "vantrel/parser/Layout.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <algorithm>

namespace Vantrel::Parser
{

namespace
{

// Nested records are followed at most this deep; only a record that contains itself goes further.
constexpr int MaxNesting = 256;

std::int32_t StandardTypeSize(const StandardType& type)
{
    std::int32_t size = 4;
    switch (type.Type())
    {
    case StandardTypes::BoolType:
    case StandardTypes::CharType:
    case StandardTypes::Int8Type:
        size = 1;
        break;
    case StandardTypes::ShortType:
    case StandardTypes::WCharType:
    case StandardTypes::ShortIntType:
    case StandardTypes::Int16Type:
        size = 2;
        break;
    case StandardTypes::Int64Type:
    case StandardTypes::DoubleType:
    case StandardTypes::Ptr64Type:
        size = 8;
        break;
    default:
        break;
    }
    return type.IsLong() ? size * 2 : size;
}

std::int32_t PointerSize(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? 8 : 4;
}

class Walker
{
public:
    explicit Walker(LayoutTarget target) : mTarget(target) {}

    std::int32_t Size(const Definition& definition, int depth) const
    {
        if (depth > MaxNesting)
        {
            return 0;
        }
        switch (definition.Kind())
        {
        case DefinitionKind::StandardType:
            return StandardTypeSize(static_cast<const StandardType&>(definition));
        case DefinitionKind::Enum:
            return 4;
        case DefinitionKind::FunctionPointer:
            return PointerSize(mTarget);
        case DefinitionKind::Variable:
        case DefinitionKind::Typedef:
            return VariableSize(static_cast<const Variable&>(definition), depth);
        case DefinitionKind::Class:
        case DefinitionKind::Struct:
            return Layout(static_cast<const ClassStructBase&>(definition).GetScope(), depth, false).size;
        case DefinitionKind::Union:
            return UnionSize(static_cast<const Union&>(definition).GetScope(), depth);
        default:
            return 0;
        }
    }

    std::int32_t Alignment(const Definition& definition, std::int32_t packing, int depth) const
    {
        return std::min(NaturalAlignment(definition, packing, depth), packing);
    }

    RecordLayout Layout(const Scope& scope, int depth, bool listMembers) const
    {
        RecordLayout layout;
        std::int32_t offset = 0;
        std::int32_t previousSize = 0;
        bool first = true;
        std::int32_t largestAlignment = 1;
        std::int32_t unitBits = 0;
        std::int32_t usedBits = 0;
        bool any = false;
        for (const Definition* member : scope.Members())
        {
            if (member->Kind() != DefinitionKind::Variable)
            {
                continue;
            }
            any = true;
            const auto& variable = static_cast<const Variable&>(*member);
            const std::int32_t packing =
                DefinitionPackingHelper::GetPackingSize(&variable, ParserConstants::DefaultPackingSize);
            const std::int32_t alignment = Alignment(variable, packing, depth + 1);
            largestAlignment = std::max(largestAlignment, alignment);
            const std::int32_t size = Size(variable, depth + 1);
            MemberLayout placed;
            if (const std::optional<std::int32_t> width = variable.Bitfield())
            {
                if (*width != 0 && size * 8 == unitBits && unitBits >= usedBits + *width)
                {
                    placed.bitOffset = usedBits;
                }
                else
                {
                    if (first)
                    {
                        first = false;
                    }
                    else
                    {
                        offset = StructByteAligner::GetAlignedSize(offset + previousSize, alignment);
                    }
                    unitBits = size * 8;
                    usedBits = 0;
                    placed.bitOffset = 0;
                }
                usedBits += *width;
                placed.bitWidth = *width;
            }
            else
            {
                unitBits = 0;
                usedBits = 0;
                if (first)
                {
                    first = false;
                }
                else
                {
                    offset = StructByteAligner::GetAlignedSize(offset + previousSize, alignment);
                }
            }
            previousSize = size;
            if (listMembers)
            {
                placed.member = variable.Store().Share<IVariable>(&variable);
                placed.offset = offset;
                layout.members.push_back(placed);
            }
        }
        layout.alignment = largestAlignment;
        layout.size = any ? StructByteAligner::GetAlignedSize(offset + previousSize, largestAlignment) : 1;
        return layout;
    }

private:
    std::int32_t VariableSize(const Variable& variable, int depth) const
    {
        std::int32_t element = TypeHelpers::GetPointerCount(variable) > 0
                                   ? PointerSize(mTarget)
                                   : Size(*variable.VariableType()->TypeDefinition(), depth + 1);
        if (const std::optional<std::span<const std::int32_t>> dimensions = variable.ArrayDimensions())
        {
            if (dimensions->empty() || dimensions->back() <= 0)
            {
                return PointerSize(mTarget);
            }
            for (const std::int32_t dimension : *dimensions)
            {
                element *= dimension;
            }
        }
        return element;
    }

    std::int32_t UnionSize(const Scope& scope, int depth) const
    {
        std::int32_t largest = -1;
        for (const Definition* member : scope.Members())
        {
            if (member->Kind() == DefinitionKind::Variable)
            {
                largest = std::max(largest, Size(*member, depth + 1));
            }
        }
        if (largest < 0)
        {
            return 1;
        }
        return largest % 2 == 0 ? largest : largest + 1;
    }

    std::int32_t NaturalAlignment(const Definition& definition, std::int32_t packing, int depth) const
    {
        if (depth > MaxNesting)
        {
            return 1;
        }
        switch (definition.Kind())
        {
        case DefinitionKind::StandardType:
            // The natural alignment of every built-in type is its size.
            return StandardTypeSize(static_cast<const StandardType&>(definition));
        case DefinitionKind::Enum:
            return 4;
        case DefinitionKind::FunctionPointer:
            return PointerSize(mTarget);
        case DefinitionKind::Variable:
        case DefinitionKind::Typedef:
        {
            const auto& variable = static_cast<const Variable&>(definition);
            if (TypeHelpers::GetPointerCount(variable) > 0)
            {
                return PointerSize(mTarget);
            }
            return NaturalAlignment(*variable.VariableType()->TypeDefinition(), packing, depth + 1);
        }
        case DefinitionKind::Class:
        case DefinitionKind::Struct:
        case DefinitionKind::Union:
        {
            const Scope& scope = definition.Kind() == DefinitionKind::Union
                                     ? static_cast<const Union&>(definition).GetScope()
                                     : static_cast<const ClassStructBase&>(definition).GetScope();
            std::int32_t largest = 1;
            for (const Definition* member : scope.Members())
            {
                if (member->Kind() == DefinitionKind::Variable)
                {
                    largest = std::max(largest, Alignment(*member, packing, depth + 1));
                }
            }
            return largest;
        }
        default:
            return 0;
        }
    }

    LayoutTarget mTarget;
};

const Scope* RecordScope(const Definition& definition)
{
    switch (definition.Kind())
    {
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
        return &static_cast<const ClassStructBase&>(definition).GetScope();
    case DefinitionKind::Union:
        return &static_cast<const Union&>(definition).GetScope();
    default:
        return nullptr;
    }
}

} // namespace

std::int32_t TypeHelpers::GetPointerCount(const IVariable& variable)
{
    return static_cast<std::int32_t>(
        std::count(variable.PointersAndReferences().begin(), variable.PointersAndReferences().end(), u'*'));
}

std::int32_t DefinitionTypeSizer::GetDefinitionSize(const IDefinition& definition)
{
    return GetDefinitionSize(definition, LayoutTarget::Win32);
}

std::int32_t DefinitionTypeSizer::GetDefinitionSize(const IDefinition& definition, LayoutTarget target)
{
    return Walker(target).Size(AsDefinition(definition), 0);
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, std::int32_t packingSize)
{
    return GetAlignment(definition, packingSize, LayoutTarget::Win32);
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, std::int32_t packingSize,
                                             LayoutTarget target)
{
    return Walker(target).Alignment(AsDefinition(definition), packingSize, 0);
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition)
{
    return GetAlignment(definition, LayoutTarget::Win32);
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, LayoutTarget target)
{
    return GetAlignment(
        definition, DefinitionPackingHelper::GetPackingSize(&definition, ParserConstants::DefaultPackingSize),
        target);
}

std::int32_t StructByteAligner::GetAlignedSize(std::int32_t size, std::int32_t alignment)
{
    if (alignment <= 0)
    {
        return size;
    }
    const std::int32_t remainder = size % alignment;
    return remainder == 0 ? size : size - remainder + alignment;
}

std::optional<AlignerVariableType> StructByteAligner::GetAlignerVariableType(std::int32_t alignment)
{
    switch (alignment)
    {
    case 1:
    case 2:
    case 4:
    case 8:
        return static_cast<AlignerVariableType>(alignment);
    default:
        return std::nullopt;
    }
}

std::int32_t DefinitionPackingHelper::GetPackingSize(const IDefinition* definition,
                                                     std::int32_t defaultPackingSize)
{
    constexpr int maxTypedefChain = 1024;
    for (const Definition* at = definition == nullptr ? nullptr : &AsDefinition(*definition); at != nullptr;
         at = at->ParentDefinition())
    {
        const Definition* resolved = at;
        for (int step = 0; resolved->Kind() == DefinitionKind::Typedef && step < maxTypedefChain; ++step)
        {
            resolved = static_cast<const Typedef*>(resolved)->VariableType()->TypeDefinition();
        }
        switch (resolved->Kind())
        {
        case DefinitionKind::Class:
            return static_cast<const Class*>(resolved)->Pack();
        case DefinitionKind::Struct:
            return static_cast<const Struct*>(resolved)->Pack();
        case DefinitionKind::Union:
            return static_cast<const Union*>(resolved)->Pack();
        default:
            break;
        }
    }
    return defaultPackingSize;
}

RecordLayout RecordLayouts::GetRecordLayout(const IDefinition& record, LayoutTarget target)
{
    const Definition& definition = AsDefinition(record);
    const Scope* scope = RecordScope(definition);
    if (scope == nullptr)
    {
        return RecordLayout();
    }
    const Walker walker(target);
    RecordLayout placed = walker.Layout(*scope, 0, true);
    if (definition.Kind() == DefinitionKind::Union)
    {
        placed.size = walker.Size(definition, 0);
        for (MemberLayout& member : placed.members)
        {
            member.offset = 0;
        }
    }
    return placed;
}

bool VariableTypeComparer::AreTypesEqual(const IDefinition& definition1, const IDefinition& definition2)
{
    return NamespaceNavigator::GetNamespaceOfDefinition(definition1) ==
           NamespaceNavigator::GetNamespaceOfDefinition(definition2);
}

bool VariableTypeComparer::AreTypesEqual(const IType& type1, const IType& type2)
{
    return type1.IsConst() == type2.IsConst() && AreTypesEqual(*type1.Definition(), *type2.Definition());
}

bool VariableTypeComparer::AreTypesEqual(const IVariable& variable1, const IVariable& variable2)
{
    const auto dimensions1 = variable1.ArrayDimensions();
    const auto dimensions2 = variable2.ArrayDimensions();
    if (variable1.IsArray() != variable2.IsArray())
    {
        return false;
    }
    if (variable1.IsArray())
    {
        const bool empty1 = !dimensions1 || dimensions1->empty();
        const bool empty2 = !dimensions2 || dimensions2->empty();
        if (empty1 != empty2)
        {
            return false;
        }
        if (!empty1 &&
            !std::equal(dimensions1->begin(), dimensions1->end(), dimensions2->begin(), dimensions2->end()))
        {
            return false;
        }
    }
    if (variable1.IsConst() != variable2.IsConst())
    {
        return false;
    }
    const std::u16string& pointers1 = variable1.PointersAndReferences();
    const std::u16string& pointers2 = variable2.PointersAndReferences();
    if (pointers1.empty() != pointers2.empty() || pointers1 != pointers2)
    {
        return false;
    }
    return AreTypesEqual(*variable1.Type(), *variable2.Type());
}

bool FunctionComparer::AreEqual(const IFunction& function1, const IFunction& function2)
{
    const auto return1 = function1.ReturnType();
    const auto return2 = function2.ReturnType();
    if ((return1 == nullptr) != (return2 == nullptr) ||
        (return1 != nullptr && !VariableTypeComparer::AreTypesEqual(*return1, *return2)))
    {
        return false;
    }
    const DefinitionList<IFunctionParameter> parameters1 = function1.Parameters();
    const DefinitionList<IFunctionParameter> parameters2 = function2.Parameters();
    if (parameters1.size() != parameters2.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < parameters1.size(); ++i)
    {
        if (!VariableTypeComparer::AreTypesEqual(*parameters1[i], *parameters2[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace Vantrel::Parser
