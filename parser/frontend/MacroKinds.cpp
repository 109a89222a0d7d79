// What each macro at the end of the headers is as a value. A function-like macro is not evaluated.
// An object-like macro's expansion, its outer brackets set aside, is in this order: one or more
// string literals (String, WideString when one is `L`); a floating constant with an optional sign
// (Floating); one character constant (Character: `int` for 'a' and 'ab' as MSVC combines them,
// `wchar_t`, an unsigned short, for L'a'); an integer constant expression computed by the typed
// evaluation with the tree's enumerators, constants, typedefs, `sizeof` and `offsetof` (Integer; a
// lone enumerator or integer constant is one too); a lone, perhaps qualified, name of a function,
// record, enum, typedef or constant of the tree (Alias). Anything else has no value, for one of the
// reasons of MacroShapes.h. An encoding pair is an alias N whose target is named N + `A` or N + `W`
// while N + the other letter is the same kind of definition (a function with as many parameters).
#include "parser/frontend/MacroKinds.h"

#include "parser/constants/ConstantEvaluator.h"
#include "parser/constants/TypedConstants.h"
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/frontend/MacroShapes.h"
#include "parser/frontend/MacroTokens.h"
#include "parser/layout/BuiltInSizes.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeBuilder.h"
#include "parser/model/TypeName.h"
#include "parser/text/Scanners.h"
#include "vantrel/parser/Errors.h"

#include <algorithm>
#include <map>

namespace Vantrel::Parser
{

using ExpressionEvaluation::TypedValue;
using ExpressionEvaluation::ValueKind;

namespace
{

// The names of a macro's expansion: those of the typed constants, and `offsetof` as a size_t.
class MacroSymbols final : public ExpressionEvaluation::SymbolEvaluator
{
public:
    MacroSymbols(const TypeBuilder& registry, std::u16string_view startNamespace, std::uint8_t pointerBytes)
        : mTyped(registry, startNamespace), mUntyped(registry, startNamespace), mPointerBytes(pointerBytes)
    {
    }

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        return mTyped.Evaluate(symbol, result);
    }

    bool EvaluateTyped(const General::ConstStringRange& symbol, TypedValue& result) const override
    {
        const ValueKind sizeType = mPointerBytes == 8 ? ValueKind::UnsignedLongLong : ValueKind::UnsignedInt;
        if (const std::optional<std::uint64_t> size = SizeOfStrings(symbol.View()))
        {
            result = TypedValue::Of(*size, sizeType);
            return true;
        }
        if (int offset = 0; mUntyped.EvaluateOffsetOf(symbol, offset))
        {
            result = TypedValue::Of(static_cast<std::uint64_t>(offset), sizeType);
            return true;
        }
        return mTyped.EvaluateTyped(symbol, result);
    }

    std::optional<ExpressionEvaluation::ValueType>
    TypeOf(const General::ConstStringRange& name) const override
    {
        return mTyped.TypeOf(name);
    }

private:
    // The size of `sizeof ( string-literal { string-literal } )`, escapes decoded and the
    // terminating null counted; nullopt for any other word.
    static std::optional<std::uint64_t> SizeOfStrings(std::u16string_view word)
    {
        constexpr std::u16string_view keyword = u"sizeof";
        if (word.substr(0, keyword.size()) != keyword)
        {
            return std::nullopt;
        }
        const std::u16string_view group = Parsing::Trimmed(word.substr(keyword.size()));
        if (group.size() < 2 || group.front() != u'(' || group.back() != u')')
        {
            return std::nullopt;
        }
        const std::optional<std::vector<MacroToken>> tokens = LexMacroText(group.substr(1, group.size() - 2));
        if (!tokens || tokens->empty())
        {
            return std::nullopt;
        }
        std::uint64_t units = 1;
        bool wide = false;
        for (const MacroToken& token : *tokens)
        {
            const std::optional<DecodedLiteral> literal =
                token.kind == MacroTokenKind::String ? DecodeLiteral(token) : std::nullopt;
            if (!literal)
            {
                return std::nullopt;
            }
            wide = wide || literal->encoding == LiteralEncoding::Wide;
            units += literal->units.size();
        }
        return wide ? units * 2 : units;
    }

