// The preprocessor's error type.
#include "parser/preprocessor/PreprocessorException.h"

#include "parser/platform/Text.h"

namespace CppPreprocessor2
{

// Converts the message to UTF-8 once, at construction, so the noexcept what() only hands out a
// stored pointer.
CppPreprocessor2Exception::CppPreprocessor2Exception(std::u16string message)
    : mMessage(std::move(message)), mNarrowMessage(Platform::Utf16ToUtf8(mMessage))
{
}

// The conversion reads mMessage because `message` is already moved from; mMessage must stay
// declared before mNarrowMessage.
CppPreprocessor2Exception::CppPreprocessor2Exception(std::u16string message, std::u16string fileName,
                                                     std::uint32_t lineNumber)
    : mMessage(std::move(message)), mLocation{std::move(fileName), lineNumber},
      mNarrowMessage(Platform::Utf16ToUtf8(mMessage))
{
}

} // namespace CppPreprocessor2
