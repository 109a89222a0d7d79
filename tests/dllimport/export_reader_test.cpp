// The export name reader over real libraries built by the test: its names against llvm-readobj's,
// the symbol order, the failures of opening and mapping, and images truncated, corrupted or
// pointing every name at one string.
#include "dllimport/pe/ExportNamesReader.h"
#include "dllimport/pe/MappedFile.h"
#include "dllimport/pe/PEExplorer.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "tests/dllimport/ExportLayout.h"
#include "tests/dllimport/ForgedImage.h"
#include "tests/dllimport/TestDlls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace
{

using PEExplorer::DllExportedFunctionNamesReader;
using PEExplorer::PEExplorerException;
using Names = std::vector<std::u16string>;
using VantrelTest::Bytes;
using VantrelTest::ExportLayout;
using VantrelTest::Get32;
using VantrelTest::Put16;
using VantrelTest::Put32;

// The bytes are those of the file on disk, so positions in them are file offsets. Each call gives
// a separate copy, which a test may patch or cut without touching the built library that other
// tests use.
Bytes ImageBytes(const std::string& path)
{
    const std::string text = VantrelTest::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

std::u16string Wide(const std::string& path)
{
    return Platform::Utf8ToUtf16(path);
}

// Export names go through AnsiToWide, as in ReferenceNames, while paths go through Utf8ToUtf16 in
// Wide.
Names WideNames(const std::vector<std::string>& names)
{
    Names wide;
    for (const std::string& name : names)
    {
        wide.push_back(Platform::AnsiToWide(name));
    }
    return wide;
}

// The list starts empty and is lost when the reader throws. Tests that check what a failed read
// leaves in the list therefore call ReadFunctionNames themselves.
Names ReadNames(const Bytes& image)
{
    Names names;
    DllExportedFunctionNamesReader::ReadFunctionNames(image, names);
    return names;
}

// The message of the PEExplorerException that reading `image` throws, or "" when it throws none.
std::string ReadError(const Bytes& image)
{
    try
    {
        // The names are dropped here, since the exception is all that counts.
        ReadNames(image);
    }
    catch (const PEExplorerException& error)
    {
        return Platform::Utf16ToUtf8(error.GetMessage());
    }
    // No expected message is empty, so a broken image that is read without complaint fails the
    // comparison in the calling test.
    return {};
}

// Every function against every name, the plain way: the order the reader must produce.
Names ReferenceNames(const Bytes& image)
{
    const ExportLayout layout(image);
    Names names;
    for (std::uint32_t i = 0; i < layout.functionCount; ++i)
    {
        // A zero address marks an unused ordinal, and names that refer to it are left out of the
        // result.
        if (Get32(image, layout.addresses + 4 * i) == 0)
        {
            continue;
        }
        // The names run in table order inside the loop over functions, so the result is ordered by
        // function first and by name index second. If names 2 and 5 both have ordinal 0, they come
        // out as 2, 5, before the names of function 1.
        for (std::uint32_t j = 0; j < layout.nameCount; ++j)
        {
            // The stored ordinal is compared as an index into the address table, without the
            // ordinal base. One at or past functionCount equals no i, so its name drops out
            // without a separate check.
            if (layout.Ordinal(image, j) == i)
            {
                // The conversion reads up to the terminating zero with no bounds check, so this
                // reference is meant for images whose name strings are intact.
                const char* name = reinterpret_cast<const char*>(image.data() + layout.NameOffset(image, j));
                names.push_back(Platform::AnsiToWide(name));
            }
        }
    }
    return names;
}

// The source is kept as a function pointer, so the static table holds no library. The source is
// asked for when a test calls it, and not during static initialization.
struct LibraryCase
{
    const char* label;
    const VantrelTest::LibrarySource& (*source)();
};

const LibraryCase LibraryCases[] = {
    {"cpp32", []() -> const VantrelTest::LibrarySource& { return VantrelTest::CppLibrary(false); }},
    {"cpp64", []() -> const VantrelTest::LibrarySource& { return VantrelTest::CppLibrary(true); }},
    {"c32", []() -> const VantrelTest::LibrarySource& { return VantrelTest::CLibrary(false); }},
    {"c64", []() -> const VantrelTest::LibrarySource& { return VantrelTest::CLibrary(true); }},
    {"sorted", []() -> const VantrelTest::LibrarySource& { return VantrelTest::SortLibrary(); }},
};

// GoogleTest finds this overload through the argument's namespace and prints the label in
// failures. Without it the struct would be shown as raw bytes.
void PrintTo(const LibraryCase& library, std::ostream* out)
{
    *out << library.label;
}

class LibraryExports : public testing::TestWithParam<LibraryCase>
{
protected:
    const std::string& Path() const { return VantrelTest::BuiltImage(GetParam().source()); }
};

// This checks the reader before any sorting. The vectors are compared element by element, so a
// right set of names in a wrong order fails too.
TEST_P(LibraryExports, TableOrderMatchesReadobj)
{
    EXPECT_EQ(ReadNames(ImageBytes(Path())), WideNames(VantrelTest::ReadobjExportNames(Path())));
}

TEST_P(LibraryExports, SortedListIsReadobjsInSymbolOrder)
{
    Names expected = WideNames(VantrelTest::ReadobjExportNames(Path()));
    // The sort is stable, so names that the predicate holds equal keep the order of the table. The
    // expected list is built from llvm-readobj's output and shares just the predicate with the
    // code under test.
    std::stable_sort(expected.begin(), expected.end(), PEExplorer::PredicateSortSymbols);
    Names names;
    PEExplorer::GetDllFunctionNames(Wide(Path()), names);
    EXPECT_EQ(names, expected);
    // Two empty lists would pass the comparison above, so this makes sure that the library gave
    // some names at all.
    EXPECT_FALSE(names.empty());
}

// The labels become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(RealLibraries, LibraryExports, testing::ValuesIn(LibraryCases),
                         [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.label; });

// Sorted by plain character codes the list would be Alpha, Zeta, _beta, alpha. The expected list
// differs from that at each position, so a default comparison cannot pass.
TEST(ExportReader, SortsNamesWithUnderscoreAndLowercaseFirst)
{
    Names names;
    PEExplorer::GetDllFunctionNames(Wide(VantrelTest::BuiltImage(VantrelTest::SortLibrary())), names);
    EXPECT_EQ(names, (Names{u"_beta", u"alpha", u"Alpha", u"Zeta"}));
}

TEST(ExportReader, KeepsDecoratedAliasAndForwardedNamesAndSkipsOrdinalOnly)
{
    const Names names = ReadNames(ImageBytes(VantrelTest::BuiltImage(VantrelTest::CLibrary())));
    for (const char16_t* expected : {u"_StdAdd@8", u"@FastAdd@8", u"Shared", u"SharedAlias", u"TickCount"})
    {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
            << Platform::Utf16ToUtf8(expected);
    }
    // Hidden is exported by ordinal alone, so it has no entry among the names. The count below
    // also catches any other extra name.
    EXPECT_EQ(std::find(names.begin(), names.end(), u"Hidden"), names.end());
    EXPECT_EQ(names.size(), 9u);
}

// The linker gives an alias its own address slot; point its name at the slot of the function
// it aliases, so that one function has two names.
TEST(ExportReader, FunctionWithTwoNamesYieldsBothInNameTableOrder)
{
    Bytes image = ImageBytes(VantrelTest::BuiltImage(VantrelTest::CLibrary()));
    const ExportLayout layout(image);
    std::uint32_t shared = 0, alias = 0;
    for (std::uint32_t j = 0; j < layout.nameCount; ++j)
    {
        // The conditional picks the variable to assign: j goes to shared or to alias, and for any
        // other name j is assigned to itself, which leaves the loop counter as it was.
        const std::string name(reinterpret_cast<const char*>(image.data() + layout.NameOffset(image, j)));
        (name == "Shared" ? shared : name == "SharedAlias" ? alias : j) = j;
    }
    // Entries of the ordinal table are two bytes wide, hence the factor 2. After the copy both
    // names refer to the slot of Shared, and the alias's former slot keeps its address but has
    // lost this name.
    Put16(image, layout.ordinals + 2 * alias, layout.Ordinal(image, shared));

    const Names names = ReadNames(image);
    const auto first = std::find(names.begin(), names.end(), u"Shared");
    ASSERT_NE(first, names.end());
    // Without this stop, first[1] would read past the end of the list if Shared were its last
    // name.
    ASSERT_NE(first + 1, names.end());
    EXPECT_EQ(first[1], u"SharedAlias");
    // The count stays at nine, because the patch redirects a name and neither adds nor removes
    // one.
    EXPECT_EQ(names.size(), 9u);
}

// Ordinals shuffled at random, some pointing past the address table or at empty slots: the
// reader's order is the one of pairing every function with every name.
TEST(ExportReader, OrderEqualsEveryFunctionAgainstEveryName)
{
    const Bytes original = ImageBytes(VantrelTest::BuiltImage(VantrelTest::CLibrary()));
    const ExportLayout layout(original);
    // The seed is fixed, so a failing round fails again with the same ordinals when the test is
    // rerun with the same standard library.
    std::mt19937 random(20261222);
    for (int round = 0; round < 50; ++round)
    {
        Bytes image = original;
        // Both bounds are included, so four of the possible values lie past the address table:
        // with 10 functions the ordinals run from 0 to 13, and 10 to 13 match nothing.
        std::uniform_int_distribution<int> ordinal(0, static_cast<int>(layout.functionCount) + 3);
        for (std::uint32_t j = 0; j < layout.nameCount; ++j)
        {
            Put16(image, layout.ordinals + 2 * j, static_cast<std::uint16_t>(ordinal(random)));
        }
        // The layout taken from the original stays valid for each copy, since just the ordinal
        // values change and no table moves. Several names may draw the same ordinal, which tests
        // the order among names of one function.
        EXPECT_EQ(ReadNames(image), ReferenceNames(image)) << "round " << round;
    }
}

// A path that does not exist is no error: the call returns without throwing. The list is given out
// of order on purpose, so the check also shows that it is not sorted on this way out.
TEST(ExportReader, MissingPathLeavesListUnchanged)
{
    Names names{u"b", u"a"};
    PEExplorer::GetDllFunctionNames(u"/nonexistent/vantrel/library.dll", names);
    EXPECT_EQ(names, (Names{u"b", u"a"}));
    EXPECT_FALSE(PEExplorer::FileHelpers::FileExists(u"/nonexistent/vantrel/library.dll"));
}

// The names found are added to those in the list and the whole is sorted together. Here _first
// lands between _beta and alpha, and Zz comes after Zeta.
TEST(ExportReader, SortsNamesAlreadyInTheList)
{
    Names names{u"Zz", u"_first"};
    PEExplorer::GetDllFunctionNames(Wide(VantrelTest::BuiltImage(VantrelTest::SortLibrary())), names);
    EXPECT_EQ(names, (Names{u"_beta", u"_first", u"alpha", u"Alpha", u"Zeta", u"Zz"}));
}

TEST(ExportReader, FindsFileByWindowsPathIgnoringCase)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::SortLibrary());
    std::u16string windows = Platform::FromHostPath(path);
    // Just the ASCII letters are changed, by the distance of 32 between the cases ('a' is 97, 'A'
    // is 65). Separators, digits and other characters stay as they are.
    std::transform(windows.begin(), windows.end(), windows.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
    Names names;
    PEExplorer::GetDllFunctionNames(u"c:" + windows, names);
    // A path that is not found gives an empty list and no exception, so the count of four is what
    // proves that the library was located.
    EXPECT_EQ(names.size(), 4u);
}