    TypedConstantSymbols mTyped;
    ConstantSymbolEvaluator mUntyped;
    std::uint8_t mPointerBytes;
};

// `text` with every run of white space one space.
std::u16string CollapsedSpaces(std::u16string_view text)
{
    std::u16string collapsed;
    for (const char16_t c : Parsing::Trimmed(text))
    {
        if (c > u' ')
        {
            collapsed.push_back(c);
        }
        else if (!collapsed.empty() && collapsed.back() != u' ')
        {
            collapsed.push_back(u' ');
        }
    }
    return collapsed;
}

// `tokens` without the brackets that enclose all of them.
std::span<const MacroToken> WithoutOuterBrackets(std::span<const MacroToken> tokens)
{
    while (tokens.size() >= 2 && tokens.front().Is(u"(") && tokens.back().Is(u")"))
    {
        int depth = 0;
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        {
            depth += tokens[i].Is(u"(") ? 1 : (tokens[i].Is(u")") ? -1 : 0);
            if (depth == 0)
            {
                return tokens;
            }
        }
        tokens = tokens.subspan(1, tokens.size() - 2);
    }
    return tokens;
}

// The spelling of a name written as `name`, `::name` or `a::b`; empty for any other tokens.
std::u16string QualifiedName(std::span<const MacroToken> tokens)
{
    std::u16string name;
    bool expectName = true;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const MacroToken& token = tokens[i];
        if (expectName && token.kind == MacroTokenKind::Name)
        {
            expectName = false;
        }
        else if (token.Is(u"::") && (expectName ? i == 0 : true))
        {
            expectName = true;
        }
        else
        {
            return {};
        }
        name += token.text;
    }
    return expectName ? std::u16string() : name;
}

bool IsRecordKind(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct || kind == DefinitionKind::Union ||
           kind == DefinitionKind::Interface;
}

// A variable declared `const` (a const object, not a pointer to const).
bool IsConstant(const IDefinition& definition)
{
    const auto* variable = dynamic_cast<const IVariable*>(&definition);
    if (variable == nullptr || definition.Kind() != DefinitionKind::Variable)
    {
        return false;
    }
    return variable->PointersAndReferences().empty() ? variable->Type()->IsConst() : variable->IsConst();
}

bool IsFunctionKind(DefinitionKind kind)
{
    return kind == DefinitionKind::Function || kind == DefinitionKind::FunctionPointer;
}

std::optional<MacroFacts> StringFacts(std::span<const MacroToken> tokens)
{
    MacroFacts facts;
    facts.kind = MacroKind::String;
    for (const MacroToken& token : tokens)
    {
        const std::optional<DecodedLiteral> literal = DecodeLiteral(token);
        if (!literal)
        {
            return std::nullopt;
        }
        if (literal->encoding == LiteralEncoding::Wide)
        {
            facts.kind = MacroKind::WideString;
        }
        facts.string += literal->units;
    }
    return facts;
}

std::optional<MacroFacts> CharacterFacts(const MacroToken& token)
{
    const std::optional<DecodedLiteral> literal = DecodeLiteral(token);
    if (!literal || literal->units.empty() || literal->units.size() > 4)
    {
        return std::nullopt;
    }
    MacroFacts facts;
    facts.kind = MacroKind::Character;
    if (literal->encoding == LiteralEncoding::Wide)
    {
        if (literal->units.size() != 1)
        {
            return std::nullopt;
        }
        facts.integer = MacroInteger(std::uint64_t(literal->units.front()));
        facts.constantType = u"wchar_t";
        return facts;
    }
    // One character is a (signed) char promoted to int; several are combined byte by byte.
    std::uint32_t combined = 0;
    for (const char16_t unit : literal->units)
    {
        combined = (combined << 8) | (unit & 0xFFU);
    }
    const std::int64_t value = literal->units.size() == 1 ? std::int64_t(static_cast<std::int8_t>(combined))
                                                          : std::int64_t(static_cast<std::int32_t>(combined));
    facts.integer = MacroInteger(value);
    facts.constantType = u"int";
    return facts;
}

std::optional<MacroFacts> FloatingFacts(std::span<const MacroToken> tokens)
{
    const bool hasSign = tokens.size() == 2 && (tokens[0].Is(u"-") || tokens[0].Is(u"+"));
    if (tokens.size() != 1 && !hasSign)
    {
        return std::nullopt;
    }
    const std::optional<FloatingConstant> constant = ReadFloatingConstant(tokens.back());
    if (!constant)
    {
        return std::nullopt;
    }
    MacroFacts facts;
    facts.kind = MacroKind::Floating;
    facts.floating = hasSign && tokens[0].Is(u"-") ? -constant->value : constant->value;
    facts.constantType = FloatingTypeSpelling(constant->type);
    return facts;
}

MacroFacts NoValue(std::u16string reason)
{
    MacroFacts facts;
    facts.kind = MacroKind::NotAValue;
    facts.reason = std::move(reason);
    return facts;
}

} // namespace

// The tree's lookups: the host's by full name for definitions, the registry's for the typed
// evaluation and the constants found outwards from the root.
struct MacroClassifier::Index
{
    const IRootNamespace& root;
    const TypeBuilder& registry;
    // The full name of the root, where names are resolved from.
    std::u16string rootName;
    std::uint8_t pointerBytes;

    // `name` with the leading `::` of a full name.
    static std::u16string Rooted(std::u16string_view name)
    {
        return name.substr(0, 2) == u"::" ? std::u16string(name) : u"::" + std::u16string(name);
    }

