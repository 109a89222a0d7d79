// Where the export fields of a well-formed test image are, found the plain way, and the
// little-endian reads and writes that the tests use to corrupt or forge them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace VantrelTest
{

using Bytes = std::vector<unsigned char>;

inline std::uint32_t Get32(const Bytes& image, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, image.data() + offset, 4);
    return value;
}
inline void Put32(Bytes& image, std::size_t offset, std::uint32_t value)
{
    std::memcpy(image.data() + offset, &value, 4);
}
inline void Put16(Bytes& image, std::size_t offset, std::uint16_t value)
{
    std::memcpy(image.data() + offset, &value, 2);
}

struct ExportLayout
{
    explicit ExportLayout(const Bytes& image)
    {
        nt = Get32(image, 0x3C);
        const std::uint16_t magic = static_cast<std::uint16_t>(image[nt + 0x18] | image[nt + 0x19] << 8);
        exportRvaField = nt + 0x18 + (magic == 0x20B ? 0x70 : 0x60);
        const std::uint32_t exportRva = Get32(image, exportRvaField);
        const std::size_t sections = nt + 0x18 + (image[nt + 0x14] | image[nt + 0x15] << 8);
        for (std::size_t entry = sections;; entry += 40)
        {
            const std::uint32_t va = Get32(image, entry + 0x0C);
            if (va <= exportRva && exportRva < va + Get32(image, entry + 0x08))
            {
                exportSection = entry;
                delta = va - Get32(image, entry + 0x14);
                break;
            }
        }
        directory = exportRva - delta;
        functionCount = Get32(image, directory + 0x14);
        nameCount = Get32(image, directory + 0x18);
        addresses = Get32(image, directory + 0x1C) - delta;
        namePointers = Get32(image, directory + 0x20) - delta;
        ordinals = Get32(image, directory + 0x24) - delta;
    }

    std::size_t NameOffset(const Bytes& image, std::uint32_t j) const
    {
        return Get32(image, namePointers + 4 * j) - delta;
    }
    std::uint16_t Ordinal(const Bytes& image, std::uint32_t j) const
    {
        return static_cast<std::uint16_t>(image[ordinals + 2 * j] | image[ordinals + 2 * j + 1] << 8);
    }

    std::size_t nt, exportRvaField, exportSection, directory, addresses, namePointers, ordinals;
    std::uint32_t delta, functionCount, nameCount;
};

} // namespace VantrelTest
