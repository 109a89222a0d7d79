// Reading the export names of a PE image: the headers, the section that holds the export
// directory, and the address, name pointer and ordinal tables of that directory.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace PEExplorer
{

class DllExportedFunctionNamesReader
{
public:
    DllExportedFunctionNamesReader() = delete;

    // Maps the library at `path` and appends its export names (see ReadFunctionNames). Throws
    // PEExplorerException when the file cannot be opened or mapped or its image is rejected.
    static void GetFunctionNames(std::u16string_view path, std::vector<std::u16string>& names);

    // Appends the names of the exports of `image` to `names`: for each function of the address
    // table with a nonzero entry, in table order, every name whose ordinal refers to it, in
    // name table order. Names are read in the ANSI code page. Functions exported by ordinal only
    // contribute nothing. PE32 and PE32+ images are read; every header, count and address comes
    // from the image and is checked against its size. Throws PEExplorerException, leaving
    // `names` unchanged, for an image without an export directory ("Couldn't find function
    // section header"), for one that is truncated or malformed, and for one whose names take more
    // than 32 times its size (a table that points many entries at the same names). A name listed
    // by several pointers is listed each time; the work and the memory are bounded by the size.
    static void ReadFunctionNames(std::span<const unsigned char> image, std::vector<std::u16string>& names);
};

} // namespace PEExplorer
