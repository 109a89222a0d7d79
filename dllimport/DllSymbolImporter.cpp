// The public entry of Vantrel.DllImport: the export names of a library with their function names,
// and the library's error type.
#include "vantrel/dllimport/DllSymbolImporter.h"

#include "dllimport/Undecoration.h"
#include "dllimport/pe/PEExplorer.h"
#include "parser/platform/Text.h"
#include "vantrel/dllimport/DllImportException.h"

namespace Vantrel::DllImport
{

DllImportException::DllImportException() = default;

DllImportException::DllImportException(std::u16string message)
    : DllImportException(std::move(message), nullptr)
{
}

// The UTF-8 text is converted from mMessage, since the parameter has already been moved from; this
// needs mMessage to be declared before mUtf8Message in the class.
DllImportException::DllImportException(std::u16string message, std::exception_ptr innerException)
    : mMessage(std::move(message)), mUtf8Message(Platform::Utf16ToUtf8(mMessage)),
      mInnerException(std::move(innerException))
{
}

const char* DllImportException::what() const noexcept
{
    // Converted in the constructor because a conversion here could throw out of a noexcept
    // function; the pointer is valid only while this exception lives.
    return mUtf8Message.c_str();
}

// Undecorates the stored member, not the moved-from parameter, so mSymbolName must be initialised
// first.
DllExportedSymbol::DllExportedSymbol(std::u16string symbolName)
    : mSymbolName(std::move(symbolName)), mFunctionName(UndecoratedFunctionName(mSymbolName).Get())
{
}

std::vector<DllExportedSymbol> DllSymbolImporter::ImportSymbols(const std::u16string& path)
{
    std::vector<std::u16string> names;
    try
    {
        PEExplorer::GetDllFunctionNames(path, names);
    }
    catch (const PEExplorer::PEExplorerException& error)
    {
        throw DllImportException(error.GetMessage());
    }
    std::vector<DllExportedSymbol> symbols;
    symbols.reserve(names.size());
    for (std::u16string& name : names)
    {
        // Repeats of a name are neighbours in the sorted list: a table that lists one name over and
        // over has it undecorated once.
        if (!symbols.empty() && symbols.back().SymbolName() == name)
        {
            DllExportedSymbol repeat = symbols.back();
            symbols.push_back(std::move(repeat));
        }
        else
        {
            symbols.emplace_back(std::move(name));
        }
    }
    return symbols;
}

} // namespace Vantrel::DllImport
