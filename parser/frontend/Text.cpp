// The host-facing text and path helpers, over the platform layer's conversions.
#include "vantrel/parser/Text.h"

#include "parser/platform/Files.h"
#include "parser/platform/Text.h"

namespace Vantrel::Parser
{

std::u16string FromUtf8(std::string_view text)
{
    return Platform::Utf8ToUtf16(text);
}

std::string ToUtf8(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(text);
}

std::u16string FromHostPath(std::string_view hostPath)
{
    return Platform::FromHostPath(hostPath);
}

std::string ToHostPath(std::u16string_view libraryPath)
{
    return Platform::ToHostPath(libraryPath);
}

std::string ResolveHostPath(std::u16string_view libraryPath)
{
    Platform::PathResolver resolver;
    // When the resolver yields no path, the caller still gets a usable string: the plain
    // conversion of the path it passed in. value_or evaluates its argument first, so that
    // conversion runs even when Resolve succeeds.
    return resolver.Resolve(libraryPath).value_or(Platform::ToHostPath(libraryPath));
}

const char* Version()
{
    return VANTREL_VERSION_STRING;
}

} // namespace Vantrel::Parser
