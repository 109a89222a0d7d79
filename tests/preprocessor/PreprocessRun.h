// Runs the preprocessor over a root text for the tests and gives its output lines and line map.
#pragma once

#include "parser/platform/Text.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"

#include <string>
#include <vector>

namespace PreprocessorTest
{

struct Run
{
    std::u16string text;
    CppPreprocessor2::FileLineCollection lines;

    // The output lines without their CR LF, in UTF-8.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> result;
        std::size_t start = 0;
        while (start < text.size())
        {
            const std::size_t end = text.find(u"\r\n", start);
            result.push_back(Platform::Utf16ToUtf8(text.substr(start, end - start)));
            start = end + 2;
        }
        return result;
    }
};

// Preprocesses `root` as the file `fileName` in `directory`.
inline Run Preprocess(const std::string& root, const std::u16string& directory = u"c:\\root",
                      const std::vector<std::u16string>& paths = {},
                      const std::u16string& fileName = u"Root.h")
{
    Run run;
    CppPreprocessor2::StringPreprocessorResultStream stream(run.lines, run.text);
    CppPreprocessor2::CppPreprocessor::Preprocess(directory, fileName, Platform::Utf8ToUtf16(root), paths,
                                                  stream);
    return run;
}

} // namespace PreprocessorTest
