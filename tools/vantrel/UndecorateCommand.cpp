// `vantrel undecorate`: the function name, or the full declaration, of decorated C++ names.
#include "Cli.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"
#include "vantrel/parser/Text.h"

#include <string>

namespace VantrelCli
{
namespace
{

// Turns each positional name into one output line, in the order given, through either the
// declaration or the name form of the undecorator. The lines gather in one string that reaches the
// stream only after the last name, so an exception part-way leaves the stream untouched. A name
// that can't be read does not change the exit code.
int RunUndecorate(const Invocation& invocation, std::ostream& out)
{
    using Vantrel::DllImport::FunctionNameUndecorator;
    const bool declaration = invocation.Has("--declaration");
    std::string text;
    for (const std::string& name : invocation.Positionals())
    {
        const std::u16string wide = Vantrel::Parser::FromUtf8(name);
        text += Vantrel::Parser::ToUtf8(declaration ? FunctionNameUndecorator::UndecorateToDeclaration(wide)
                                                    : FunctionNameUndecorator::UndecorateToName(wide));
        // Added even when the result is empty, so line N of the output still belongs to the Nth
        // name.
        text += '\n';
    }
    out << text;
    return ExitSuccess;
}

// Designated initializers must follow the declaration order of the fields, so a new entry can't go
// just anywhere.
const CommandRegistration Registration({
    .name = "undecorate",
    .order = 61,
    .summary = "turn decorated C++ names into function names or declarations",
    .operands = "NAME...",
    .description =
        "Prints one line per NAME: the plain function name undecorated from it, as `exports` gives it "
        "(`?foo@bar@@QAEHH@Z` gives `bar::foo`, `_foo@8` gives `_foo`). A name that cannot be "
        "read gives an empty line; one too large to undecorate gives its qualified name, or, where "
        "that is too large as well, the name unchanged.",
    .options = {{"--declaration", "", "print the full declaration instead of the function name", false}},
    .minOperands = 1,
    .run = RunUndecorate,
});

} // namespace
} // namespace VantrelCli
