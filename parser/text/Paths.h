// Path value types and the stopwatch. Each path type is the wide string computed once in its
// constructor, so it can be passed wherever a string is expected. Paths are backslash paths that may
// start with a drive (`X:`); only CurrentDirectory asks the system anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace General
{

// The text after the last `\` or `:` of a path; the whole path when it has neither.
class FileName : public std::u16string
{
public:
    explicit FileName(std::u16string_view path);
};

// The directory part of a path: the text before the last `\`, or up to and including the last `:`
// when that comes later; the whole path when it has neither.
class ParentDirectory : public std::u16string
{
public:
    explicit ParentDirectory(std::u16string_view path);
};

// `path` joined to `directory` (unless it is drive-absolute or rooted) with `.` and `..` segments
// removed. Leading `..` segments of a relative result stay; a relative result stays relative.
class CombinedFilePath : public std::u16string
{
public:
    CombinedFilePath(std::u16string_view directory, std::u16string_view path);
};

// The process's current directory, as a backslash path.
class CurrentDirectory : public std::u16string
{
public:
    CurrentDirectory();
};

// Seconds since construction, on the system's high-resolution counter.
class PerformanceTimer
{
public:
    PerformanceTimer();

    // Seconds elapsed since construction; never negative.
    double GetSeconds() const;

private:
    std::int64_t mStart;
    std::int64_t mFrequency;
};

} // namespace General