// Returns the message of the failure, or an empty string when the call does not throw. The list
// starts with one entry, so each failure is also checked to leave the caller's names alone.
std::string PathError(const std::u16string& path)
{
    Names names{u"kept"};
    try
    {
        PEExplorer::GetDllFunctionNames(path, names);
    }
    catch (const PEExplorerException& error)
    {
        EXPECT_EQ(names, Names{u"kept"});
        return Platform::Utf16ToUtf8(error.GetMessage());
    }
    return {};
}

// A directory passes the existence check, so it does not take the quiet way out of a missing path
// but fails when it is opened as a file.
TEST(ExportReader, DirectoryExistsButCannotBeLoaded)
{
    const VantrelTest::TemporaryDirectory directory;
    EXPECT_TRUE(PEExplorer::FileHelpers::FileExists(directory.Path()));
    EXPECT_EQ(PathError(directory.Path()), "Unable to load file");
}

// The file opens, but a mapping of zero length cannot be made, so the failure comes one step later
// than for a directory and has its own message.
TEST(ExportReader, EmptyFileCannotBeMapped)
{
    const VantrelTest::TemporaryDirectory directory;
    EXPECT_EQ(PathError(directory.Write("empty.dll", "")), "Unable to map file");
}

TEST(ExportReader, ExecutableWithoutExportsHasNoExportSection)
{
    EXPECT_EQ(PathError(Wide(VantrelTest::BuiltImage(VantrelTest::ExecutableWithoutExports()))),
              "Couldn't find function section header");
}

