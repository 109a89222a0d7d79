// The sizes of pointers and built-in types for one Windows target: the one table that the layout
// and `sizeof` in constant expressions both read, by type and by the word a declaration writes.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <cstdint>
#include <string_view>

namespace Vantrel::Parser
{

// 4 on Win32, 8 on Win64.
std::int32_t PointerSize(LayoutTarget target);
// The size of the built-in type `type` (`isLong` for `long long` and `long double`); its natural
// alignment is the same.
std::int32_t StandardTypeSize(StandardTypes type, bool isLong, LayoutTarget target);

// The sizes `sizeof` gives the built-in type words: the table above for the words "bool", "char",
// "__int8", "short", "wchar_t", "__int16", "int", "__int32", "long", "size_t", "errno_t", "float",
// "__ptr32", "__ptr64", "__int64" and "double".
class TypeSizes
{
public:
    // The size in bytes of the type word `word` (exact, case-sensitive) on Win32; 0 for any other
    // word.
    static std::int32_t GetSize(std::u16string_view word);
    static std::int32_t GetSize(std::u16string_view word, LayoutTarget target);
};

} // namespace Vantrel::Parser
