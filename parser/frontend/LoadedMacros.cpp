// The end state of the macros in a loaded tree: the constants of `#define`s removed or evaluated
// again, and the macros with their kinds and the encoding pairs.
#include "parser/frontend/LoadedMacros.h"

#include "parser/constants/TypedConstants.h"
#include "parser/frontend/MacroKinds.h"
#include "parser/frontend/RootText.h"
#include "parser/model/Macros.h"
#include "parser/model/Members.h"
#include "parser/model/TypeName.h"

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Parser
{
namespace
{

using EndConstants = std::unordered_map<std::u16string_view, const CppPreprocessor2::EndConstant*>;

// The constant of `state` that `variable` is, when it stands on the row of that constant's
// `#define`; null otherwise.
const CppPreprocessor2::EndConstant* EndConstantOf(const Variable& variable, const EndConstants& constants,
                                                   const CppPreprocessor2::MacroEndState& state,
                                                   const DefinitionPlaces& places)
{
    // The name only finds a candidate. A variable that isn't const or has no value text is turned
    // down before its position is looked at.
    const auto found = constants.find(variable.Name());
    if (found == constants.end() || !variable.VariableType()->IsConst() || variable.ValueString().empty())
    {
        return nullptr;
    }
    const CppPreprocessor2::EndConstant& constant = *found->second;
    const std::uintptr_t position = variable.DefinitionStartPointer();
    if (places.LineOf(position) != constant.line || places.HeaderOf(position) != state.files[constant.file])
    {
        return nullptr;
    }
    return &constant;
}

// Gives the constant `variable` of a `#define` `value` of C type `type`, in the tree and in the
// registry, whose recorded value later evaluations read.
void SetConstant(Variable& variable, const Definition& owner, const VariableValue& value,
                 std::u16string_view type, TypeBuilder& registry)
{
    variable.SetConstant(value, type);
    // The tree gets the full value, the registry only a 32-bit one. When ToInt32 yields no int32
    // the registry's recorded value isn't touched.
    const VariableValue cut = TypedConstants::ToInt32(value);
    if (const auto* number = std::get_if<std::int32_t>(&cut))
    {
        registry.ReplaceSymbolValue(TypeName(owner, variable.Name()), *number);
    }
}

// ApplyConstantsAtEnd over `scope` and the namespaces in it.
void ApplyConstantsAtEnd(Scope& scope, TypeBuilder& registry, const EndConstants& constants,
                         const CppPreprocessor2::MacroEndState& state, const DefinitionPlaces& places)
{
    // Variables to drop are gathered here and taken out after the loop, since the loop is still
    // walking the scope's members.
    std::vector<Variable*> removed;
    for (Definition* member : scope.Members())
    {
        // Only namespaces are entered. Members of other kinds, records included, are passed over
        // with whatever they contain.
        if (member->Kind() == DefinitionKind::Namespace)
        {
            ApplyConstantsAtEnd(static_cast<Namespace&>(*member).InnerScope(), registry, constants, state,
                                places);
            continue;
        }
        if (member->Kind() != DefinitionKind::Variable)
        {
            continue;
        }
        auto& variable = static_cast<Variable&>(*member);
        const CppPreprocessor2::EndConstant* constant = EndConstantOf(variable, constants, state, places);
        if (constant == nullptr)
        {
            continue;
        }
        // The value text is evaluated under the full name of the namespace that holds the
        // variable. The scope's owner is dereferenced here, so it must not be null.
        const std::u16string namespaceName = FullNameOf(*scope.Owner());
        // A constant without an end value and one whose end value doesn't evaluate both leave
        // `typed` empty, and both are removed below.
        const std::optional<TypedConstant> typed =
            constant->value ? TypedConstants::Evaluate(registry, namespaceName, *constant->value)
                            : std::nullopt;
        if (typed)
        {
            // The value text is replaced together with the value, so the two keep describing the
            // same definition.
            variable.SetValueString(*constant->value);
            SetConstant(variable, *scope.Owner(), typed->value, typed->type, registry);
            continue;
        }
        removed.push_back(&variable);
        // The registry entry is forgotten at once, while the scope keeps the variable until
        // RemoveVariables runs after the loop.
        registry.Forget(TypeName(*scope.Owner(), variable.Name()), variable);
    }
    if (!removed.empty())
    {
        scope.RemoveVariables(removed);
    }
}

// True when the constant's value is `integer`.
bool Holds(const VariableValue& value, const MacroInteger& integer)
{
    // The comparisons below take `integer` to hold one of these two types: when one pointer is
    // null, the other is dereferenced unchecked.
    const auto* asSigned = std::get_if<std::int64_t>(&integer);
    const auto* asUnsigned = std::get_if<std::uint64_t>(&integer);
    if (const auto* number = std::get_if<std::int32_t>(&value))
    {
        // The sign is tested before the cast to unsigned. Without that test, -1 would become
        // 0xFFFFFFFFFFFFFFFF and count as equal to that unsigned value; with it, -1 differs and 5
        // still equals an unsigned 5.
        return asSigned != nullptr ? *asSigned == *number
                                   : *number >= 0 && *asUnsigned == std::uint64_t(*number);
    }
    if (const auto* number = std::get_if<std::int64_t>(&value))
    {
        return asSigned != nullptr ? *asSigned == *number
                                   : *number >= 0 && *asUnsigned == std::uint64_t(*number);
    }
    if (const auto* number = std::get_if<std::uint64_t>(&value))
    {
        return asUnsigned != nullptr ? *asUnsigned == *number
                                     : *asSigned >= 0 && std::uint64_t(*asSigned) == *number;
    }
    // A value of any other type counts as different, so ApplyMacroValues evaluates the constant
    // again.
    return false;
}

// A constant of a `#define` at the root whose row was evaluated while a macro it names had another
// definition (`#define F (B + 1)` before B is defined again) takes the value that the macro's
// expansion at the end gives, as every later use of F sees it.
void ApplyMacroValues(LoadedTree& tree, const CppPreprocessor2::MacroEndState& state,
                      std::span<const MacroSource> sources, std::span<const MacroFacts> facts)
{
    const DefinitionPlaces* places = tree.Registry().Store().Places();
    if (places == nullptr)
    {
        return;
    }
    const std::u16string rootName = FullNameOf(tree.Root());
    for (std::size_t i = 0; i < facts.size(); ++i)
    {
        // `facts`, `sources` and `state.macros` are parallel: index i means the same macro in all
        // three, so none may be filtered or reordered alone.
        if (facts[i].kind != MacroKind::Integer || !facts[i].integer)
        {
            continue;
        }
        Definition* found = tree.Registry().FindType(TypeName(tree.Root(), sources[i].name), false);
        if (found == nullptr || found->Kind() != DefinitionKind::Variable)
        {
            continue;
        }
        auto& variable = static_cast<Variable&>(*found);
        const CppPreprocessor2::EndMacro& end = state.macros[i];
        const std::uintptr_t position = variable.DefinitionStartPointer();
        // With `#define B 1`, `#define F (B + 1)` and B later redefined as 5, F's constant holds 2
        // while the macro's integer is 6. Holds returns false, and the expansion is evaluated
        // below to give 6. A constant that already agrees is skipped, as is a variable of the same
        // name declared elsewhere.
        if (!variable.VariableType()->IsConst() || variable.ValueString().empty() ||
            Holds(variable.Value(), *facts[i].integer) || places->LineOf(position) != end.line ||
            places->HeaderOf(position) != state.files[end.file])
        {
            continue;
        }
        // When the expansion can't be evaluated the constant keeps its earlier value; nothing is
        // removed here.
        if (const std::optional<TypedConstant> typed =
                TypedConstants::Evaluate(tree.Registry(), rootName, sources[i].expansion))
        {
            SetConstant(variable, tree.Root(), typed->value, typed->type, tree.Registry());
        }
    }
}

// Moves the string out of `facts`, so it must come after the last reader of the facts.
MacroValue ValueOf(MacroFacts& facts)
{
    return MacroValue{facts.kind,     facts.integer,           facts.constantType,
                      facts.floating, std::move(facts.string), facts.aliasTarget,
                      facts.reason};
}

} // namespace

void ApplyConstantsAtEnd(LoadedTree& tree, const CppPreprocessor2::MacroEndState& state)
{
    const DefinitionPlaces* places = tree.Registry().Store().Places();
    // Without places no variable can be matched to the row of its `#define`, so the tree stays as
    // it is.
    if (state.constants.empty() || places == nullptr)
    {
        return;
    }
    EndConstants constants;
    for (const CppPreprocessor2::EndConstant& constant : state.constants)
    {
        // The map points into `state.constants`, which must not change during the walk. If a name
        // occurs twice, emplace keeps the first.
        constants.emplace(constant.name, &constant);
    }
    ApplyConstantsAtEnd(tree.Root().InnerScope(), tree.Registry(), constants, state, *places);
}

void AddMacros(LoadedTree& tree, CppPreprocessor2::MacroEndState& state)
{
    DefinitionStore& store = tree.Registry().Store();
    auto* list = store.Make<MacroList>(store);
    // The root text the facade composes defines the host's symbols; they have no header.
    std::vector<const InternedText*> files;
    files.reserve(state.files.size());
    for (const std::u16string& file : state.files)
    {
        // The root text gets a null entry instead of being left out, because `end.file` indexes
        // this list exactly as it indexes `state.files`.
        files.push_back(IsRootTextName(file) ? nullptr : store.Intern(file));
    }
    // The macros take their texts over; the sources view the macros' own.
    std::vector<Macro*> macros;
    std::vector<MacroSource> sources;
    macros.reserve(state.macros.size());
    sources.reserve(state.macros.size());
    for (CppPreprocessor2::EndMacro& end : state.macros)
    {
        const InternedText* file = files[end.file];
        Macro* macro = store.Make<Macro>(
            store, MacroText{std::move(end.name), file, file == nullptr ? 0 : end.line, end.functionLike,
                             end.variadic, std::move(end.parameters), std::move(end.replacement)});
        macros.push_back(macro);
        // Name and replacement are read from the new macro, as those in `end` have just been moved
        // from.
        sources.push_back(MacroSource{macro->Name(), macro->IsFunctionLike(), macro->ReplacementText(),
                                      end.expansion, end.expansionFailure});
        list->Add(*macro);
    }
    const MacroClassifier classifier(tree.Root());
    std::vector<MacroFacts> facts;
    facts.reserve(sources.size());
    for (const MacroSource& source : sources)
    {
        facts.push_back(classifier.Classify(source));
    }
    ApplyMacroValues(tree, state, sources, facts);
    // Pairs are worked out while the facts are still whole; the loop after this one moves their
    // strings away. A pair lacking its ansi or wide side is not added.
    for (const EncodingPairFacts& pair : classifier.EncodingPairs(sources, facts))
    {
        if (pair.ansi != nullptr && pair.wide != nullptr)
        {
            list->AddEncodingPair(pair.name, *pair.ansi, *pair.wide);
        }
    }
    for (std::size_t i = 0; i < macros.size(); ++i)
    {
        macros[i]->SetValue(ValueOf(facts[i]));
    }
    tree.Root().SetMacros(*list);
}

} // namespace Vantrel::Parser
