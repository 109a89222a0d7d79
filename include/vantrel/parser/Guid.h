// The 16-byte identifier of a COM interface, class or other object, as the GUID structure holds it:
// one 32-bit, two 16-bit and eight single-byte fields. Its canonical text is the one Windows writes,
// `{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}` in upper-case hexadecimal.
#pragma once

#include "vantrel/parser/Export.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

struct VANTREL_PARSER_API Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend auto operator<=>(const Guid&, const Guid&) = default;

    // The canonical text, braces included: `{00000000-0000-0000-C000-000000000046}`.
    std::string ToString() const;
    // The GUID that `text` writes as 32 hexadecimal digits grouped 8-4-4-4-12 by hyphens, with or
    // without the braces around them, in either case; none for any other text.
    static std::optional<Guid> Parse(std::string_view text);
    static std::optional<Guid> Parse(std::u16string_view text);
};

} // namespace Vantrel::Parser
