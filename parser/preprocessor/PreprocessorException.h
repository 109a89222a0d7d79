// The one error type of the preprocessor. Errors raised deep inside carry only a message; the row
// loop adds the file and line of the row it was processing.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace CppPreprocessor2
{

class CppPreprocessor2Exception : public std::exception
{
public:
    // An error without a location yet: empty file name, line 0.
    explicit CppPreprocessor2Exception(std::u16string message);
    CppPreprocessor2Exception(std::u16string message, std::u16string fileName, std::uint32_t lineNumber);

    const std::u16string& What() const { return mMessage; }
    // The lowercased file name; empty when not known.
    const std::u16string& FileName() const { return mFileName; }
    // The 1-based line; 0 when not known.
    std::uint32_t LineNumber() const { return mLineNumber; }
    // The message in UTF-8.
    const char* what() const noexcept override { return mNarrowMessage.c_str(); }

private:
    std::u16string mMessage;
    std::u16string mFileName;
    std::uint32_t mLineNumber = 0;
    std::string mNarrowMessage;
};

} // namespace CppPreprocessor2
