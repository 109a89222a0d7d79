// A 32-bit DLL image written byte by byte, as a hostile file holds it: one section with an export
// directory whose name pointers all point at one name, so that a small file lists that name as
// many times as its table has room for. The linker cannot make such a file (it lists each name
// once and stops at 65535 exports), and the tests check the forgery against llvm-readobj.
#pragma once

#include "tests/dllimport/ExportLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VantrelTest
{

// An image whose export table has one function and `count` names, each pointing at `name` and
// referring to that function.
inline Bytes RepeatedNameImage(const std::string& name, std::uint32_t count)
{
    constexpr std::uint32_t nt = 0x40;
    constexpr std::uint32_t optionalHeader = nt + 0x18;
    constexpr std::uint32_t optionalHeaderSize = 0xE0;
    constexpr std::uint32_t sectionTable = optionalHeader + optionalHeaderSize;
    constexpr std::uint32_t fileAlignment = 0x200;
    constexpr std::uint32_t sectionAlignment = 0x1000;
    constexpr std::uint32_t sectionRva = sectionAlignment;
    const std::string dllName = "forged.dll";

    // The section: the export directory, the library's name, the three tables and the exported
    // name, which make up the export data, then the 4 bytes that the function's address names.
    constexpr std::uint32_t directory = 0;
    const std::uint32_t dllNameAt = directory + 0x28;
    const std::uint32_t addresses = dllNameAt + static_cast<std::uint32_t>(dllName.size()) + 2;
    const std::uint32_t namePointers = addresses + 4;
    const std::uint32_t ordinals = namePointers + 4 * count;
    const std::uint32_t nameAt = ordinals + 2 * count;
    const std::uint32_t exportSize = nameAt + static_cast<std::uint32_t>(name.size()) + 1;
    const std::uint32_t data = (exportSize + 3) & ~3u;
    const std::uint32_t sectionSize = data + 4;
    const std::uint32_t rawSize = (sectionSize + fileAlignment - 1) & ~(fileAlignment - 1);

    Bytes image(fileAlignment + rawSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, nt);
    image[nt] = 'P';
    image[nt + 1] = 'E';
    Put16(image, nt + 0x04, 0x14C);
    Put16(image, nt + 0x06, 1);
    Put16(image, nt + 0x14, optionalHeaderSize);
    Put16(image, nt + 0x16, 0x2102); // executable, 32-bit, DLL
    Put16(image, optionalHeader, 0x10B);
    Put32(image, optionalHeader + 0x08, rawSize);
    Put32(image, optionalHeader + 0x18, sectionRva);
    Put32(image, optionalHeader + 0x1C, 0x10000000);
    Put32(image, optionalHeader + 0x20, sectionAlignment);
    Put32(image, optionalHeader + 0x24, fileAlignment);
    Put16(image, optionalHeader + 0x28, 6);
    Put16(image, optionalHeader + 0x30, 6);
    Put32(image, optionalHeader + 0x38,
          sectionRva + ((sectionSize + sectionAlignment - 1) & ~(sectionAlignment - 1)));
    Put32(image, optionalHeader + 0x3C, fileAlignment);
    Put16(image, optionalHeader + 0x44, 2);
    Put32(image, optionalHeader + 0x5C, 16);
    Put32(image, optionalHeader + 0x60, sectionRva + directory);
    Put32(image, optionalHeader + 0x64, exportSize);

    const std::string sectionName = ".edata";
    std::copy(sectionName.begin(), sectionName.end(), image.begin() + sectionTable);
    Put32(image, sectionTable + 0x08, sectionSize);
    Put32(image, sectionTable + 0x0C, sectionRva);
    Put32(image, sectionTable + 0x10, rawSize);
    Put32(image, sectionTable + 0x14, fileAlignment);
    Put32(image, sectionTable + 0x24, 0x40000040); // initialized data, readable

    const std::size_t section = fileAlignment;
    Put32(image, section + directory + 0x0C, sectionRva + dllNameAt);
    Put32(image, section + directory + 0x10, 1);
    Put32(image, section + directory + 0x14, 1);
    Put32(image, section + directory + 0x18, count);
    Put32(image, section + directory + 0x1C, sectionRva + addresses);
    Put32(image, section + directory + 0x20, sectionRva + namePointers);
    Put32(image, section + directory + 0x24, sectionRva + ordinals);
    std::copy(dllName.begin(), dllName.end(),
              image.begin() + static_cast<std::ptrdiff_t>(section + dllNameAt));
    Put32(image, section + addresses, sectionRva + data);
    for (std::uint32_t j = 0; j < count; ++j)
    {
        Put32(image, section + namePointers + 4 * j, sectionRva + nameAt);
    }
    std::copy(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(section + nameAt));
    return image;
}

} // namespace VantrelTest