TEST(ExportReader, MappedFileHoldsTheWholeFile)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::SortLibrary());
    const PEExplorer::MappedFile file(Wide(path));
    const Bytes expected = ImageBytes(path);
    // The form of std::equal with four iterators also compares the lengths, so a mapping that is
    // too short or too long fails. On failure it prints no dump of the bytes.
    EXPECT_TRUE(std::equal(file.Bytes().begin(), file.Bytes().end(), expected.begin(), expected.end()));
}

// One damaged field and the exact message it must cause. The patch receives the layout of the
// intact image, so it can find its field by position.
struct Corruption
{
    const char* label;
    void (*apply)(Bytes& image, const ExportLayout& layout);
    const char* message;
};

// Each entry overwrites a single field and leaves the rest intact, so the reader passes its
// earlier checks and the message shows which check stopped it. Values near 0xFFFFFFFF try the
// arithmetic as well: in 32 bits, 0xFFFFFFFF + 0x18 wraps to 0x17, which would look like a
// position inside the file. The counts of functions and names do the same through their
// multiplication by the entry size.
const Corruption Corruptions[] = {
    {"NtHeadersPastEnd", [](Bytes& i, const ExportLayout&) { Put32(i, 0x3C, 0x7FFFFFF0); },
     "NT headers lie outside the file"},
    {"NtHeadersAtTopOfRange", [](Bytes& i, const ExportLayout&) { Put32(i, 0x3C, 0xFFFFFFFF); },
     "NT headers lie outside the file"},
    {"RomMagic", [](Bytes& i, const ExportLayout& l) { Put16(i, l.nt + 0x18, 0x107); },
     "Unsupported optional header magic 0x0107: not a PE32 or PE32+ image"},
    {"ManySections", [](Bytes& i, const ExportLayout& l) { Put16(i, l.nt + 0x06, 0xFFFF); },
     "Section table lies outside the file"},
    {"HugeOptionalHeader", [](Bytes& i, const ExportLayout& l) { Put16(i, l.nt + 0x14, 0xFFFF); },
     "Section table lies outside the file"},
    {"NoDataDirectories", [](Bytes& i, const ExportLayout& l) { Put32(i, l.exportRvaField - 4, 0); },
     "Couldn't find function section header"},
    {"ExportRvaInNoSection", [](Bytes& i, const ExportLayout& l) { Put32(i, l.exportRvaField, 0x7FFFFFFF); },
     "Couldn't find function section header"},
    {"SectionRawDataPastEnd",
     [](Bytes& i, const ExportLayout& l) { Put32(i, l.exportSection + 0x14, 0xFFFFFF00); },
     "Export directory lies outside the file"},
    {"AddressTableBeforeStart", [](Bytes& i, const ExportLayout& l) { Put32(i, l.directory + 0x1C, 0); },
     "Export address table lies outside the file"},
    {"AllFunctions", [](Bytes& i, const ExportLayout& l) { Put32(i, l.directory + 0x14, 0xFFFFFFFF); },
     "Export address table lies outside the file"},
    {"AllNames", [](Bytes& i, const ExportLayout& l) { Put32(i, l.directory + 0x18, 0xFFFFFFFF); },
     "Export name pointer table lies outside the file"},
    {"AddressTablePastEnd", [](Bytes& i, const ExportLayout& l) { Put32(i, l.directory + 0x1C, 0xFFFFFFF0); },
     "Export address table lies outside the file"},
    {"OrdinalTablePastEnd", [](Bytes& i, const ExportLayout& l) { Put32(i, l.directory + 0x24, 0xFFFFFFF0); },
     "Export ordinal table lies outside the file"},
    {"NamePastEnd", [](Bytes& i, const ExportLayout& l) { Put32(i, l.namePointers, 0xFFFFFFFF); },
     "Export name lies outside the file"},
    {"NameBeforeStart", [](Bytes& i, const ExportLayout& l) { Put32(i, l.namePointers, l.delta - 1); },
     "Export name lies outside the file"},
};

