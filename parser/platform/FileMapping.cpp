// Read-only whole-file views over open/fstat/mmap.
#include "parser/platform/FileMapping.h"

#include "parser/platform/Files.h"

#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace Platform
{

// Opens a regular file, checks that it can be mapped and maps it read-only as a whole.
// ReadOnlyFile owns the descriptor and MappedView owns the mapped memory, while FileMapping merely
// carries a copy of the descriptor number and size. The ReadOnlyFile must therefore stay open
// until MappedView::Map has run; the view itself outlives the closing of the descriptor.
std::optional<ReadOnlyFile> ReadOnlyFile::Open(std::u16string_view path)
{
    const std::optional<std::string> host = PathResolver().Resolve(path);
    if (!host)
    {
        return std::nullopt;
    }
    std::size_t size = 0;
    const int fd = OpenRegularFile(*host, size);
    if (fd < 0)
    {
        return std::nullopt;
    }
    return ReadOnlyFile(fd, size);
}

// The source is left with -1, so its destructor does not close the descriptor a second time.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : mDescriptor(std::exchange(other.mDescriptor, -1)), mSize(std::exchange(other.mSize, 0))
{
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    if (this != &other)
    {
        if (mDescriptor >= 0)
        {
            ::close(mDescriptor);
        }
        mDescriptor = std::exchange(other.mDescriptor, -1);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (mDescriptor >= 0)
    {
        ::close(mDescriptor);
    }
}

std::optional<FileMapping> FileMapping::Create(const ReadOnlyFile& file)
{
    // A moved-from file is refused here as well as an empty one, for which mmap would fail with a
    // zero length.
    if (file.Descriptor() < 0 || file.Size() == 0)
    {
        return std::nullopt;
    }
    return FileMapping(file.Descriptor(), file.Size());
}

std::optional<MappedView> MappedView::Map(const FileMapping& mapping)
{
    void* data = ::mmap(nullptr, mapping.Size(), PROT_READ, MAP_PRIVATE, mapping.Descriptor(), 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    if (data == MAP_FAILED)
    {
        return std::nullopt;
    }
    return MappedView(static_cast<const unsigned char*>(data), mapping.Size());
}

MappedView::MappedView(MappedView&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
{
}

MappedView& MappedView::operator=(MappedView&& other) noexcept
{
    if (this != &other)
    {
        // The old view is unmapped with its own size before both fields are overwritten.
        if (mData != nullptr)
        {
            ::munmap(const_cast<unsigned char*>(mData), mSize);
        }
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

MappedView::~MappedView()
{
    if (mData != nullptr)
    {
        ::munmap(const_cast<unsigned char*>(mData), mSize);
    }
}

} // namespace Platform
