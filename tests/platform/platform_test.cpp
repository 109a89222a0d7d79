// The platform layer: encodings, character classes, number conversion, paths and files, and
// named pipes and devices, which are no files to read.
#include "parser/platform/CharClass.h"
#include "parser/platform/FileMapping.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/platform/Timer.h"
#include "tests/support/TemporaryDirectory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Checks the platform layer from the bottom up. The first tests pass literals to conversions that
// need no disk and compare the results. The `TemporaryTree` tests then build a small directory of
// headers and reach it through backslash paths, often spelled in another letter case, while the
// expected host path or a direct system call shows what really stands on disk. Pipes and devices
// get their own tests because opening or reading them could block or go on without end, so the
// pipe calls run under a watchdog thread. Writing is checked last, including what remains after a
// failed write.
TEST(Windows1252, EveryByteRoundTrips)
{
    std::string bytes;
    // The counter is an int because a one-byte counter could not hold 256, and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
    {
        bytes.push_back(static_cast<char>(b));
    }
    const std::u16string wide = Platform::AnsiToWide(bytes);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(Platform::WideToAnsi(wide), bytes);
}

TEST(Windows1252, MapsTheHighControlRangeAsWindowsDoes)
{
    // 0x80, 0x8A and 0x9F map to characters far from their byte values, while 0x81, which has no
    // character in the code page, keeps its number so that it can be turned back.
    const std::u16string wide = Platform::AnsiToWide("\x80\x81\x8A\x9F\xA0\xE9");
    EXPECT_EQ(wide, (std::u16string{0x20AC, 0x0081, 0x0160, 0x0178, 0x00A0, 0x00E9}));
    // U+4E2D has no byte in Windows-1252 and becomes a question mark; its neighbours still
    // convert.
    EXPECT_EQ(Platform::WideToAnsi(u"\u20AC\u4E2D\u0178"), "\x80?\x9F");
}

TEST(Utf16Le, IgnoresAnOddLastByte)
{
    // The explicit length matters: built from the literal alone, the string would end at the first
    // zero byte. The low byte comes first, so 3A 4E reads as U+4E3A.
    EXPECT_EQ(Platform::Utf16LeToWide(std::string("a\0\x3A\x4E", 4)), u"a\u4E3A");
    EXPECT_EQ(Platform::Utf16LeToWide(std::string("a\0b", 3)), u"a");
    EXPECT_EQ(Platform::Utf16LeToWide(""), u"");
}

