// Path splitting, joining and normalisation on backslash paths, the current directory, and the
// stopwatch over the platform's performance counter.
#include "parser/text/Paths.h"

#include "parser/platform/Files.h"
#include "parser/platform/Timer.h"

namespace General
{

namespace
{

constexpr std::u16string_view Separators = u"\\:";

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u':';
}

bool IsDriveAbsolute(std::u16string_view path)
{
    return path.size() >= 2 && path[1] == u':';
}

// True when `text[i]` starts a segment: at the start, or after `\` or a drive `:`.
bool StartsSegment(const std::u16string& text, std::size_t i)
{
    return i == 0 || IsSeparator(text[i - 1]);
}

// True when the segment starting at `i` ends after `length` characters.
bool EndsSegment(const std::u16string& text, std::size_t i, std::size_t length)
{
    return i + length == text.size() || text[i + length] == u'\\';
}

// The text after the segment of `length` characters at `i` and its following `\`.
std::u16string_view After(const std::u16string& text, std::size_t i, std::size_t length)
{
    const std::size_t next = i + length + 1;
    return next >= text.size() ? std::u16string_view() : std::u16string_view(text).substr(next);
}

// `head`, one `\` and `tail`.
std::u16string Join(std::u16string_view head, std::u16string_view tail)
{
    std::u16string joined;
    joined.reserve(head.size() + 1 + tail.size());
    joined.append(head).append(1, u'\\').append(tail);
    return joined;
}

// The first `.` segment, or npos.
std::size_t FindDotSegment(const std::u16string& text)
{
    for (std::size_t i = text.find(u'.'); i != std::u16string::npos; i = text.find(u'.', i + 1))
    {
        if (StartsSegment(text, i) && EndsSegment(text, i, 1))
        {
            return i;
        }
    }
    return std::u16string::npos;
}

// Drops every `.` segment. A leading one of a relative path goes with its `\` (`.\a.h` is `a.h`).
void RemoveDotSegments(std::u16string& text)
{
    for (std::size_t i = FindDotSegment(text); i != std::u16string::npos; i = FindDotSegment(text))
    {
        const std::u16string_view after = After(text, i, 1);
        if (i == 0)
        {
            text = std::u16string(after);
            continue;
        }
        std::u16string_view before = std::u16string_view(text).substr(0, i);
        if (before.back() == u'\\')
        {
            before.remove_suffix(1);
        }
        text = Join(before, after);
    }
}

// The first `..` segment that has a segment before it to cancel, or npos. Leading `..` segments of
// a relative path have none and stay.
std::size_t FindDotDotSegment(const std::u16string& text)
{
    std::size_t from = 0;
    while (from + 2 <= text.size() && text.compare(from, 2, u"..") == 0 && EndsSegment(text, from, 2))
    {
        from += 3;
    }
    for (std::size_t i = text.find(u"..", from); i != std::u16string::npos; i = text.find(u"..", i + 1))
    {
        if (StartsSegment(text, i) && EndsSegment(text, i, 2))
        {
            return i;
        }
    }
    return std::u16string::npos;
}

// Cancels every `..` segment against the segment before it; one right after the root stays at the
// root (`c:\..\a.h` is `c:\a.h`), and cancelling the first segment of a relative path leaves a
// relative path (`a\..\x` is `x`).
void CollapseDotDotSegments(std::u16string& text)
{
    for (std::size_t i = FindDotDotSegment(text); i != std::u16string::npos; i = FindDotDotSegment(text))
    {
        const std::u16string after(After(text, i, 2));
        std::u16string_view before = std::u16string_view(text).substr(0, i);
        if (!before.empty() && before.back() == u'\\')
        {
            before.remove_suffix(1);
        }
        if (before.empty() || before.back() == u':')
        {
            text = Join(before, after);
            continue;
        }
        const std::size_t previous = before.find_last_of(Separators);
        if (previous == std::u16string_view::npos)
        {
            text = after;
        }
        else if (before[previous] == u':')
        {
            text = Join(before.substr(0, previous + 1), after);
        }
        else
        {
            text = Join(before.substr(0, previous), after);
        }
    }
}

} // namespace

FileName::FileName(std::u16string_view path)
{
    const std::size_t last = path.find_last_of(Separators);
    assign(last == std::u16string_view::npos ? path : path.substr(last + 1));
}

ParentDirectory::ParentDirectory(std::u16string_view path)
{
    const std::size_t last = path.find_last_of(Separators);
    if (last == std::u16string_view::npos)
    {
        assign(path);
    }
    else
    {
        assign(path.substr(0, path[last] == u':' ? last + 1 : last));
    }
}

CombinedFilePath::CombinedFilePath(std::u16string_view directory, std::u16string_view path)
{
    if (IsDriveAbsolute(path))
    {
        assign(path);
    }
    else if (!path.empty() && path.front() == u'\\')
    {
        if (IsDriveAbsolute(directory))
        {
            assign(directory.substr(0, 2));
        }
        append(path);
    }
    else
    {
        assign(directory);
        if (!empty() && back() != u'\\')
        {
            push_back(u'\\');
        }
        append(path);
    }
    RemoveDotSegments(*this);
    CollapseDotDotSegments(*this);
}

CurrentDirectory::CurrentDirectory() : std::u16string(Platform::CurrentDirectory())
{
    while (!empty() && back() == u'\0')
    {
        pop_back();
    }
}

PerformanceTimer::PerformanceTimer()
    : mStart(Platform::PerformanceCounter()), mFrequency(Platform::PerformanceFrequency())
{
}

double PerformanceTimer::GetSeconds() const
{
    const std::int64_t elapsed = Platform::PerformanceCounter() - mStart;
    if (mFrequency <= 0 || elapsed <= 0)
    {
        return 0.0;
    }
    return static_cast<double>(elapsed) / static_cast<double>(mFrequency);
}

} // namespace General
