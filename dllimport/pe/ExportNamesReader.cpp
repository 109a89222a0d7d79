// The export table walk. The image comes from a file and is trusted in nothing: every read is
// checked against the image's size first, with 64-bit arithmetic so that no count or address of
// 32 bits can wrap around.
#include "dllimport/pe/ExportNamesReader.h"

#include "dllimport/pe/MappedFile.h"
#include "dllimport/pe/PEExplorer.h"
#include "parser/platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace PEExplorer
{
namespace
{

// Offsets into the DOS header, the NT headers, a section entry and the export directory.
constexpr std::int64_t DosNtHeadersOffset = 0x3C;
constexpr std::int64_t DosHeaderSize = 0x40;
constexpr std::int64_t NtNumberOfSections = 0x06;
constexpr std::int64_t NtSizeOfOptionalHeader = 0x14;
constexpr std::int64_t NtOptionalHeader = 0x18;
constexpr std::int64_t SectionEntrySize = 40;
constexpr std::int64_t SectionVirtualSize = 0x08;
constexpr std::int64_t SectionVirtualAddress = 0x0C;
constexpr std::int64_t SectionPointerToRawData = 0x14;
constexpr std::int64_t ExportDirectorySize = 0x28;
constexpr std::int64_t ExportNumberOfFunctions = 0x14;
constexpr std::int64_t ExportNumberOfNames = 0x18;
constexpr std::int64_t ExportAddressOfFunctions = 0x1C;
constexpr std::int64_t ExportAddressOfNames = 0x20;
constexpr std::int64_t ExportAddressOfNameOrdinals = 0x24;

// Where the two optional header formats keep the count of data directories and data directory 0.
struct OptionalHeaderLayout
{
    std::int64_t numberOfRvaAndSizes;
    std::int64_t exportDirectory;
};
constexpr std::uint16_t Pe32Magic = 0x10B;
constexpr std::uint16_t Pe32PlusMagic = 0x20B;
constexpr OptionalHeaderLayout Pe32Layout{0x5C, 0x60};
constexpr OptionalHeaderLayout Pe32PlusLayout{0x6C, 0x70};

// Ordinals are 16 bits wide: no name can refer to a function beyond this index.
constexpr std::uint64_t OrdinalLimit = 0x10000;

// A name pointer table can point all its entries at one string, or into it, so that the names it
// lists grow with the square of the file's size: 1 MB can list 40 GB. A library stores each of
// its names once, so they take less than the file; this many times its size leaves room for tables
// that share names and bounds the time and memory a hostile one takes.
constexpr std::uint64_t NameBytesPerFileByte = 32;

// Little-endian reads from the image, each checked against its size.
class ImageBytes
{
public:
    explicit ImageBytes(std::span<const unsigned char> bytes) : mBytes(bytes) {}

    // True when `length` bytes from `offset` lie inside the image.
    bool Contains(std::int64_t offset, std::uint64_t length) const
    {
        return offset >= 0 && static_cast<std::uint64_t>(offset) <= mBytes.size() &&
               length <= mBytes.size() - static_cast<std::uint64_t>(offset);
    }

    // Throws PEExplorerException with `message` unless the bytes lie inside the image.
    void Require(std::int64_t offset, std::uint64_t length, const char16_t* message) const
    {
        if (!Contains(offset, length))
        {
            throw PEExplorerException(message);
        }
    }

    // The value at `offset`, which Require or Contains has checked.
    std::uint16_t U16(std::int64_t offset) const
    {
        const unsigned char* p = mBytes.data() + offset;
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint32_t U32(std::int64_t offset) const
    {
        const unsigned char* p = mBytes.data() + offset;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    // The zero-terminated string at `offset`, without its terminator.
    std::string_view String(std::int64_t offset, const char16_t* outsideMessage,
                            const char16_t* unterminatedMessage) const
    {
        Require(offset, 1, outsideMessage);
        const char* begin = reinterpret_cast<const char*>(mBytes.data() + offset);
        const std::size_t room = mBytes.size() - static_cast<std::size_t>(offset);
        const void* end = std::memchr(begin, 0, room);
        if (end == nullptr)
        {
            throw PEExplorerException(unterminatedMessage);
        }
        return {begin, static_cast<std::size_t>(static_cast<const char*>(end) - begin)};
    }

private:
    std::span<const unsigned char> mBytes;
};

std::u16string HexMagic(std::uint16_t magic)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text = u"0x";
    for (int shift = 12; shift >= 0; shift -= 4)
    {
        text.push_back(digits[(magic >> shift) & 0xF]);
    }
    return text;
}

// The RVA of the export directory, 0 when the image has none.
std::uint32_t ExportDirectoryRva(const ImageBytes& image, std::int64_t optionalHeader,
                                 std::uint16_t optionalHeaderSize)
{
    const std::uint16_t magic = image.U16(optionalHeader);
    if (magic != Pe32Magic && magic != Pe32PlusMagic)
    {
        throw PEExplorerException(u"Unsupported optional header magic " + HexMagic(magic) +
                                  u": not a PE32 or PE32+ image");
    }
    const OptionalHeaderLayout& layout = magic == Pe32Magic ? Pe32Layout : Pe32PlusLayout;
    // An optional header too short for data directory 0, or one that counts no directories,
    // declares no export directory.
    if (optionalHeaderSize < layout.exportDirectory + 8)
    {
        return 0;
    }
    image.Require(optionalHeader, static_cast<std::uint64_t>(layout.exportDirectory) + 8,
                  u"Optional header lies outside the file");
    if (image.U32(optionalHeader + layout.numberOfRvaAndSizes) == 0)
    {
        return 0;
    }
    return image.U32(optionalHeader + layout.exportDirectory);
}

// The section that holds an RVA, as the distance by which its RVAs exceed its file offsets.
class ExportSection
{
public:
    // The first section of the table whose virtual range holds `rva`; throws
    // "Couldn't find function section header" when none does.
    ExportSection(const ImageBytes& image, std::int64_t table, std::uint16_t count, std::uint32_t rva)
    {
        for (std::uint16_t i = 0; i < count; ++i)
        {
            const std::int64_t entry = table + i * SectionEntrySize;
            const std::uint64_t virtualAddress = image.U32(entry + SectionVirtualAddress);
            const std::uint64_t virtualSize = image.U32(entry + SectionVirtualSize);
            if (virtualAddress <= rva && rva < virtualAddress + virtualSize)
            {
                mDelta = static_cast<std::int64_t>(virtualAddress) -
                         static_cast<std::int64_t>(image.U32(entry + SectionPointerToRawData));
                return;
            }
        }
        throw PEExplorerException(u"Couldn't find function section header");
    }

    // The file offset of an RVA of this section; negative or past the end for a bad RVA,
    // which the reads reject.
    std::int64_t FileOffset(std::uint32_t rva) const { return static_cast<std::int64_t>(rva) - mDelta; }

private:
    std::int64_t mDelta = 0;
};

// The name indices of the export table in output order: by the function each refers to, and by
// name table order among the names of one function. A stable counting sort over the ordinals,
// so that the work is proportional to the number of functions plus the number of names.
std::vector<std::uint32_t> NamesInFunctionOrder(const ImageBytes& image, std::int64_t addresses,
                                                std::uint32_t functionCount, std::int64_t ordinals,
                                                std::uint32_t nameCount)
{
    const std::size_t buckets =
        static_cast<std::size_t>(std::min<std::uint64_t>(functionCount, OrdinalLimit));
    std::vector<std::uint32_t> starts(buckets + 1, 0);
    std::vector<std::uint32_t> kept;
    kept.reserve(nameCount);
    for (std::uint32_t j = 0; j < nameCount; ++j)
    {
        const std::uint16_t function = image.U16(ordinals + 2 * static_cast<std::int64_t>(j));
        if (function < buckets && image.U32(addresses + 4 * static_cast<std::int64_t>(function)) != 0)
        {
            ++starts[function + 1];
            kept.push_back(j);
        }
    }
    for (std::size_t i = 1; i <= buckets; ++i)
    {
        starts[i] += starts[i - 1];
    }
    std::vector<std::uint32_t> order(kept.size());
    for (const std::uint32_t j : kept)
    {
        const std::uint16_t function = image.U16(ordinals + 2 * static_cast<std::int64_t>(j));
        order[starts[function]++] = j;
    }
    return order;
}

} // namespace

void DllExportedFunctionNamesReader::GetFunctionNames(std::u16string_view path,
                                                      std::vector<std::u16string>& names)
{
    const MappedFile file(path);
    ReadFunctionNames(file.Bytes(), names);
}

void DllExportedFunctionNamesReader::ReadFunctionNames(std::span<const unsigned char> bytes,
                                                       std::vector<std::u16string>& names)
{
    const ImageBytes image(bytes);
    image.Require(0, DosHeaderSize, u"File is too small for a DOS header");
    const std::int64_t nt = image.U32(DosNtHeadersOffset);
    image.Require(nt, NtOptionalHeader + 2, u"NT headers lie outside the file");
    const std::uint16_t sectionCount = image.U16(nt + NtNumberOfSections);
    const std::uint16_t optionalHeaderSize = image.U16(nt + NtSizeOfOptionalHeader);
    const std::uint32_t exportRva = ExportDirectoryRva(image, nt + NtOptionalHeader, optionalHeaderSize);

    const std::int64_t sectionTable = nt + NtOptionalHeader + optionalHeaderSize;
    image.Require(sectionTable, static_cast<std::uint64_t>(sectionCount) * SectionEntrySize,
                  u"Section table lies outside the file");
    const ExportSection section(image, sectionTable, sectionCount, exportRva);

    const std::int64_t directory = section.FileOffset(exportRva);
    image.Require(directory, ExportDirectorySize, u"Export directory lies outside the file");
    const std::uint32_t functionCount = image.U32(directory + ExportNumberOfFunctions);
    const std::uint32_t nameCount = image.U32(directory + ExportNumberOfNames);
    const std::int64_t addresses = section.FileOffset(image.U32(directory + ExportAddressOfFunctions));
    const std::int64_t namePointers = section.FileOffset(image.U32(directory + ExportAddressOfNames));
    const std::int64_t ordinals = section.FileOffset(image.U32(directory + ExportAddressOfNameOrdinals));
    if (functionCount != 0)
    {
        image.Require(addresses, 4ull * functionCount, u"Export address table lies outside the file");
    }
    if (nameCount != 0)
    {
        image.Require(namePointers, 4ull * nameCount, u"Export name pointer table lies outside the file");
        image.Require(ordinals, 2ull * nameCount, u"Export ordinal table lies outside the file");
    }

    // The names are measured before any is copied, so that a table over the budget costs nothing
    // but the walk. Each distinct name is read and converted once: later pointers copy the first.
    struct Name
    {
        std::string_view text;
        std::size_t firstCopy = 0;
        bool copied = false;
    };
    std::unordered_map<std::int64_t, Name> distinct;
    std::vector<Name*> listed;
    const std::uint64_t budget = NameBytesPerFileByte * bytes.size();
    std::uint64_t total = 0;
    for (const std::uint32_t j : NamesInFunctionOrder(image, addresses, functionCount, ordinals, nameCount))
    {
        const std::int64_t offset =
            section.FileOffset(image.U32(namePointers + 4 * static_cast<std::int64_t>(j)));
        const auto [at, first] = distinct.try_emplace(offset);
        if (first)
        {
            at->second.text = image.String(offset, u"Export name lies outside the file",
                                           u"Export name is not terminated inside the file");
        }
        total += at->second.text.size();
        if (total > budget)
        {
            throw PEExplorerException(u"Export names take more than 32 times the size of the file: its name "
                                      u"pointers repeat names beyond any library");
        }
        listed.push_back(&at->second);
    }
    std::vector<std::u16string> found;
    found.reserve(listed.size());
    for (Name* name : listed)
    {
        std::u16string copy = name->copied ? found[name->firstCopy] : Platform::AnsiToWide(name->text);
        name->firstCopy = name->copied ? name->firstCopy : found.size();
        name->copied = true;
        found.push_back(std::move(copy));
    }
    names.insert(names.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

} // namespace PEExplorer
