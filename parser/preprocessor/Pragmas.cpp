// Recognising `#pragma once` and `#pragma pack` rows: the word after `pragma`, compared exactly,
// decides; whatever follows it is not looked at.
#include "parser/preprocessor/Pragmas.h"

#include <string_view>

namespace CppPreprocessor2
{
namespace
{

using Parsing::SkipSpace;
using Parsing::WordEnd;

// '#' 'pragma' word: true when the row's word after `pragma` is exactly `word`. Words end as
// Parsing::WordParser ends them.
bool IsPragma(Parsing::StringRange row, std::u16string_view word)
{
    const char16_t* p = SkipSpace(row.begin, row.end);
    if (p == row.end || *p != u'#')
    {
        return false;
    }
    p = SkipSpace(p + 1, row.end);
    const char16_t* keywordEnd = WordEnd(p, row.end);
    constexpr std::u16string_view pragma = u"pragma";
    if (std::u16string_view(p, static_cast<std::size_t>(keywordEnd - p)) != pragma)
    {
        return false;
    }
    const char16_t* name = SkipSpace(keywordEnd, row.end);
    const char16_t* nameEnd = WordEnd(name, row.end);
    return std::u16string_view(name, static_cast<std::size_t>(nameEnd - name)) == word;
}

} // namespace

bool IsPragmaOnce(Parsing::StringRange row)
{
    constexpr std::u16string_view once = u"once";
    return IsPragma(row, once);
}

bool IsPragmaPack(Parsing::StringRange row)
{
    constexpr std::u16string_view pack = u"pack";
    return IsPragma(row, pack);
}

} // namespace CppPreprocessor2
