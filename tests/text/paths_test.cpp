// Path splitting and joining, the current directory and the stopwatch.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Checks the path functions as plain text operations, each through a table of inputs and expected
// results, then the current directory and the timer. The tables need no files on disk. Paths are
// UTF-16 and are converted to UTF-8 for the failure messages.
std::string Narrow(const std::u16string& text)
{
    return Platform::Utf16ToUtf8(text);
}

} // namespace

TEST(FileName, PartAfterLastSeparator)
{
    // Both `\` and `:` separate, and the last of either counts, so `\x\y:z` gives `z`. A path that
    // ends in a separator has an empty name.
    const struct
    {
        std::u16string path;
        std::u16string name;
    } cases[] = {
        {u"c:\\a\\b.h", u"b.h"}, {u"c:b.h", u"b.h"}, {u"a.h", u"a.h"},
        {u"c:\\a\\", u""},       {u"", u""},         {u"\\x\\y:z", u"z"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(General::FileName(c.path), c.name) << Narrow(c.path);
    }
}

TEST(ParentDirectory, PartBeforeLastSeparator)
{
    // A backslash is dropped but a colon stays with its drive, so `c:x.h` gives `c:`. A path
    // without a separator comes back whole, not empty.
    const struct
    {
        std::u16string path;
        std::u16string directory;
    } cases[] = {
        {u"c:\\a\\b.h", u"c:\\a"}, {u"c:x.h", u"c:"}, {u"a.h", u"a.h"}, {u"\\a.h", u""}, {u"a\\b\\", u"a\\b"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(General::ParentDirectory(c.path), c.directory) << Narrow(c.path);
    }
}

TEST(CombinedFilePath, JoinsAndNormalises)
{
    // A path that starts with `\` keeps just the drive of the directory, and one with a drive
    // replaces it. At a root a surplus `..` is dropped; in a relative result it stays: in `a\b`
    // with `..\..\..\x` two of them cancel `b` and `a` and the third remains.
    const struct
    {
        std::u16string directory;
        std::u16string path;
        std::u16string combined;
    } cases[] = {
        {u"c:\\proj", u"inc\\a.h", u"c:\\proj\\inc\\a.h"},
        {u"c:\\proj\\", u".\\a.h", u"c:\\proj\\a.h"},
        {u"c:\\proj\\sub", u"..\\a.h", u"c:\\proj\\a.h"},
        {u"c:\\proj", u"\\a.h", u"c:\\a.h"},
        {u"c:\\proj", u"d:\\x\\a.h", u"d:\\x\\a.h"},
        {u"c:\\", u"..\\a.h", u"c:\\a.h"},
        {u"c:\\a\\b", u"..\\..\\x.h", u"c:\\x.h"},
        {u"c:\\a\\b", u"..\\..\\..\\x.h", u"c:\\x.h"},
        {u"c:\\a", u".\\.\\b\\.\\c.h", u"c:\\a\\b\\c.h"},
        {u"c:\\a", u"b\\..\\c\\..\\d.h", u"c:\\a\\d.h"},
        {u"\\usr\\include", u"..\\x.h", u"\\usr\\x.h"},
        {u"\\usr", u"..\\..\\x.h", u"\\x.h"},
        {u"proj", u"\\a.h", u"\\a.h"},
        {u"c:\\proj", u"", u"c:\\proj\\"},
        // Dots inside names are not segments.
        {u"c:\\a.b", u"x..h", u"c:\\a.b\\x..h"},
        {u"c:\\a", u"..b\\.c\\x", u"c:\\a\\..b\\.c\\x"},
        // Relative results stay relative; leading `..` segments remain.
        {u"", u"inc\\a.h", u"inc\\a.h"},
        {u"", u".\\a.h", u"a.h"},
        {u"a", u"..\\x", u"x"},
        {u"", u"a\\..\\x", u"x"},
        {u"", u"..\\..\\x", u"..\\..\\x"},
        {u"..", u"a\\..\\..\\x", u"..\\..\\x"},
        {u"a\\b", u"..\\..\\..\\x", u"..\\x"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(General::CombinedFilePath(c.directory, c.path), c.combined)
            << Narrow(c.directory) << " + " << Narrow(c.path);
    }
}

TEST(CurrentDirectory, IsTheProcessDirectoryWithoutNul)
{
    const General::CurrentDirectory directory;
    EXPECT_FALSE(directory.empty());
    // A terminator counted into the length would show up as the last character.
    EXPECT_NE(directory.back(), u'\0');
    EXPECT_EQ(directory, Platform::CurrentDirectory());
}

TEST(PerformanceTimer, StartsNearZero)
{
    const General::PerformanceTimer timer;
    const double first = timer.GetSeconds();
    EXPECT_GE(first, 0.0);
    // A generous limit, so that a slow machine does not fail the test.
    EXPECT_LT(first, 60.0);
    EXPECT_GE(timer.GetSeconds(), first);
}
