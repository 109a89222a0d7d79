// Fuzzes the export name reader with arbitrary images: every header, count and address of the
// input is hostile, and the reader must read names or reject the image, never read outside it.
// The names read are undecorated as the importer does, so that hostile names inside an image
// reach the demangler too.
#include "dllimport/Undecoration.h"
#include "dllimport/pe/ExportNamesReader.h"
#include "dllimport/pe/PEExplorer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::u16string> names;
    try
    {
        PEExplorer::DllExportedFunctionNamesReader::ReadFunctionNames(
            std::span<const unsigned char>(data, size), names);
    }
    catch (const PEExplorer::PEExplorerException&)
    {
        return 0;
    }
    std::stable_sort(names.begin(), names.end(), PEExplorer::PredicateSortSymbols);
    for (const std::u16string& name : names)
    {
        Vantrel::DllImport::UndecoratedFunctionName functionName(name);
    }
    return 0;
}