    // The function, type or variable registered under `name`; null if none.
    const IDefinition* Find(std::u16string_view name) const
    {
        const std::u16string rooted = Rooted(name);
        if (const std::shared_ptr<const IFunction> function = root.FindFunction(rooted))
        {
            return function.get();
        }
        return root.FindType(rooted).get();
    }

    // What the tree says of a name met in an expansion.
    NameRole RoleOf(std::u16string_view name) const
    {
        const IDefinition* found = Find(name);
        if (found == nullptr)
        {
            return registry.FindSymbolValue(TypeName(rootName, name)) ? NameRole::Value : NameRole::Unknown;
        }
        const DefinitionKind kind = found->Kind();
        if (IsRecordKind(kind) || kind == DefinitionKind::Enum || kind == DefinitionKind::Typedef ||
            kind == DefinitionKind::FunctionPointer || kind == DefinitionKind::StandardType)
        {
            return NameRole::Type;
        }
        if (kind == DefinitionKind::Function)
        {
            return NameRole::Function;
        }
        if (kind == DefinitionKind::EnumValue)
        {
            return NameRole::Value;
        }
        if (kind == DefinitionKind::Variable)
        {
            return IsConstant(*found) && !dynamic_cast<const IVariable&>(*found).ConstantType().empty()
                       ? NameRole::Value
                       : NameRole::Variable;
        }
        return NameRole::Other;
    }

    // The Integer of `expansion` as the typed evaluation computes it; nullopt with the evaluator's
    // `message` when it gives no integer or pointer value.
    std::optional<MacroFacts> IntegerFacts(std::u16string_view expansion, std::u16string& message) const
    {
        const MacroSymbols symbols(registry, rootName, pointerBytes);
        ExpressionEvaluation::TypedOptions options;
        options.pointerBytes = pointerBytes;
        const std::optional<TypedValue> value = ExpressionEvaluation::ExpressionEvaluator::EvaluateTyped(
            General::ConstStringRange(expansion.data(), expansion.data() + expansion.size()), message,
            &symbols, options);
        if (!value || !(value->type.IsInteger() || value->type.IsPointer()))
        {
            return std::nullopt;
        }
        MacroFacts facts;
        facts.kind = MacroKind::Integer;
        if (value->type.IsSigned())
        {
            facts.integer = MacroInteger(value->Signed());
        }
        else
        {
            facts.integer = MacroInteger(value->Unsigned());
        }
        if (value->castType.empty())
        {
            const std::string_view spelling = ExpressionEvaluation::TypeSpelling(value->type);
            facts.constantType.assign(spelling.begin(), spelling.end());
        }
        else
        {
            facts.constantType = CollapsedSpaces(value->castType);
        }
        return facts;
    }

    // The alias of the lone name `name`; nullopt when the tree has no definition that may be one.
    std::optional<MacroFacts> AliasFacts(std::u16string_view name) const
    {
        const IDefinition* found = Find(name);
        if (found == nullptr)
        {
            return std::nullopt;
        }
        const DefinitionKind kind = found->Kind();
        const bool constant = IsConstant(*found);
        if (!(IsRecordKind(kind) || IsFunctionKind(kind) || kind == DefinitionKind::Enum ||
              kind == DefinitionKind::Typedef || constant))
        {
            return std::nullopt;
        }
        MacroFacts facts;
        facts.kind = MacroKind::Alias;
        facts.aliasTarget = found;
        return facts;
    }

    // The other spelling of `target`, named `other`, when it is the same kind of definition.
    const IDefinition* Partner(const IDefinition& target, std::u16string_view other) const
    {
        const IDefinition* found = Find(QualifierOf(target) + std::u16string(other));
        if (found == nullptr || found->Kind() != target.Kind() || found == &target)
        {
            return nullptr;
        }
        if (IsFunctionKind(target.Kind()) && dynamic_cast<const IFunction&>(target).Parameters().size() !=
                                                 dynamic_cast<const IFunction&>(*found).Parameters().size())
        {
            return nullptr;
        }
        return found;
    }

    // The qualifier of `definition`'s full name, with its trailing `::`.
    static std::u16string QualifierOf(const IDefinition& definition)
    {
        const std::u16string full = FullNameOf(AsDefinition(definition));
        const std::size_t last = full.rfind(u"::");
        return last == std::u16string::npos ? std::u16string() : full.substr(0, last + 2);
    }

