// Host file access for backslash paths: mapping, case-insensitive resolution, whole-file reads.
#include "parser/platform/Files.h"

#include "parser/platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace
{

// Lowers the bytes A-Z only, so the bytes of a multi-byte UTF-8 character pass through unchanged.
// Listing keys and looked-up names both go through here and must keep doing so, or they would stop
// matching.
std::string LowerAscii(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return out;
}

// Follows symbolic links, so a link whose target is gone counts as absent, as does a path for
// which stat fails for another reason.
bool HostExists(const std::string& hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0;
}

// An empty directory stands for the current one and leaves the name relative; the root `/` gets no
// second slash.
std::string Join(const std::string& directory, const std::string& name)
{
    if (directory.empty())
    {
        return name;
    }
    if (directory.back() == '/')
    {
        return directory + name;
    }
    return directory + "/" + name;
}

// Closes a descriptor on every path out of a read.
struct Descriptor
{
    // Negative when the open failed; the destructor then has nothing to close.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
};

// The system's words for `error` (ENOSPC: "No space left on device").
std::string SystemReason(int error)
{
    return std::strerror(error);
}

} // namespace

std::string ToHostPath(std::u16string_view path)
{
    // A drive (`c:`) has no meaning on the host: `c:\a` is `/a`, and `c:a` is `a`.
    if (path.size() >= 2 && path[1] == u':')
    {
        path.remove_prefix(2);
    }
    std::string host = Utf16ToUtf8(path);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

std::u16string FromHostPath(std::string_view hostPath)
{
    std::u16string path = Utf8ToUtf16(hostPath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

std::u16string CurrentDirectory()
{
    std::vector<char> buffer(256);
    // A path too long for the buffer fails with ERANGE and is tried again at twice the size (256,
    // 512, ...); another error ends the search with an empty path.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
        {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return FromHostPath(buffer.data());
}

// Reads a directory on its first use and answers from the map afterwards. A directory that cannot
// be opened is remembered as an empty listing. The returned reference survives later insertions,
// because an unordered_map does not move its elements when it grows.
const PathResolver::Listing& PathResolver::ListDirectory(const std::string& directory)
{
    const auto found = mListings.find(directory);
    if (found != mListings.end())
    {
        return found->second;
    }
    std::vector<std::string> names;
    if (DIR* handle = ::opendir(directory.empty() ? "." : directory.c_str()))
    {
        while (const dirent* entry = ::readdir(handle))
        {
            names.emplace_back(entry->d_name);
        }
        ::closedir(handle);
    }
    // Sorted, so that of names differing only in case the same one wins on every run.
    std::sort(names.begin(), names.end());
    Listing listing;
    for (const std::string& name : names)
    {
        // emplace keeps the entry already there: with `Foo.h` and `foo.h` both present, `Foo.h`
        // sorts first and the key `foo.h` leads to it.
        listing.emplace(LowerAscii(name), name);
    }
    return mListings.emplace(directory, std::move(listing)).first->second;
}

std::optional<std::string> PathResolver::Resolve(std::u16string_view path)
{
    const std::string host = ToHostPath(path);
    if (host.empty())
    {
        return std::nullopt;
    }
    if (HostExists(host))
    {
        return host;
    }
    // The part of the path settled so far: `/` for an absolute path, empty for one relative to the
    // current directory.
    std::string resolved = host.front() == '/' ? "/" : "";
    std::size_t start = 0;
    // For `a/b` (size 3), start goes 0, 2, 4 and the loop ends after `b`. A trailing slash leaves
    // start equal to the size, which yields an empty component that is skipped like a doubled
    // slash.
    while (start <= host.size())
    {
        std::size_t slash = host.find('/', start);
        if (slash == std::string::npos)
        {
            slash = host.size();
        }
        const std::string component = host.substr(start, slash - start);
        start = slash + 1;
        if (component.empty())
        {
            continue;
        }
        std::string candidate = Join(resolved, component);
        // An exact name wins over a match by case, and the directory is listed only when the exact
        // name is missing. `.` and `..` have no case to ignore and are taken as written.
        if (component != "." && component != ".." && !HostExists(candidate))
        {
            const Listing& listing = ListDirectory(resolved);
            const auto match = listing.find(LowerAscii(component));
            if (match == listing.end())
            {
                return std::nullopt;
            }
            candidate = Join(resolved, match->second);
        }
        resolved = std::move(candidate);
    }
    return resolved;
}

bool PathResolver::Exists(std::u16string_view path)
{
    return Resolve(path).has_value();
}

std::optional<std::string> PathResolver::ReadFile(std::u16string_view path)
{
    const std::optional<std::string> host = Resolve(path);
    if (!host)
    {
        return std::nullopt;
    }
    std::size_t size = 0;
    const Descriptor file{OpenRegularFile(*host, size)};
    if (file.fd < 0)
    {
        return std::nullopt;
    }
    // Read straight into the result, at most one chunk per call. The size is the one fstat gave;
    // a file that grew meanwhile is taken whole through a small staging buffer.
    std::string bytes(size, '\0');
    std::size_t filled = 0;
    char extra[4096];
    for (;;)
    {
        // While the announced size is not yet filled, reads go straight into the result; after
        // that they go to the staging buffer. Each append there grows the result by exactly what
        // is added to `filled`, so the two stay equal and reading stays in staging mode until the
        // end of the file.
        const bool inPlace = filled < bytes.size();
        char* target = inPlace ? bytes.data() + filled : extra;
        const std::size_t wanted = inPlace ? std::min(ReadChunkSize, bytes.size() - filled) : sizeof extra;
        const ssize_t count = ::read(file.fd, target, wanted);
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0)
        {
            // Cuts off the zero bytes left over when the file turned out shorter than its
            // announced size.
            bytes.resize(filled);
            return bytes;
        }
        if (!inPlace)
        {
            bytes.append(extra, static_cast<std::size_t>(count));
        }
        filled += static_cast<std::size_t>(count);
    }
}

std::string PathResolver::PathForWriting(std::u16string_view path)
{
    // The separator stays with the directory part: `c:\out\a.txt` splits into `c:\out\` and
    // `a.txt`. For `c:a.txt` the directory part `c:` becomes an empty host path, which does not
    // resolve, so the result is plain `a.txt`.
    const std::size_t separator = path.find_last_of(u"\\:");
    if (separator == std::u16string_view::npos)
    {
        const std::optional<std::string> existing = Resolve(path);
        return existing ? *existing : ToHostPath(path);
    }
    std::u16string_view directory = path.substr(0, separator + 1);
    const std::u16string_view name = path.substr(separator + 1);
    std::optional<std::string> hostDirectory = Resolve(directory);
    if (!hostDirectory)
    {
        return ToHostPath(path);
    }
    const Listing& listing = ListDirectory(*hostDirectory);
    const std::string hostName = ToHostPath(name);
    const auto match = listing.find(LowerAscii(hostName));
    return Join(*hostDirectory, match != listing.end() ? match->second : hostName);
}

bool FileExists(std::u16string_view path)
{
    return PathResolver().Exists(path);
}

int OpenRegularFile(const std::string& hostPath, std::size_t& size)
{
    // Opening a named pipe for reading blocks until something writes to it; without waiting, the
    // open succeeds and the descriptor shows what it is. On a regular file the flag changes
    // nothing. A terminal never becomes the controlling one.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        return -1;
    }
    struct stat info;
    // Checks the open descriptor rather than the path, so the answer concerns the very file that
    // will be read, even if the path is replaced meanwhile. `size` is set only on success.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(info.st_size);
    return fd;
}

std::string ReadProblem(const std::string& hostPath)
{
    struct stat info;
    if (::stat(hostPath.c_str(), &info) != 0)
    {
        // A missing file or directory component is no problem to report here, hence the empty
        // string.
        return errno == ENOENT || errno == ENOTDIR ? std::string() : "cannot read: " + SystemReason(errno);
    }
    if (S_ISDIR(info.st_mode))
    {
        return "is a directory";
    }
    if (!S_ISREG(info.st_mode))
    {
        return "is not a regular file";
    }
    const Descriptor file{::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    char byte;
    // Reading one byte brings out errors that opening alone does not show. An empty file gives 0,
    // which is not a failure.
    if (file.fd < 0 || ::read(file.fd, &byte, 1) < 0)
    {
        return "cannot read: " + SystemReason(errno);
    }
    return {};
}

WriteOutcome WriteWholeFile(const std::string& hostPath, const std::function<void(std::ostream&)>& write)
{
    struct stat info;
    const bool exists = ::stat(hostPath.c_str(), &info) == 0;
    // Renaming a temporary over a device would replace the device itself, so such a target is
    // opened and written directly.
    if (exists && !S_ISREG(info.st_mode))
    {
        // Cleared so that a stale value from an earlier call is not reported; if it is still 0
        // after a failure, EIO stands in.
        errno = 0;
        std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            return {false, SystemReason(errno != 0 ? errno : EIO)};
        }
        write(out);
        out.close();
        return {true, out ? std::string() : SystemReason(errno != 0 ? errno : EIO)};
    }
    std::string target = hostPath;
    if (exists)
    {
        // Follows links to the real file, since a rename onto the link would replace the link and
        // leave its target untouched.
        if (char* real = ::realpath(hostPath.c_str(), nullptr))
        {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    // `/out/a.h` gives `/out/.a.h.XXXXXX`. Being in the target's directory keeps the later rename
    // within one file system; mkostemp overwrites the X's in this string with the name it chose.
    std::string temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                            target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const Descriptor reserved{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (reserved.fd < 0)
    {
        return {false, SystemReason(errno)};
    }
    // mkostemp creates the file readable and writable by its owner only, so the mode has to be set
    // explicitly.
    if (exists)
    {
        ::fchmod(reserved.fd, info.st_mode & 07777);
    }
    else
    {
        // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(reserved.fd, 0666 & ~mask);
    }
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out)
    {
        write(out);
        // Closing flushes the last buffered text, so a full disk may show only here; the stream
        // must be tested after this and before the rename.
        out.close();
    }
    int error = 0;
    if (!out)
    {
        // A stream that failed without a system error still lost the text.
        error = errno != 0 ? errno : EIO;
    }
    else if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        error = errno;
    }
    // The reason was saved in `error` beforehand because unlink may change errno.
    if (error != 0)
    {
        ::unlink(temporary.c_str());
        return {true, SystemReason(error)};
    }
    return {true, {}};
}

std::optional<std::string> ReadFileBytes(std::u16string_view path)
{
    return PathResolver().ReadFile(path);
}

} // namespace Platform
