// The sizes of pointers and built-in types, and the type words of `sizeof`.
#include "parser/layout/BuiltInSizes.h"

#include <array>

namespace Vantrel::Parser
{

namespace
{

struct TypeWord
{
    std::u16string_view word;
    StandardTypes type;
};

// The count must match the rows: a spare slot would hold an empty word, and a lookup of an empty
// string would then find it. Each entry is a single word, so `unsigned int` or `long long` as a
// whole matches none.
constexpr std::array<TypeWord, 16> TypeWords{{
    {u"bool", StandardTypes::BoolType},
    {u"char", StandardTypes::CharType},
    {u"__int8", StandardTypes::Int8Type},
    {u"short", StandardTypes::ShortType},
    {u"wchar_t", StandardTypes::WCharType},
    {u"__int16", StandardTypes::Int16Type},
    {u"int", StandardTypes::IntType},
    {u"__int32", StandardTypes::Int32Type},
    {u"long", StandardTypes::LongType},
    {u"size_t", StandardTypes::SizeType},
    {u"errno_t", StandardTypes::ErrNoType},
    {u"float", StandardTypes::FloatType},
    {u"__ptr32", StandardTypes::Ptr32Type},
    {u"__ptr64", StandardTypes::Ptr64Type},
    {u"__int64", StandardTypes::Int64Type},
    {u"double", StandardTypes::DoubleType},
}};

} // namespace

std::int32_t PointerSize(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? 8 : 4;
}

std::int32_t StandardTypeSize(StandardTypes type, bool isLong, LayoutTarget target)
{
    switch (type)
    {
    case StandardTypes::BoolType:
    case StandardTypes::CharType:
    case StandardTypes::Int8Type:
        return 1;
    case StandardTypes::ShortType:
    case StandardTypes::WCharType:
    case StandardTypes::ShortIntType:
    case StandardTypes::Int16Type:
        return 2;
    case StandardTypes::Int64Type:
    case StandardTypes::DoubleType:
    case StandardTypes::Ptr64Type:
        // `long double` is a double on this ABI: the long flag changes nothing here.
        return 8;
    // The one case that follows the target; `__ptr64` above stays 8 even on Win32.
    case StandardTypes::SizeType:
        return PointerSize(target);
    case StandardTypes::LongType:
        // `long long`; a plain `long` stays 4 on both targets.
        return isLong ? 8 : 4;
    // `int`, `float`, `errno_t` and `__ptr32` end here, and so does any enumerator without a case
    // of its own: a new type of another width needs one, or it counts as 4 bytes.
    default:
        return 4;
    }
}

std::int32_t TypeSizes::GetSize(std::u16string_view word)
{
    return GetSize(word, LayoutTarget::Win32);
}

std::int32_t TypeSizes::GetSize(std::u16string_view word, LayoutTarget target)
{
    for (const TypeWord& entry : TypeWords)
    {
        if (entry.word == word)
        {
            // One word cannot carry the long flag, so "long" gives 4 here; the 8 of `long long`
            // needs a StandardTypeSize call with `isLong` set.
            return StandardTypeSize(entry.type, false, target);
        }
    }
    return 0;
}

} // namespace Vantrel::Parser
