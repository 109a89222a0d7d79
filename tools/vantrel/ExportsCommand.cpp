// `vantrel exports`: the exported names of Windows libraries, each with its function name and, on
// request, its full declaration, as tab-separated lines or as JSON.
#include "Cli.h"
#include "vantrel/dllimport/DllImportException.h"
#include "vantrel/dllimport/DllSymbolImporter.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"
#include "vantrel/parser/Text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace VantrelCli
{
namespace
{

using Vantrel::DllImport::DllExportedSymbol;

// One export as printed: the fields in UTF-8.
struct ExportRow
{
    std::string symbol;
    std::string function;
    // Stays empty unless declarations were asked for.
    std::string declaration;
};

// The exports of the library at `path`. Throws InputError when it cannot be read, and when no
// file exists there: the library gives an empty list for that, which here would hide a typo.
std::vector<DllExportedSymbol> ReadExports(const std::string& path)
{
    std::vector<DllExportedSymbol> symbols;
    try
    {
        symbols = Vantrel::DllImport::DllSymbolImporter::ImportSymbols(Vantrel::Parser::FromUtf8(path));
    }
    catch (const Vantrel::DllImport::DllImportException& error)
    {
        throw InputError(error.what(), path);
    }
    std::error_code ignored;
    if (symbols.empty() && !std::filesystem::exists(path, ignored))
    {
        throw InputError("No such file", path);
    }
    return symbols;
}

// Calls `visit` with the row of each symbol in turn. A table can list one name over and over, and
// its repeats are neighbours in the sorted list: each is converted and undecorated once, and the
// listing is written as it is made, so that neither the time nor the memory grows with the
// undecorations of the repeats.
template <typename Visit>
void ForEachRow(const std::vector<DllExportedSymbol>& symbols, bool declarations, Visit visit)
{
    ExportRow row;
    const std::u16string* previous = nullptr;
    for (const DllExportedSymbol& symbol : symbols)
    {
        if (previous == nullptr || *previous != symbol.SymbolName())
        {
            row.symbol = Vantrel::Parser::ToUtf8(symbol.SymbolName());
            row.function = Vantrel::Parser::ToUtf8(symbol.FunctionName());
            if (declarations)
            {
                row.declaration = Vantrel::Parser::ToUtf8(
                    Vantrel::DllImport::FunctionNameUndecorator::UndecorateToDeclaration(
                        symbol.SymbolName()));
            }
            previous = &symbol.SymbolName();
        }
        visit(row);
    }
}

// `text` as a JSON string literal.
void AppendJsonString(std::string& out, const std::string& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text)
    {
        // Plain char may be signed: the UTF-8 byte 0xC3 would then be -61 and pass the test below
        // as a control character. As unsigned char it is 195 and is copied as it stands.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}

// Puts the separator in front of every field, so callers need not know which field comes first;
// RunExports removes the one too many.
void AppendJsonField(std::string& out, const char* name, const std::string& value)
{
    out += ", ";
    AppendJsonString(out, name);
    out += ": ";
    AppendJsonString(out, value);
}

int RunExports(const Invocation& invocation, std::ostream& out)
{
    const bool declarations = invocation.Has("--declarations");
    const bool json = invocation.Has("--json");
    const std::vector<std::string>& libraries = invocation.Positionals();
    const bool several = libraries.size() > 1;
    // Every library is read before anything is printed, so a failure leaves no partial listing.
    std::vector<std::vector<DllExportedSymbol>> listings;
    for (const std::string& library : libraries)
    {
        listings.push_back(ReadExports(library));
    }

    std::string text;
    if (json)
    {
        bool first = true;
        out << "[";
        for (std::size_t i = 0; i < libraries.size(); ++i)
        {
            ForEachRow(listings[i], declarations,
                       [&](const ExportRow& row)
                       {
                           text = first ? "\n  {" : ",\n  {";
                           first = false;
                           // The leading ", " of the first field is dropped.
                           const std::size_t start = text.size();
                           if (several)
                           {
                               AppendJsonField(text, "dll", libraries[i]);
                           }
                           AppendJsonField(text, "symbol", row.symbol);
                           AppendJsonField(text, "function", row.function);
                           if (declarations)
                           {
                               AppendJsonField(text, "declaration", row.declaration);
                           }
                           text.erase(start, 2);
                           text += "}";
                           out << text;
                       });
        }
        out << (first ? "]\n" : "\n]\n");
        return ExitSuccess;
    }
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        if (several)
        {
            out << (i == 0 ? "" : "\n") << libraries[i] << ":\n";
        }
        ForEachRow(listings[i], declarations,
                   [&](const ExportRow& row)
                   {
                       text = row.symbol;
                       text += '\t';
                       text += row.function;
                       if (declarations)
                       {
                           text += '\t';
                           text += row.declaration;
                       }
                       text += '\n';
                       out << text;
                   });
    }
    return ExitSuccess;
}

// RunExports is handed over here as the run member and is not called by name elsewhere in these
// sources. The option names below must match the strings it passes to Has, and designated
// initializers must keep the order in which the members are declared.
const CommandRegistration Registration({
    .name = "exports",
    .order = 60,
    .summary = "list the exported names of Windows DLLs with their function names",
    .operands = "DLL...",
    .description =
        "Reads the export table of each DLL (32- or 64-bit) without loading it and prints one line per "
        "exported name, in the library's symbol order: the name as exported, a tab and the function "
        "name undecorated from it. With several DLLs, each listing is headed by the DLL's path and a "
        "colon.",
    .options =
        {
            {"--declarations", "", "add a third column with the full undecorated declaration", false},
            {"--json", "",
             "print a JSON array of objects with the fields symbol, function and, with "
             "--declarations, declaration (and dll, when several DLLs are given)",
             false},
        },
    .minOperands = 1,
    .run = RunExports,
});

} // namespace
} // namespace VantrelCli
