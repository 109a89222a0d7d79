// The compiler as the oracle of virtual function tables: clang-14 for the MSVC target compiles
// headers with one class derived from each record to check, whose constructor it emits, and its
// -fdump-vtable-layouts output gives each record's table at offset 0, entry by entry. Also the
// tables of a tree, record by record under their full names.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace VantrelTest
{

// One entry: its slot and its function's name, `__dtor` for a destructor.
struct SlotName
{
    std::int32_t slot = 0;
    std::string name;

    bool operator==(const SlotName&) const = default;
};

using SlotNames = std::vector<SlotName>;

// The tables of a tree's classes, structs and interfaces, by full name ("::IUnknown"): those with
// at least one slot, and (in `cppOnly`) only the C++ tables, not the C structs of function pointers.
std::map<std::string, SlotNames> TreeTables(const Vantrel::Parser::IRootNamespace& root, bool cppOnly);

// The full names of the tree's named classes and structs that have a base or a member function:
// the records whose tables the compiler is asked for.
std::vector<std::string> RecordsToProbe(const Vantrel::Parser::IRootNamespace& root);

struct CompilerTables
{
    // By the compiler's name of the record (without the leading "::").
    std::map<std::string, SlotNames> tables;
    std::vector<std::string> errors;
};

// True when clang-14 can be run.
bool VirtualTableCompilerAvailable();

// The compiler's tables of `records` (full names) after `headers`, for i686-pc-windows-msvc in
// C++98 with `arguments` (include directories, macro definitions, -undef) and `prelude` before
// the headers.
CompilerTables CompilerVirtualTables(const std::vector<std::string>& records,
                                     const std::vector<std::string>& headers, const std::string& prelude,
                                     const std::vector<std::string>& arguments);

// "0 QueryInterface, 1 AddRef, ..." for a message.
std::string Describe(const SlotNames& slots);

} // namespace VantrelTest
