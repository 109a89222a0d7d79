// Fuzzes the preprocessor over in-memory files. The input is split at NUL bytes into the root text
// and the headers `a.h`, `b.h` and `sub\c.h` of the directory `\fuzz`, all read as Windows-1252,
// so includes, guards, `#pragma once` and macros across files are reached without the disk. A
// preprocessor error is an expected outcome; anything else escaping, or a crash, is a finding.
#include "parser/platform/Text.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"
#include "parser/preprocessor/PreprocessorException.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    while (pieces.size() < 3)
    {
        const std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos)
        {
            break;
        }
        pieces.push_back(Platform::AnsiToWide(input.substr(start, end - start)));
        start = end + 1;
    }
    pieces.push_back(Platform::AnsiToWide(input.substr(start)));

    CppPreprocessor2::FileLoaderMock headers;
    const char16_t* const names[] = {u"\\fuzz\\a.h", u"\\fuzz\\b.h", u"\\fuzz\\sub\\c.h"};
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        headers.Add(names[i - 1], pieces[i]);
    }
    const std::vector<std::u16string> paths{u"\\fuzz\\sub"};
    std::u16string result;
    CppPreprocessor2::FileLineCollection lines;
    CppPreprocessor2::StringPreprocessorResultStream stream(lines, result);
    try
    {
        CppPreprocessor2::CppPreprocessor::Preprocess(u"\\fuzz", u"root.h", pieces[0], paths, stream,
                                                      headers);
    }
    catch (const CppPreprocessor2::CppPreprocessor2Exception&)
    {
        return 0;
    }
    // Every row is one line ending in CR LF, and the line map has one entry per line.
    std::size_t lineBreaks = 0;
    for (std::size_t at = result.find(u"\r\n"); at != std::u16string::npos; at = result.find(u"\r\n", at + 2))
    {
        ++lineBreaks;
    }
    if (lineBreaks != lines.Lines().size())
    {
        __builtin_trap();
    }
    return 0;
}