    // The pair of `name` aliasing `target`; nullopt when `target` is not `name` with an encoding
    // letter or the other spelling is missing.
    std::optional<EncodingPairFacts> PairOf(std::u16string_view name, const IDefinition& target) const
    {
        const std::u16string& targetName = target.Name();
        if (targetName.size() != name.size() + 1 || targetName.substr(0, name.size()) != name)
        {
            return std::nullopt;
        }
        const char16_t letter = targetName.back();
        if (letter != u'A' && letter != u'W')
        {
            return std::nullopt;
        }
        const IDefinition* partner = Partner(target, std::u16string(name) + (letter == u'A' ? u'W' : u'A'));
        if (partner == nullptr)
        {
            return std::nullopt;
        }
        EncodingPairFacts pair;
        pair.name = std::u16string(name);
        pair.ansi = letter == u'A' ? &target : partner;
        pair.wide = letter == u'A' ? partner : &target;
        return pair;
    }
};

MacroClassifier::MacroClassifier(const IRootNamespace& root)
{
    const auto* tree = dynamic_cast<const RootNamespace*>(&root);
    if (tree == nullptr)
    {
        throw ArgumentException(u"Definition is not part of a parsed tree", u"root");
    }
    mIndex = std::make_unique<Index>(Index{root, tree->Registry(), FullNameOf(*tree),
                                           static_cast<std::uint8_t>(PointerSize(root.Target()))});
}

MacroClassifier::~MacroClassifier() = default;

MacroFacts MacroClassifier::Classify(const MacroSource& macro) const
{
    if (macro.functionLike)
    {
        MacroFacts facts;
        facts.kind = MacroKind::FunctionLike;
        return facts;
    }
    if (!macro.expansionFailure.empty())
    {
        return NoValue(std::u16string(MacroReasons::DoesNotExpand) + std::u16string(macro.expansionFailure));
    }
    const std::u16string_view expansion = Parsing::Trimmed(macro.expansion);
    const std::optional<std::vector<MacroToken>> lexed = LexMacroText(expansion);
    if (!lexed)
    {
        return NoValue(std::u16string(MacroReasons::NotConstant));
    }
    const std::span<const MacroToken> tokens = WithoutOuterBrackets(*lexed);
    if (tokens.empty())
    {
        return NoValue(std::u16string(lexed->empty() ? MacroReasons::Empty : MacroReasons::NotConstant));
    }
    if (std::ranges::all_of(tokens,
                            [](const MacroToken& token) { return token.kind == MacroTokenKind::String; }))
    {
        if (std::optional<MacroFacts> facts = StringFacts(tokens))
        {
            return *facts;
        }
        return NoValue(std::u16string(MacroReasons::NotConstant));
    }
    if (std::optional<MacroFacts> facts = FloatingFacts(tokens))
    {
        return *facts;
    }
    if (tokens.size() == 1 && tokens.front().kind == MacroTokenKind::Character)
    {
        if (std::optional<MacroFacts> facts = CharacterFacts(tokens.front()))
        {
            return *facts;
        }
        return NoValue(std::u16string(MacroReasons::NotConstant));
    }
    std::u16string message;
    if (std::optional<MacroFacts> facts = mIndex->IntegerFacts(expansion, message))
    {
        return *facts;
    }
    if (const std::u16string name = QualifiedName(tokens); !name.empty() && !IsKeyword(name))
    {
        if (std::optional<MacroFacts> facts = mIndex->AliasFacts(name))
        {
            return *facts;
        }
    }
    return NoValue(
        DescribeNonValue(tokens, message, [this](std::u16string_view name) { return mIndex->RoleOf(name); }));
}

std::vector<EncodingPairFacts> MacroClassifier::EncodingPairs(std::span<const MacroSource> macros,
                                                              std::span<const MacroFacts> facts) const
{
    std::map<std::u16string, EncodingPairFacts> pairs;
    for (std::size_t i = 0; i < macros.size() && i < facts.size(); ++i)
    {
        if (facts[i].kind != MacroKind::Alias || facts[i].aliasTarget == nullptr)
        {
            continue;
        }
        if (std::optional<EncodingPairFacts> pair = mIndex->PairOf(macros[i].name, *facts[i].aliasTarget))
        {
            pairs.emplace(pair->name, std::move(*pair));
        }
    }
    for (const std::shared_ptr<const ITypedef>& typedefinition : mIndex->root.Members()->Typedefs())
    {
        if (!typedefinition->PointersAndReferences().empty() || typedefinition->IsArray())
        {
            continue;
        }
        const std::shared_ptr<const IDefinition> target = typedefinition->Type()->Definition();
        if (target == nullptr || pairs.contains(typedefinition->Name()))
        {
            continue;
        }
        if (std::optional<EncodingPairFacts> pair = mIndex->PairOf(typedefinition->Name(), *target))
        {
            pairs.emplace(pair->name, std::move(*pair));
        }
    }
    std::vector<EncodingPairFacts> ordered;
    ordered.reserve(pairs.size());
    for (auto& [name, pair] : pairs)
    {
        ordered.push_back(std::move(pair));
    }
    return ordered;
}

} // namespace Vantrel::Parser
