// The place of a message in the headers of a parse: the header and the line in it. Every error that
// names a header and line carries its place as one of these.
#pragma once

#include <cstdint>
#include <string>

namespace General
{

// A header's path (lowercased, as the preprocessor spelled it) and a 1-based line in it; an empty
// path and line 0 when there is no place.
struct SourceLocation
{
    std::u16string header;
    std::int64_t line = 0;

    bool operator==(const SourceLocation& other) const = default;
};

} // namespace General
