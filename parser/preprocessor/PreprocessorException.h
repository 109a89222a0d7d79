// The one error type of the preprocessor. Errors raised deep inside carry only a message; the row
// loop adds the file and line of the row it was processing.
#pragma once

#include "parser/text/SourceLocation.h"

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
    // The file and line; none when not known yet.
    const General::SourceLocation& Location() const { return mLocation; }
    // The lowercased file name; empty when not known.
    const std::u16string& FileName() const { return mLocation.header; }
    // The 1-based line; 0 when not known. Rows are counted in 32 bits.
    std::uint32_t LineNumber() const { return static_cast<std::uint32_t>(mLocation.line); }
    // The message in UTF-8.
    const char* what() const noexcept override { return mNarrowMessage.c_str(); }

private:
    std::u16string mMessage;
    General::SourceLocation mLocation;
    std::string mNarrowMessage;
};

// An error at one of the run's limits (includes or macro expansions nested too deep, an expansion
// or the run past its budget): a run that keeps going past other errors stops at it all the same.
class PreprocessorLimitError : public CppPreprocessor2Exception
{
public:
    using CppPreprocessor2Exception::CppPreprocessor2Exception;
};

} // namespace CppPreprocessor2
