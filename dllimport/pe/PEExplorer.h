// The export name reader of a Windows dynamic-link library: its error type, the existence test,
// the library's symbol order and the entry point that lists a library's export names in it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace PEExplorer
{

// Every failure of the reader: a file that cannot be opened or mapped, an image without an
// export directory, a truncated or malformed image.
class PEExplorerException : public std::runtime_error
{
public:
    explicit PEExplorerException(std::u16string message);

    const std::u16string& GetMessage() const { return mMessage; }

private:
    std::u16string mMessage;
};

namespace FileHelpers
{

// True when a file or directory exists at the path.
bool FileExists(std::u16string_view path);

} // namespace FileHelpers

// The library's symbol order: '_' first, then lowercase ASCII letters, then every other character
// by code unit; a string that is a prefix of another comes first. True when `a` comes before `b`.
bool PredicateSortSymbols(const std::u16string& a, const std::u16string& b);

// Appends the export names of the library at `path` to `names` and sorts the whole list, stably,
// by PredicateSortSymbols. Leaves the list unchanged when nothing exists at the path. Throws
// PEExplorerException when the file cannot be read as a library with exports; the list is then
// unchanged too.
void GetDllFunctionNames(std::u16string_view path, std::vector<std::u16string>& names);

} // namespace PEExplorer
