// The reader's entry point, its error type, the existence test and the symbol order.
#include "dllimport/pe/PEExplorer.h"

#include "dllimport/pe/ExportNamesReader.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"

#include <algorithm>
#include <cstdint>

namespace PEExplorer
{
namespace
{

// The rank of a character in the symbol order: '_' before the lowercase ASCII letters, those
// before everything else, and by code unit within the last two groups.
std::uint32_t SortKey(char16_t c)
{
    if (c == u'_')
    {
        return 0;
    }
    if (c >= u'a' && c <= u'z')
    {
        return c;
    }
    return 0x10000u + c;
}

} // namespace

PEExplorerException::PEExplorerException(std::u16string message)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message))
{
}

namespace FileHelpers
{

bool FileExists(std::u16string_view path)
{
    return Platform::FileExists(path);
}

} // namespace FileHelpers

bool PredicateSortSymbols(const std::u16string& a, const std::u16string& b)
{
    // Equal characters have equal keys, so the first difference decides: found by plain
    // comparison, which keeps names repeated by a table cheap to sort.
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (y == b.end())
    {
        return false;
    }
    return x == a.end() || SortKey(*x) < SortKey(*y);
}

void GetDllFunctionNames(std::u16string_view path, std::vector<std::u16string>& names)
{
    if (!FileHelpers::FileExists(path))
    {
        return;
    }
    DllExportedFunctionNamesReader::GetFunctionNames(path, names);
    // A stable merge sort: names that compare equal keep their table order.
    std::stable_sort(names.begin(), names.end(), PredicateSortSymbols);
}

} // namespace PEExplorer
