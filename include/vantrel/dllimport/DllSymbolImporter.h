// The exported names of a Windows dynamic-link library, read from its file without loading it, with
// the plain function name of each.
#pragma once

#include "vantrel/dllimport/Export.h"

#include <string>
#include <vector>

namespace Vantrel::DllImport
{

// One exported name and the function name undecorated from it.
class VANTREL_DLLIMPORT_API DllExportedSymbol
{
public:
    // Keeps `symbolName` and undecorates it to the function name.
    explicit DllExportedSymbol(std::u16string symbolName);

    // The name exactly as the export table has it.
    const std::u16string& SymbolName() const { return mSymbolName; }
    // The undecorated function name (FunctionNameUndecorator::UndecorateToName).
    const std::u16string& FunctionName() const { return mFunctionName; }

private:
    std::u16string mSymbolName;
    std::u16string mFunctionName;
};

class VANTREL_DLLIMPORT_API DllSymbolImporter
{
public:
    DllSymbolImporter() = delete;

    // One symbol per exported name of the library at `path` (PE32 or PE32+), ordered with '_'
    // first, then lowercase ASCII letters, then other characters by code unit. Empty when no file
    // exists at the path. Throws DllImportException when the file cannot be opened or mapped
    // ("Unable to load file", "Unable to map file", "Unable to map view of file"), has no export
    // directory ("Couldn't find function section header") or is truncated or malformed.
    static std::vector<DllExportedSymbol> ImportSymbols(const std::u16string& path);
};

} // namespace Vantrel::DllImport
