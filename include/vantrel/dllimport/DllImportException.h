// The only error type of Vantrel.DllImport.
#pragma once

#include "vantrel/dllimport/Export.h"

#include <exception>
#include <string>

namespace Vantrel::DllImport
{

// A failure to read the exports of a library, with its message and, optionally, the exception that
// caused it.
class VANTREL_DLLIMPORT_API DllImportException : public std::exception
{
public:
    DllImportException();
    explicit DllImportException(std::u16string message);
    DllImportException(std::u16string message, std::exception_ptr innerException);

    const std::u16string& GetMessage() const { return mMessage; }
    // The exception that caused this one; null when there is none.
    const std::exception_ptr& InnerException() const { return mInnerException; }
    // The message in UTF-8.
    const char* what() const noexcept override;

private:
    std::u16string mMessage;
    std::string mUtf8Message;
    std::exception_ptr mInnerException;
};

} // namespace Vantrel::DllImport
