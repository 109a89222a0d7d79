// Finding and processing included files, and recognising `#pragma once` and `#pragma pack`.
#include "parser/preprocessor/Includes.h"

#include "parser/platform/Text.h"
#include "parser/preprocessor/Macros.h"
#include "parser/preprocessor/Preprocessor.h"
#include "parser/text/Paths.h"

#include <algorithm>
#include <string_view>

namespace CppPreprocessor2
{
namespace
{

// The rest of `range` after a leading '#' and whitespace; empty when it does not start with '#'.
bool SkipHash(Parsing::StringRange& range)
{
    range.SkipLeadingWhitespace();
    if (range.Empty() || *range.begin != u'#')
    {
        return false;
    }
    ++range.begin;
    range.SkipLeadingWhitespace();
    return true;
}

// '#' 'pragma' word: true when the row's word after `pragma` is exactly `word`. Words end as
// Parsing::WordParser ends them.
bool IsPragma(const TextFileRow& row, std::u16string_view word)
{
    Parsing::StringRange rest = row.range;
    if (!SkipHash(rest))
    {
        return false;
    }
    const char16_t* keywordEnd = WordEnd(rest.begin, rest.end);
    constexpr std::u16string_view pragma = u"pragma";
    if (std::u16string_view(rest.begin, static_cast<std::size_t>(keywordEnd - rest.begin)) != pragma)
    {
        return false;
    }
    const char16_t* name = keywordEnd;
    while (name != rest.end && *name <= 32)
    {
        ++name;
    }
    const char16_t* nameEnd = WordEnd(name, rest.end);
    return std::u16string_view(name, static_cast<std::size_t>(nameEnd - name)) == word;
}

std::u16string DecimalText(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

Parsing::StringRange IncludeParser::Parse(Parsing::StringRange input)
{
    Parsing::StringRange rest = input;
    if (!SkipHash(rest) || !rest.StartsWith(u"include"))
    {
        return input;
    }
    rest.begin += 7;
    rest.SkipLeadingWhitespace();
    Parsing::QuotesParser quoted(u'"');
    Parsing::StringRange after = Parsing::TryParse(quoted, rest);
    if (!quoted.GetToken().Empty())
    {
        path = quoted.GetContents();
        return after;
    }
    Parsing::BracketParser bracketed(u'<', u'>');
    after = Parsing::TryParse(bracketed, rest);
    if (!bracketed.GetToken().Empty())
    {
        path = bracketed.GetContents();
        return after;
    }
    return input;
}

void ProcessInclude(PreprocessorContext& context, const std::u16string& directory, Parsing::StringRange path)
{
    std::u16string name = path.ToString();
    std::replace(name.begin(), name.end(), u'/', u'\\');
    const bool hasDirectory = name.find(u'\\') != std::u16string::npos;

    // True when the file was found in `candidate` and processed.
    const auto tryDirectory = [&](const std::u16string& candidate)
    {
        const General::CombinedFilePath fullName(candidate, name);
        const TextFileRowCollection* rows = context.files.GetPreparedRows(fullName);
        if (rows == nullptr)
        {
            return false;
        }
        if (context.includeDepth >= MaxIncludeDepth)
        {
            throw CppPreprocessor2Exception(u"Includes nested deeper than " + DecimalText(MaxIncludeDepth) +
                                            u" levels at file " + Platform::AsciiLower(fullName));
        }
        const std::u16string fileDirectory =
            hasDirectory
                ? std::u16string(General::CombinedFilePath(candidate, General::ParentDirectory(name)))
                : candidate;
        CppPreprocessor::ProcessFileRows(context, fileDirectory, *rows);
        return true;
    };

    if (tryDirectory(directory))
    {
        return;
    }
    // The same directory twice would only ask the loader the same question again.
    if (context.rootDirectory != directory && tryDirectory(context.rootDirectory))
    {
        return;
    }
    for (const std::u16string& includeDirectory : context.paths)
    {
        if (tryDirectory(includeDirectory))
        {
            return;
        }
    }
    throw CppPreprocessor2Exception(u"Couldn't find file " + name);
}

bool IsPragmaOnce(const TextFileRow& row)
{
    constexpr std::u16string_view once = u"once";
    return IsPragma(row, once);
}

bool IsPragmaPack(const TextFileRow& row)
{
    constexpr std::u16string_view pack = u"pack";
    return IsPragma(row, pack);
}

} // namespace CppPreprocessor2
