// The compiler as the oracle of declarations: the functions, typedefs, enumerators and integer
// constants of a tree are stated to clang-14 in C, after the headers the tree came from, one fact
// per line, and every line the compiler refuses is a disagreement. The types are stated with every
// typedef resolved, so a fact holds only when the tree's whole chain of types is right.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace VantrelTest
{

enum class FactCategory
{
    // A function's type: parameter count and types, variadic, return type, calling convention.
    Function,
    // A typedef of a function pointer or function type.
    FunctionPointer,
    // Any other typedef: the type it names.
    Typedef,
    // An enumerator's value.
    Enumerator,
    // An integer constant's value (a `#define` or a `const` variable) and its type.
    ConstantValue,
    ConstantType,
    // An error in the headers themselves, outside every fact.
    Header,
};

enum class FactStatus
{
    Agree,
    Disagree,
    // The tree's fact has no C spelling, or names nothing the compiler knows.
    CannotState,
};

struct FactResult
{
    FactCategory category;
    std::string name;
    FactStatus status = FactStatus::Agree;
    // Why it disagrees or cannot be stated: the compiler's view next to the tree's.
    std::string reason;
};

struct DeclarationOracleOptions
{
    Vantrel::Parser::LayoutTarget target = Vantrel::Parser::LayoutTarget::Win32;
    // Further compiler arguments: include directories, macro definitions, -undef.
    std::vector<std::string> arguments;
};

struct DeclarationReport
{
    std::vector<FactResult> facts;
    // Typedefs the loader named for the function-pointer type of a parameter or member, which no
    // source declares; their types are checked where they are used.
    std::size_t typedefsMadeByLoader = 0;
};

// True when clang-14 can be run.
bool DeclarationCompilerAvailable();

// States every fact of `root` (read from `header` for `options.target`) to the compiler and gives
// each its status.
DeclarationReport CheckDeclarations(const Vantrel::Parser::IRootNamespace& root,
                                    const std::filesystem::path& header,
                                    const DeclarationOracleOptions& options);

// "function", "function-pointer", "typedef", "enumerator", "constant-value", "constant-type", "header".
const char* CategoryName(FactCategory category);
// "x86" or "x64".
const char* TargetName(Vantrel::Parser::LayoutTarget target);

// Per category: facts checked, agreeing, disagreeing, and those that cannot be stated.
std::string DescribeCounts(const DeclarationReport& report, Vantrel::Parser::LayoutTarget target);

} // namespace VantrelTest
