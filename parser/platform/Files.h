// Files and paths. Inside the parser a path is a Windows-style backslash path; this layer maps it
// to the host's path (separators turned round, a drive letter dropped) and, because the headers
// were written for a case-insensitive file system, resolves a path that does not exist as written
// component by component, ignoring ASCII letter case.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Platform
{

// `\usr\include\x.h` -> `/usr/include/x.h`; `c:\a\b.h` -> `/a/b.h`; relative paths stay relative.
std::string ToHostPath(std::u16string_view path);

// `/usr/include/x.h` -> `\usr\include\x.h`.
std::u16string FromHostPath(std::string_view hostPath);

// The process's current directory as a backslash path.
std::u16string CurrentDirectory();

// Resolves backslash paths against the host file system. Directory listings read for the
// case-insensitive search are kept for the resolver's lifetime, so one resolver serves one run.
class PathResolver
{
public:
    // The host path of an existing file or directory: the exact path when it exists, else the
    // first entry of each directory whose name matches the component ignoring ASCII case.
    std::optional<std::string> Resolve(std::u16string_view path);

    // True when the path names an existing file or directory.
    bool Exists(std::u16string_view path);

    // Reads a regular file whole, in chunks of at most 1 MiB. Empty when it cannot be opened,
    // sized or read, or is not a regular file (a named pipe is never waited on).
    std::optional<std::string> ReadFile(std::u16string_view path);

    // The host path to create a file at: existing directory components resolved as above, the
    // file name matched to an existing file ignoring case, else kept as written.
    std::string PathForWriting(std::u16string_view path);

private:
    using Listing = std::unordered_map<std::string, std::string>; // lowercased name -> name

    const Listing& ListDirectory(const std::string& directory);

    std::unordered_map<std::string, Listing> mListings;
};

// One-shot forms over a fresh resolver.
bool FileExists(std::u16string_view path);
std::optional<std::string> ReadFileBytes(std::u16string_view path);

// Opens the host file `hostPath` for reading when it is a regular file, without waiting: a named
// pipe, a device or a directory gives -1, like a path that cannot be opened. The caller owns the
// descriptor; `size` receives the file's size.
int OpenRegularFile(const std::string& hostPath, std::size_t& size);

// Why the host file `hostPath` cannot be read as a header: "is a directory", "is not a regular
// file", or "cannot read: " and the system's reason. Empty when nothing is there, and when it reads.
// Never waits on a named pipe.
std::string ReadProblem(const std::string& hostPath);

// What became of WriteWholeFile.
struct WriteOutcome
{
    // The file (or its temporary) could be made; when not, nothing was written and `write` not called.
    bool opened = false;
    // The system's reason ("No space left on device") when the file could not be made or written;
    // empty on success.
    std::string problem;
};

// Writes the host file `hostPath` whole or not at all: `write` fills a stream over a new temporary
// file beside it (beside the file a link names), which takes the file's place only once all of it is
// written, with the mode of the file it replaces. A path that names something other than a regular
// file (a device) is written in place. On failure the file is as it was and no temporary is left.
WriteOutcome WriteWholeFile(const std::string& hostPath, const std::function<void(std::ostream&)>& write);

// Largest piece read at once.
inline constexpr std::size_t ReadChunkSize = 1024 * 1024;

} // namespace Platform