TEST(Utf8, ConvertsBothWaysAndReplacesMalformedInput)
{
    // The last character takes two UTF-16 units and four UTF-8 bytes, so the round trip also
    // covers surrogate pairs.
    const std::u16string text = u"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(Platform::Utf8ToUtf16(Platform::Utf16ToUtf8(text)), text);
    EXPECT_EQ(Platform::Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(Platform::Utf8ToUtf16("\xC3"), u"\uFFFD");           // truncated sequence
    EXPECT_EQ(Platform::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong form
    // ED A0 80 would encode the surrogate 0xD800, which UTF-8 forbids. Each of its three bytes
    // gives a replacement character of its own, and reading resumes at `x`.
    EXPECT_EQ(Platform::Utf8ToUtf16("\xED\xA0\x80x"), u"\uFFFD\uFFFD\uFFFDx");
    // A surrogate without its partner cannot be encoded, so it is written as U+FFFD, the bytes EF
    // BF BD.
    EXPECT_EQ(Platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CharClass, PunctuationIsAFixedAsciiAndLatin1Table)
{
    struct Case
    {
        char16_t c;
        bool punct;
    };
    // The multiplication and division signs 0xD7 and 0xF7 sit among the accented letters yet count
    // as punctuation. The quotation mark 0x2018 lies beyond Latin-1 and does not.
    const Case cases[] = {{u'_', true},  {u'$', true},  {u'(', true},  {u'~', true},    {u'a', false},
                          {u'0', false}, {u' ', false}, {0xA7, true},  {0xBF, true},    {0xAA, false},
                          {0xD7, true},  {0xF7, true},  {0xE9, false}, {0x2018, false}, {0x4E2D, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Platform::IsWidePunct(c.c), c.punct) << int(c.c);
    }
    EXPECT_TRUE(Platform::IsWideAlpha(0xE9));
    EXPECT_FALSE(Platform::IsWideAlpha(0xD7));
}

TEST(NumberConversion, FollowsThe32BitCLibrary)
{
    struct Case
    {
        std::u16string text;
        int base;
        std::int32_t value;
        // Counted from the start of the text, so skipped blanks, the sign and a `0x` prefix are
        // included: `  -45x` gives 5.
        std::size_t consumed;
    };
    // Values out of range stop at the nearest limit, but their digits are still consumed:
    // `2147483648` gives INT32_MAX and 10. A `0x` without digits after it is just the number 0, so
    // the scan stops at the `x`. With no digits at all nothing is consumed, not even the sign.
    const Case cases[] = {
        {u"123", 10, 123, 3},
        {u"  -45x", 10, -45, 5},
        {u"2147483647", 10, INT32_MAX, 10},
        {u"2147483648", 10, INT32_MAX, 10},
        {u"-2147483648", 10, INT32_MIN, 11},
        {u"-99999999999999999999", 10, INT32_MIN, 21},
        {u"10UL", 10, 10, 2},
        {u"0x1F", 16, 31, 4},
        {u"1f", 16, 31, 2},
        {u"0x", 16, 0, 1},
        {u"017", 8, 15, 3},
        {u"", 10, 0, 0},
        {u"-", 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        const char16_t* stop = nullptr;
        const char16_t* begin = c.text.data();
        EXPECT_EQ(Platform::WideStrToL(begin, begin + c.text.size(), &stop, c.base), c.value)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(static_cast<std::size_t>(stop - begin), c.consumed)
            << std::string(c.text.begin(), c.text.end());
    }
    const std::u16string big = u"4294967296";
    // 4294967296 is one more than 32 bits hold; the result is the largest value, not the 0 that
    // wrapping would give.
    EXPECT_EQ(Platform::WideStrToUL(big.data(), big.data() + big.size(), nullptr, 10), UINT32_MAX);
    const std::u16string max = u"FFFFFFFF";
    EXPECT_EQ(Platform::WideStrToUL(max.data(), max.data() + max.size(), nullptr, 16), UINT32_MAX);
    const std::u16string minusOne = u"-1";
    // A minus sign is accepted for the unsigned conversion too, and the value is negated modulo
    // 2^32, so -1 becomes UINT32_MAX.
    EXPECT_EQ(Platform::WideStrToUL(minusOne.data(), minusOne.data() + 2, nullptr, 10), UINT32_MAX);
    // The limit bounds the scan even when digits follow it.
    EXPECT_EQ(Platform::WideStrToL(max.data(), max.data() + 2, nullptr, 16), 255);
}

TEST(HostPaths, MapSeparatorsAndDropTheDrive)
{
    EXPECT_EQ(Platform::ToHostPath(u"\\usr\\include\\x.h"), "/usr/include/x.h");
    // The drive is lost for good: the conversion back from a host path, below, yields no drive
    // letter.
    EXPECT_EQ(Platform::ToHostPath(u"c:\\a\\b.h"), "/a/b.h");
    EXPECT_EQ(Platform::ToHostPath(u"inc\\b.h"), "inc/b.h");
    EXPECT_EQ(Platform::FromHostPath("/usr/include/x.h"), u"\\usr\\include\\x.h");
    // Host names are read as UTF-8, so the two bytes C3 A9 become the single unit U+00E9.
    EXPECT_EQ(Platform::FromHostPath("/tmp/\xC3\xA9.h"), u"\\tmp\\\u00E9.h");
}

// Headers of a Windows tree, with names that differ only in case.
class TemporaryTree : public ::testing::Test
{
protected:
    TemporaryTree()
    {
        mDirectory.Write("Include/WinDef.h", "typedef unsigned long DWORD;\n");
        mDirectory.Write("Include/Shared/Guid.H", "guid");
        mDirectory.Write("Include/same.h", "lower");
        // This needs a file system that tells case apart; otherwise the write would replace
        // `same.h` and the test of exact names could not hold.
        mDirectory.Write("Include/SAME.h", "upper");
        mDirectory.Write("Include/empty.h", "");
    }

    // The spelling handed to the code under test; `Host` gives the same file as the system knows
    // it, for expected values and direct system calls.
    std::u16string Windows(const std::string& relative) const { return mDirectory.Path(relative); }
    std::string Host(const std::string& relative) const { return mDirectory.HostPath(relative).string(); }

    const VantrelTest::TemporaryDirectory mDirectory{"vantrel-platform"};
};

TEST_F(TemporaryTree, LowercasedPathsOpenTheRealFile)
{
    Platform::PathResolver resolver;
    // Lowercasing covers the whole path, the temporary directory's own part included, so each
    // component may need matching without regard to case.
    const std::u16string lowered = Platform::AsciiLower(Windows("Include/WinDef.h"));
    // An ASSERT, since the lines below dereference their optional results without testing them.
    ASSERT_TRUE(resolver.Exists(lowered));
    EXPECT_EQ(*resolver.Resolve(lowered), Host("Include/WinDef.h"));
    EXPECT_EQ(*resolver.ReadFile(lowered), "typedef unsigned long DWORD;\n");
    EXPECT_EQ(*resolver.ReadFile(Platform::AsciiLower(Windows("Include/Shared/Guid.H"))), "guid");
}

TEST_F(TemporaryTree, ExactNamesWinOverCaseInsensitiveMatches)
{
    Platform::PathResolver resolver;
    EXPECT_EQ(*resolver.ReadFile(Windows("Include/SAME.h")), "upper");
    EXPECT_EQ(*resolver.ReadFile(Windows("Include/same.h")), "lower");
}

TEST_F(TemporaryTree, MissingFilesAndDirectories)
{
    Platform::PathResolver resolver;
    EXPECT_FALSE(resolver.Exists(Windows("Include/nothere.h")));
    EXPECT_FALSE(resolver.Exists(Windows("nothere/windef.h")));
    EXPECT_FALSE(resolver.ReadFile(Windows("Include/nothere.h")).has_value());
    // A directory exists, but is no file to read.
    EXPECT_TRUE(resolver.Exists(Windows("include")));
    EXPECT_FALSE(resolver.ReadFile(Windows("include")).has_value());
    // An empty file yields a value with no bytes in it, which keeps it apart from a file that
    // cannot be read.
    EXPECT_EQ(*resolver.ReadFile(Windows("Include/empty.h")), "");
}

TEST_F(TemporaryTree, FilesReadInChunksArriveWhole)
{
    // Two full chunks and 17 bytes more end the file on a partial chunk. The `y` is the first byte
    // of the second chunk, so chunks lost or joined in the wrong order change the result.
    std::string big(Platform::ReadChunkSize * 2 + 17, 'x');
    big[Platform::ReadChunkSize] = 'y';
    mDirectory.Write("big.h", big);
    EXPECT_EQ(*Platform::ReadFileBytes(Windows("BIG.H")), big);
}

TEST_F(TemporaryTree, PathsForWritingReuseExistingComponents)
{
    Platform::PathResolver resolver;
    // The new file has no real name to find, so its last component stays as given, while the
    // existing directory gets back its true case.
    EXPECT_EQ(resolver.PathForWriting(Platform::AsciiLower(Windows("Include/new.txt"))),
              Host("Include/new.txt"));
    EXPECT_EQ(resolver.PathForWriting(Platform::AsciiLower(Windows("Include/WinDef.h"))),
              Host("Include/WinDef.h"));
}

TEST_F(TemporaryTree, MappedViewsOfFiles)
{
    const auto file = Platform::ReadOnlyFile::Open(Platform::AsciiLower(Windows("Include/WinDef.h")));
    ASSERT_TRUE(file.has_value());
    const auto mapping = Platform::FileMapping::Create(*file);
    ASSERT_TRUE(mapping.has_value());
    const auto view = Platform::MappedView::Map(*mapping);
    ASSERT_TRUE(view.has_value());
    // The size bounds the string because a mapped file has no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->Data()), view->Size()),
              "typedef unsigned long DWORD;\n");

    EXPECT_FALSE(Platform::ReadOnlyFile::Open(Windows("Include")).has_value());
    const auto empty = Platform::ReadOnlyFile::Open(Windows("Include/empty.h"));
    ASSERT_TRUE(empty.has_value());
    // An empty file opens but cannot be mapped, so callers have to treat it as a case of its own.
    EXPECT_FALSE(Platform::FileMapping::Create(*empty).has_value());
}

// Runs `open` on the named pipe `fifo`, which nothing writes to. Should it wait for a writer, a
// watchdog opens the write end after a few seconds to let it go on, and the test fails.
template <typename Open> void ExpectNoWait(const std::string& fifo, Open open)
{
    // Shared between the two threads: the caller sets `returned`, the watchdog sets `released`.
    std::atomic<bool> returned = false;
    std::atomic<bool> released = false;
    std::thread watchdog(
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Polling in short steps lets the watchdog finish soon after a call that does not
            // block, instead of sitting out the deadline.
            while (!returned && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (!returned)
            {
                released = true;
                // Opening the write end wakes a reader blocked in its open. O_NONBLOCK keeps the
                // watchdog from blocking in turn: with no reader present the call fails at once.
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                {
                    ::close(writer);
                }
            }
        });
    open();
    returned = true;
    // The thread uses this function's locals by reference, so it must end before they do, and
    // `released` is final only after the join.
    watchdog.join();
    EXPECT_FALSE(released) << "opening the named pipe waited for a writer";
}

// A named pipe exists, but is no file to read or map: opening it must not wait for a writer.
TEST_F(TemporaryTree, NamedPipesAreNoFiles)
{
    const std::string fifo = Host("Include/fifo.h");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Platform::PathResolver resolver;
    EXPECT_TRUE(resolver.Exists(Windows("Include/fifo.h")));
    // The other letter case leads the lookup through the directory's entries, which must not open
    // the pipe either.
    ExpectNoWait(fifo, [&] { EXPECT_FALSE(resolver.ReadFile(Windows("Include/FIFO.H")).has_value()); });
    ExpectNoWait(fifo,
                 [&] { EXPECT_FALSE(Platform::ReadOnlyFile::Open(Windows("Include/fifo.h")).has_value()); });
    std::size_t size = 0;
    ExpectNoWait(fifo, [&] { EXPECT_EQ(Platform::OpenRegularFile(fifo, size), -1); });
}

TEST_F(TemporaryTree, DevicesAreNoFiles)
{
    std::size_t size = 0;
    EXPECT_EQ(Platform::OpenRegularFile("/dev/null", size), -1);
    // Read as a file, `/dev/null` would look empty and `/dev/zero` would never end, so both must
    // be refused by their type.
    EXPECT_FALSE(Platform::ReadFileBytes(u"\\dev\\null").has_value());
    EXPECT_FALSE(Platform::ReadOnlyFile::Open(u"\\dev\\zero").has_value());
    // On success the caller owns the descriptor and has to close it; `size` receives the file's
    // length, here 28 characters and a newline.
    const int fd = Platform::OpenRegularFile(Host("Include/WinDef.h"), size);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(size, 29u);
}

TEST_F(TemporaryTree, ReadProblemsSayWhatStandsThere)
{
    EXPECT_EQ(Platform::ReadProblem(Host("Include/WinDef.h")), "");
    EXPECT_EQ(Platform::ReadProblem(Host("Include/empty.h")), "");
    // A missing file is not reported here, nor is a path that runs through a regular file as on
    // the next line; both give the empty text.
    EXPECT_EQ(Platform::ReadProblem(Host("Include/none.h")), "");
    EXPECT_EQ(Platform::ReadProblem(Host("Include/WinDef.h/x")), "");
    EXPECT_EQ(Platform::ReadProblem(Host("Include")), "is a directory");
    EXPECT_EQ(Platform::ReadProblem("/dev/zero"), "is not a regular file");
    // This entry passes for a regular file and opens, but reading at address 0 fails, so the
    // problem shows only when a read is tried.
    EXPECT_EQ(Platform::ReadProblem("/proc/self/mem"), "cannot read: Input/output error");
    const std::string fifo = Host("Include/fifo.h");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectNoWait(fifo, [&] { EXPECT_EQ(Platform::ReadProblem(fifo), "is not a regular file"); });
}

// The names in a directory, so that a leftover temporary file shows.
std::vector<std::string> Names(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
    {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TemporaryTree, WholeFilesReplaceTheirTargetOnlyWhenAllIsWritten)
{
    // The inner lambda copies the text, since it is called after the parameter of the outer one is
    // gone.
    const auto writeText = [](const std::string& text) { return [text](std::ostream& out) { out << text; }; };
    const std::string target = Host("Include/WinDef.h");
    // A mode unlike the usual default, so that a replaced file which lost its permissions would
    // show.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink("Include/WinDef.h", mDirectory.HostPath("link.h"));
    const std::vector<std::string> names = Names(Host("Include"));

    // Written through the link: the file it points to must change, and the link itself must stay a
    // link.
    Platform::WriteOutcome outcome = Platform::WriteWholeFile(Host("link.h"), writeText("new text\n"));
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(mDirectory.Read("Include/WinDef.h"), "new text\n");
    EXPECT_TRUE(fs::is_symlink(mDirectory.HostPath("link.h")));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(Host("Include")), names);

    // Past 512 bytes writes fail as on a full disk; ignored, the signal does not end the process.
    const std::string large(4096, 'x');
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*const oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit binds the whole process, so both outcomes are stored and checked only after it is
    // lifted; a failure message written to a file could run into it too.
    const Platform::WriteOutcome full = Platform::WriteWholeFile(target, writeText(large));
    const Platform::WriteOutcome fresh = Platform::WriteWholeFile(Host("Include/fresh.h"), writeText(large));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(full.opened);
    EXPECT_EQ(full.problem, "File too large");
    EXPECT_EQ(fresh.problem, "File too large");
    EXPECT_EQ(mDirectory.Read("Include/WinDef.h"), "new text\n");
    // The list from before the writes still fits, so neither `fresh.h` nor a temporary file was
    // left behind.
    EXPECT_EQ(Names(Host("Include")), names);

    // `/dev/full` opens but refuses every write, which gives an opened target with a problem; the
    // missing directory below fails before anything is opened.
    const Platform::WriteOutcome device = Platform::WriteWholeFile("/dev/full", writeText(large));
    EXPECT_TRUE(device.opened);
    EXPECT_EQ(device.problem, "No space left on device");
    const Platform::WriteOutcome nowhere = Platform::WriteWholeFile(Host("no/such/x.h"), writeText("x"));
    EXPECT_FALSE(nowhere.opened);
    EXPECT_EQ(nowhere.problem, "No such file or directory");
}

TEST(CurrentDirectory, IsTheProcessDirectoryAsABackslashPath)
{
    const std::u16string current = Platform::CurrentDirectory();
    EXPECT_EQ(Platform::ToHostPath(current), fs::current_path().string());
}

TEST(Timer, CountsForward)
{
    EXPECT_GT(Platform::PerformanceFrequency(), 0);
    const std::int64_t first = Platform::PerformanceCounter();
    // Equality is allowed because both calls may fall into the same tick.
    EXPECT_GE(Platform::PerformanceCounter(), first);
}

} // namespace
