// A read-only view of a whole file, in the three steps the Windows services take: open the file,
// create a mapping object, map a view. Each step is an RAII object and can fail on its own, so
// callers can tell the failures apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Platform
{

class ReadOnlyFile
{
public:
    // Opens an existing regular file for reading; empty for a missing path, a directory, a named
    // pipe or a device.
    static std::optional<ReadOnlyFile> Open(std::u16string_view path);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    int Descriptor() const { return mDescriptor; }
    std::size_t Size() const { return mSize; }

private:
    ReadOnlyFile(int descriptor, std::size_t size) : mDescriptor(descriptor), mSize(size) {}

    int mDescriptor = -1;
    std::size_t mSize = 0;
};

// The mapping object of a file; like the platform's, it cannot be made for an empty file.
class FileMapping
{
public:
    static std::optional<FileMapping> Create(const ReadOnlyFile& file);

    int Descriptor() const { return mDescriptor; }
    std::size_t Size() const { return mSize; }

private:
    FileMapping(int descriptor, std::size_t size) : mDescriptor(descriptor), mSize(size) {}

    int mDescriptor;
    std::size_t mSize;
};

class MappedView
{
public:
    static std::optional<MappedView> Map(const FileMapping& mapping);

    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    ~MappedView();

    const unsigned char* Data() const { return mData; }
    std::size_t Size() const { return mSize; }

private:
    MappedView(const unsigned char* data, std::size_t size) : mData(data), mSize(size) {}

    const unsigned char* mData = nullptr;
    std::size_t mSize = 0;
};

} // namespace Platform