void PrintTo(const Corruption& corruption, std::ostream* out)
{
    *out << corruption.label;
}

class CorruptImage : public testing::TestWithParam<Corruption>
{
};

TEST_P(CorruptImage, IsRejectedWithItsMessage)
{
    Bytes image = ImageBytes(VantrelTest::BuiltImage(VantrelTest::CLibrary()));
    // The layout is computed as an argument, before the patch runs, and so from valid headers.
    GetParam().apply(image, ExportLayout(image));
    EXPECT_EQ(ReadError(image), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Fields, CorruptImage, testing::ValuesIn(Corruptions),
                         [](const testing::TestParamInfo<Corruption>& info) { return info.param.label; });

TEST(ExportReader, NameCutByTheEndOfTheFileIsRejected)
{
    Bytes image = ImageBytes(VantrelTest::BuiltImage(VantrelTest::CLibrary()));
    const ExportLayout layout(image);
    // Finds the name that starts furthest into the file, since the image is to be cut inside that
    // one.
    std::size_t last = 0;
    for (std::uint32_t j = 0; j < layout.nameCount; ++j)
    {
        last = std::max(last, layout.NameOffset(image, j));
    }
    // Two characters of the last name remain and its terminator is gone: Zeta would become Ze. The
    // tables and the other names lie before the cut, so no earlier check fires.
    image.resize(last + 2);
    EXPECT_EQ(ReadError(image), "Export name is not terminated inside the file");
}

TEST(ExportReader, EveryTruncationIsReadOrRejected)
{
    // PE32 and PE32+ have optional headers of different lengths, so the cuts meet different fields
    // in the two formats.
    for (const bool is64Bit : {false, true})
    {
        const Bytes original = ImageBytes(VantrelTest::BuiltImage(VantrelTest::CppLibrary(is64Bit)));
        const Names complete = ReadNames(original);
        for (std::size_t size = 0; size < original.size(); ++size)
        {
            // An exact-size copy, so that the sanitizers see any read past its end.
            const Bytes image(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(size));
            Names names;
            try
            {
                DllExportedFunctionNamesReader::ReadFunctionNames(image, names);
                // A cut behind the last byte that the reader needs does no harm, but then the list
                // has to be complete. A shorter list without an exception is a failure.
                EXPECT_EQ(names, complete) << "size " << size;
            }
            catch (const PEExplorerException& error)
            {
                // A rejected image must leave nothing behind, even if the failure comes after some
                // names were already decoded.
                EXPECT_TRUE(names.empty()) << "size " << size;
                EXPECT_FALSE(error.GetMessage().empty());
            }
        }
        // The DOS header takes 0x40 bytes, so 0x3F is the largest size that has to fail with this
        // message.
        EXPECT_EQ(ReadError(Bytes(original.begin(), original.begin() + 0x3F)),
                  "File is too small for a DOS header");
    }
}

TEST(ExportReader, TruncatedFileOnDiskIsRejected)
{
    const std::string original = VantrelTest::ReadFile(VantrelTest::BuiltImage(VantrelTest::CLibrary()));
    const VantrelTest::TemporaryDirectory directory;
    // The first 0x100 bytes keep the DOS header and the start of the NT headers but not the whole
    // section table. This takes the way through the file on disk, where the loop over truncations
    // works in memory.
    EXPECT_EQ(PathError(directory.Write("cut.dll", original.substr(0, 0x100))),
              "Section table lies outside the file");
}

// A name pointer table may list one string many times; the reader lists it as often as the table
// does, as GNU objdump does.
TEST(ExportReader, NameListedByEveryPointerToItIsListedEachTime)
{
    const VantrelTest::TemporaryDirectory directory;
    const Bytes image = VantrelTest::RepeatedNameImage("Shared", 3);
    directory.Write("repeated.dll", std::string(image.begin(), image.end()));
    const Names names = ReadNames(image);
    EXPECT_EQ(names,
              WideNames(VantrelTest::ObjdumpNamePointerNames(directory.HostPath("repeated.dll").string())));
    // The literal list stands beside the comparison with objdump, so the test does not rest on the
    // tool's output alone.
    EXPECT_EQ(names, (Names{u"Shared", u"Shared", u"Shared"}));
}

// One forged table: the length of the string without its terminator, the number of pointers to it,
// and whether the reader must accept it.
struct RepeatedNameCase
{
    std::size_t nameLength;
    std::uint32_t count;
    bool listed;
};

void PrintTo(const RepeatedNameCase& repeated, std::ostream* out)
{
    *out << repeated.count << " x " << repeated.nameLength;
}

// Pointers into one string make the names listed grow with the square of the file's size: a file
// of 1 MB could list 40 GB. The names listed may take up to 32 times the file's size, room for
// any real library, whose names are stored one by one.
const RepeatedNameCase RepeatedNameCases[] = {
    {126, 100000, true},     // 12.6 MB of names from 600 KB: 21 times
    {250, 100000, false},    // 25 MB from 600 KB: 41 times
    {40000, 16000, false},   // 640 MB from 136 KB
    {400000, 100000, false}, // 40 GB from 1 MB
};

class RepeatedName : public testing::TestWithParam<RepeatedNameCase>
{
};

TEST_P(RepeatedName, IsListedWithinTheBudgetOfTheFileOrRejected)
{
    const std::string name(GetParam().nameLength, 'n');
    const Bytes image = VantrelTest::RepeatedNameImage(name, GetParam().count);
    Names names{u"kept"};
    if (GetParam().listed)
    {
        DllExportedFunctionNamesReader::ReadFunctionNames(image, names);
        // The reader appends, so the entry put in beforehand is counted too: 100,000 names give a
        // size of 100,001.
        ASSERT_EQ(names.size(), GetParam().count + 1);
        // The count starts behind the entry that was there before, and gives one number where
        // comparing lists could print megabytes.
        EXPECT_EQ(std::count(names.begin() + 1, names.end(), Platform::AnsiToWide(name)), GetParam().count);
        return;
    }
    try
    {
        DllExportedFunctionNamesReader::ReadFunctionNames(image, names);
        // This records the failure without leaving the test, so the state of the list is still
        // checked below.
        ADD_FAILURE() << "listed";
    }
    catch (const PEExplorerException& error)
    {
        EXPECT_EQ(Platform::Utf16ToUtf8(error.GetMessage()),
                  "Export names take more than 32 times the size of the file: its name pointers repeat "
                  "names beyond any library");
    }
    // Compared whole, so that a failure does not print megabytes of names.
    EXPECT_TRUE(names == Names{u"kept"}) << names.size() << " names";
}

INSTANTIATE_TEST_SUITE_P(Hostile, RepeatedName, testing::ValuesIn(RepeatedNameCases));

struct OrderCase
{
    const char16_t* a;
    const char16_t* b;
    bool aFirst;
};

// Underscore comes first, then lowercase letters, then the rest by character code, so z precedes 0
// although its code is higher. The first difference decides: foo_x precedes fooa at the fourth
// character. A prefix precedes the longer name. Many pairs appear in both directions and equal
// strings give false, because std::stable_sort needs a strict ordering that never puts two names
// each before the other.
const OrderCase OrderCases[] = {
    {u"_", u"a", true},         {u"a", u"_", false},       {u"foo", u"foobar", true},
    {u"foobar", u"foo", false}, {u"foo_x", u"fooa", true}, {u"fooa", u"foo_x", false},
    {u"fooa", u"fooA", true},   {u"fooA", u"fooa", false}, {u"a", u"A", true},
    {u"z", u"0", true},         {u"0", u"z", false},       {u"9", u"A", true},
    {u"A", u"[", true},         {u"~", u"_", false},       {u"_", u"~", true},
    {u"foo", u"foo", false},    {u"", u"a", true},         {u"", u"", false},
    {u"_", u"__", true},        {u"__", u"_a", true},      {u"A", u"\u00E9", true},
    {u"\u00E9", u"a", false},   {u"?f", u"@f", true},      {u"_a", u"a_", true},
};

class SymbolOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(SymbolOrder, Compares)
{
    EXPECT_EQ(PEExplorer::PredicateSortSymbols(GetParam().a, GetParam().b), GetParam().aFirst)
        << Platform::Utf16ToUtf8(GetParam().a) << " vs " << Platform::Utf16ToUtf8(GetParam().b);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SymbolOrder, testing::ValuesIn(OrderCases));

// The same four names as in the sorted library, but without reading a file. If this passes while
// the library test fails, the fault lies in reading and not in the order.
TEST(SymbolOrder, SortsTheExampleList)
{
    Names names{u"Zeta", u"alpha", u"_beta", u"Alpha"};
    std::stable_sort(names.begin(), names.end(), PEExplorer::PredicateSortSymbols);
    EXPECT_EQ(names, (Names{u"_beta", u"alpha", u"Alpha", u"Zeta"}));
}

} // namespace
