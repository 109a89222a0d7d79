// What each macro at the end of the headers is as a value, decided against the finished tree: an
// integer with its C type, a string, a character or floating constant, the name of a definition of
// the tree, or no value with the reason; and the names the headers offer in either encoding.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Macros.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

// A macro as the preprocessor left it at the end of the headers.
struct MacroSource
{
    std::u16string_view name;
    bool functionLike = false;
    // The replacement text as written, trimmed.
    std::u16string_view replacement;
    // The name alone expanded under the macros at the end of the headers (object-like macros); empty
    // with `expansionFailure` set when the expansion stops on a limit or a refused call.
    std::u16string_view expansion;
    std::u16string_view expansionFailure;
};

// What a macro is as a value. The alias target is a plain pointer into the tree that the facts are
// kept in, so that keeping them makes no cycle of handles.
struct MacroFacts
{
    MacroKind kind = MacroKind::NotAValue;
    std::optional<MacroInteger> integer;
    std::u16string constantType;
    std::optional<double> floating;
    std::u16string string;
    const IDefinition* aliasTarget = nullptr;
    std::u16string reason;
};

// A name in either encoding, with plain pointers into the tree.
struct EncodingPairFacts
{
    std::u16string name;
    const IDefinition* ansi = nullptr;
    const IDefinition* wide = nullptr;
};

// Decides macros against one finished tree; the lookups it needs are built once.
class MacroClassifier
{
public:
    explicit MacroClassifier(const IRootNamespace& root);
    ~MacroClassifier();
    MacroClassifier(const MacroClassifier&) = delete;
    MacroClassifier& operator=(const MacroClassifier&) = delete;

    // What `macro` is: FunctionLike for a function-like macro, else its expansion's value.
    MacroFacts Classify(const MacroSource& macro) const;
    // The encoding pairs of the tree: those of the aliases among `macros` (`facts[i]` belongs to
    // `macros[i]`) and those of its typedefs, in a stable order.
    std::vector<EncodingPairFacts> EncodingPairs(std::span<const MacroSource> macros,
                                                 std::span<const MacroFacts> facts) const;

private:
    struct Index;
    std::unique_ptr<Index> mIndex;
};

} // namespace Vantrel::Parser
