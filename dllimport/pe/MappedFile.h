// A read-only mapping of a whole file, held for as long as the export table is read.
#pragma once

#include "parser/platform/FileMapping.h"

#include <span>
#include <string_view>

namespace PEExplorer
{

// Opens and maps a file read-only in three steps, each with its own failure; the view, the
// mapping and the file are released in that order when the object goes.
class MappedFile
{
public:
    // Throws PEExplorerException "Unable to load file" (no regular file can be opened at the
    // path), "Unable to map file" (an empty file) or "Unable to map view of file".
    explicit MappedFile(std::u16string_view path);

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The bytes of the whole file.
    std::span<const unsigned char> Bytes() const { return {mView.Data(), mView.Size()}; }

private:
    // Declared in the order of acquisition, so they are released in the reverse one.
    Platform::ReadOnlyFile mFile;
    Platform::FileMapping mMapping;
    Platform::MappedView mView;
};

} // namespace PEExplorer
