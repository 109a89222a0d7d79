// Opening and mapping a library file for the export reader.
#include "dllimport/pe/MappedFile.h"

#include "dllimport/pe/PEExplorer.h"

namespace PEExplorer
{
namespace
{

// Turns each empty optional from the platform layer into a PEExplorerException naming the failed
// step, so the constructor chains three helpers, each fed by the member before it.
Platform::ReadOnlyFile OpenFile(std::u16string_view path)
{
    std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(path);
    if (!file)
    {
        throw PEExplorerException(u"Unable to load file");
    }
    // `*file` is an lvalue, so without the move the return would need a copy.
    return std::move(*file);
}

Platform::FileMapping CreateMapping(const Platform::ReadOnlyFile& file)
{
    const std::optional<Platform::FileMapping> mapping = Platform::FileMapping::Create(file);
    if (!mapping)
    {
        throw PEExplorerException(u"Unable to map file");
    }
    return *mapping;
}

Platform::MappedView MapView(const Platform::FileMapping& mapping)
{
    std::optional<Platform::MappedView> view = Platform::MappedView::Map(mapping);
    if (!view)
    {
        throw PEExplorerException(u"Unable to map view of file");
    }
    return std::move(*view);
}

} // namespace

// Members initialize in declaration order, whatever this list says, so reordering the fields would
// hand a helper an unconstructed member. If a later step throws, those already built are
// destroyed.
MappedFile::MappedFile(std::u16string_view path)
    : mFile(OpenFile(path)), mMapping(CreateMapping(mFile)), mView(MapView(mMapping))
{
}

} // namespace PEExplorer
