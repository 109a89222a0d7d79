// The macros of mingw-w64 `windows.h` at the end of the headers, as a host would get them: the
// names, parameters and texts from clang-14 (`-E -dM` with the MSVC symbols of the target), and
// each object-like macro's expansion from our preprocessor, which reads a root text that includes
// windows.h and then has one row `__probe__ NAME` per macro (every row yields one output line, in
// order, so the last lines are the expansions). The tree of the same parse comes with them.
#pragma once

#include "parser/frontend/MacroKinds.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace VantrelTest
{

struct WindowsReading
{
    Vantrel::Parser::LayoutTarget target = Vantrel::Parser::LayoutTarget::Win32;
    // UNICODE and _UNICODE defined.
    bool unicode = false;
};

// The macros of one reading with their texts owned, and the tree they are decided against.
struct WindowsMacros
{
    std::shared_ptr<const Vantrel::Parser::IRootNamespace> root;
    Vantrel::Parser::DefinitionFileLineCollection locations;
    std::vector<std::u16string> names;
    std::vector<std::u16string> replacements;
    std::vector<std::u16string> expansions;
    // Views into the texts above, one per macro.
    std::vector<Vantrel::Parser::MacroSource> sources;
    // The compiler's arguments that give it the same symbols and include directories.
    std::vector<std::string> compilerArguments;
};

const char* const MingwInclude = "/usr/share/mingw-w64/include";

// True when clang-14 and the mingw-w64 headers are there.
bool WindowsMacrosAvailable();

// "i686-pc-windows-msvc" or "x86_64-pc-windows-msvc".
std::string TargetTriple(Vantrel::Parser::LayoutTarget target);

// Reads windows.h for `reading`: parses it, lists its macros through the compiler and expands
// them with our preprocessor.
std::unique_ptr<WindowsMacros> ReadWindowsMacros(const WindowsReading& reading);

// Runs `command` through the shell; its exit status.
int RunCommand(const std::string& command);

} // namespace VantrelTest
