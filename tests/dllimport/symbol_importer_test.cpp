// The public entry of the library: symbols of a real library in the reader's order with their
// function names, a function name for every export that undecorates, and the reader's failures
// as DllImportException.
#include "dllimport/pe/PEExplorer.h"
#include "parser/platform/Text.h"
#include "tests/dllimport/ForgedImage.h"
#include "tests/dllimport/TestDlls.h"
#include "vantrel/dllimport/DllImportException.h"
#include "vantrel/dllimport/DllSymbolImporter.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

using Vantrel::DllImport::DllExportedSymbol;
using Vantrel::DllImport::DllImportException;
using Vantrel::DllImport::DllSymbolImporter;

std::u16string Wide(const std::string& text)
{
    return Platform::Utf8ToUtf16(text);
}

// UTF-8 strings let GoogleTest print a mismatch as readable text. Order and duplicates are kept,
// since the tests compare both.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<DllExportedSymbol>& symbols)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const DllExportedSymbol& symbol : symbols)
    {
        pairs.emplace_back(Platform::Utf16ToUtf8(symbol.SymbolName()),
                           Platform::Utf16ToUtf8(symbol.FunctionName()));
    }
    return pairs;
}

// The function name keeps the scopes and drops return type, parameters and calling convention:
// ?Area@Circle@Shapes@@QAEHH@Z gives Shapes::Circle::Area. Template arguments stay, as in
// Twice<int>.
TEST(DllSymbolImporter, CppLibraryGivesSymbolsInOrderWithFunctionNames)
{
    const auto symbols =
        DllSymbolImporter::ImportSymbols(Wide(VantrelTest::BuiltImage(VantrelTest::CppLibrary())));
    // '?' then 'c': a lowercase letter comes before the second '?' of the others.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"?counter@@3HA", "counter"},
        {"??$Twice@H@@YAHH@Z", "Twice<int>"},
        {"??0Circle@Shapes@@QAE@XZ", "Shapes::Circle::Circle"},
        {"??1Circle@Shapes@@QAE@XZ", "Shapes::Circle::~Circle"},
        {"??4Circle@Shapes@@QAEAAU01@ABU01@@Z", "Shapes::Circle::operator="},
        {"??H@YA?AUVec@@U0@0@Z", "operator+"},
        {"?Area@Circle@Shapes@@QAEHH@Z", "Shapes::Circle::Area"},
        {"?Pi@Circle@Shapes@@SAJXZ", "Shapes::Circle::Pi"},
        {"?Scale@Shapes@@YAHPADG@Z", "Shapes::Scale"},
    };
    EXPECT_EQ(Pairs(symbols), expected);
}

// The order is that of the decorated symbols. @FastAdd@8 comes before Alpha because '@' is 0x40
// and 'A' is 0x41, though its function name FastAdd would sort after Alpha. The names also show
// what is stripped: _StdAdd@8 loses its suffix but keeps the underscore, while @FastAdd@8 loses
// both the prefix and the suffix.
TEST(DllSymbolImporter, CLibraryFunctionNamesAreNotResorted)
{
    const auto symbols =
        DllSymbolImporter::ImportSymbols(Wide(VantrelTest::BuiltImage(VantrelTest::CLibrary())));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"_beta", "_beta"},
        {"_StdAdd@8", "_StdAdd"},
        {"alpha", "alpha"},
        {"@FastAdd@8", "FastAdd"},
        {"Alpha", "Alpha"},
        {"Shared", "Shared"},
        {"SharedAlias", "SharedAlias"},
        {"TickCount", "TickCount"},
        {"Zeta", "Zeta"},
    };
    EXPECT_EQ(Pairs(symbols), expected);
}

TEST(DllSymbolImporter, SymbolsFollowTheReaderAndTheUndecorator)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::CppLibrary(true));
    std::vector<std::u16string> names;
    PEExplorer::GetDllFunctionNames(Wide(path), names);
    const auto symbols = DllSymbolImporter::ImportSymbols(Wide(path));
    // The loop indexes both lists by the same i, so the test has to stop here if their sizes
    // differ.
    ASSERT_EQ(symbols.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(symbols[i].SymbolName(), names[i]);
        // The importer is held to its two parts: it may neither reorder what the reader gives nor
        // alter what the undecorator returns.
        EXPECT_EQ(symbols[i].FunctionName(),
                  Vantrel::DllImport::FunctionNameUndecorator::UndecorateToName(names[i]));
    }
}

// A forged table that points a thousand names at one string: a symbol for each, all alike.
TEST(DllSymbolImporter, NameListedOverAndOverGivesOneSymbolEachTime)
{
    const VantrelTest::TemporaryDirectory directory;
    const VantrelTest::Bytes image = VantrelTest::RepeatedNameImage("?foo@bar@@QAEHH@Z", 1000);
    const auto symbols = DllSymbolImporter::ImportSymbols(
        directory.Write("repeated.dll", std::string(image.begin(), image.end())));
    // A vector of 1000 equal pairs, so an importer that merged duplicates would fail on the size.
    const std::vector<std::pair<std::string, std::string>> expected(1000, {"?foo@bar@@QAEHH@Z", "bar::foo"});
    EXPECT_EQ(Pairs(symbols), expected);
}

// The least of three runs of ImportSymbols over the library at `path`, in seconds.
double ImportSeconds(const std::u16string& path)
{
    // Other load on the machine can only add time to a run, so the least of the three is the
    // closest to the real cost.
    double least = 0;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto symbols = DllSymbolImporter::ImportSymbols(path);
        // The time is taken before symbols is destroyed, so freeing the list is not part of the
        // measurement.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first run replaces the starting zero, which would otherwise remain the minimum
        // forever.
        least = run == 0 ? seconds : std::min(least, seconds);
    }
    return least;
}

// A table listing a slow name 50,000 times (it renders 280 KB in the demangler): each distinct name
// is undecorated once, so its import costs what the same table of a plain name of the same length
// costs, which skips the demangler, and not 50,000 undecorations.
TEST(DllSymbolImporter, NameListedOverAndOverIsUndecoratedOnce)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string slow = VantrelTest::NestedTemplateBackReferences(4, 7);
    const VantrelTest::Bytes slowImage = VantrelTest::RepeatedNameImage(slow, 50000);
    // With equal length and count the two files hold the same amount of data, so reading and
    // sorting weigh about the same and the difference left is the undecoration.
    const VantrelTest::Bytes plainImage =
        VantrelTest::RepeatedNameImage(std::string(slow.size(), 'x'), 50000);
    const std::u16string slowPath =
        directory.Write("slow.dll", std::string(slowImage.begin(), slowImage.end()));
    const std::u16string plainPath =
        directory.Write("plain.dll", std::string(plainImage.begin(), plainImage.end()));
    // The result is checked once before the timing, so a fast import that gave wrong names could
    // not pass.
    const auto symbols = DllSymbolImporter::ImportSymbols(slowPath);
    ASSERT_EQ(symbols.size(), 50000u);
    EXPECT_EQ(symbols.back().FunctionName(), u"x");

    const double slowSeconds = ImportSeconds(slowPath);
    const double plainSeconds = ImportSeconds(plainPath);
    // The factor and the fixed 0.05 s absorb noise when the times are short: a plain import of
    // 0.02 s allows 0.11 s. Undecorating each entry would go far past that, since even 10
    // microseconds for each of 50,000 names add 0.5 s.
    EXPECT_LT(slowSeconds, 3 * plainSeconds + 0.05) << "plain name: " << plainSeconds << " s";
}

// The reader returns quietly for a path that does not exist, and the importer passes this on as an
// empty list and not as an exception.
TEST(DllSymbolImporter, MissingPathGivesNoSymbols)
{
    EXPECT_TRUE(DllSymbolImporter::ImportSymbols(u"/nonexistent/vantrel/none.dll").empty());
    EXPECT_TRUE(DllSymbolImporter::ImportSymbols(u"").empty());
}

// The message of the DllImportException that importing `path` throws.
std::string ImportError(const std::string& path)
{
    try
    {
        // Only DllImportException is caught below. If the reader's own exception type got through
        // the importer, it would leave this function and fail the test.
        DllSymbolImporter::ImportSymbols(Wide(path));
    }
    catch (const DllImportException& error)
    {
        // The importer hands over the message alone, with no inner exception, and what() must be
        // the same text in UTF-8.
        EXPECT_FALSE(error.InnerException());
        EXPECT_STREQ(error.what(), Platform::Utf16ToUtf8(error.GetMessage()).c_str());
        return error.what();
    }
    // This text equals none of the expected messages, so an import that does not throw fails in
    // the caller.
    return "(no exception)";
}

// Local statics, their guards and string literals among the exports of the template-heavy
// library: every export that undecorates has a function name. Hashed names (`??@...@`, for
// names too long to keep) undecorate to themselves and have none.
TEST(DllSymbolImporter, EveryExportThatUndecoratesHasAFunctionName)
{
    std::size_t undecorated = 0;
    std::size_t localStatics = 0;
    for (const bool is64Bit : {false, true})
    {
        // The returned vector lives as long as the loop, so the reference to the symbol name taken
        // below stays valid through each pass.
        for (const DllExportedSymbol& symbol : DllSymbolImporter::ImportSymbols(
                 Wide(VantrelTest::BuiltImage(VantrelTest::TemplateLibrary(is64Bit)))))
        {
            const std::u16string& name = symbol.SymbolName();
            const std::u16string declaration =
                Vantrel::DllImport::FunctionNameUndecorator::UndecorateToDeclaration(name);
            // With position 0, rfind tests just whether the name begins with the declaration. That
            // holds when undecorating gave the name back unchanged, as for a plain C name, and
            // such symbols are skipped.
            if (name.rfind(declaration, 0) == 0)
            {
                continue;
            }
            ++undecorated;
            // A leading backquote marks a name whose outermost scope is itself a quoted function
            // declaration, which is how a static inside a function is written.
            localStatics += symbol.FunctionName().rfind(u"`", 0) == 0 ? 1 : 0;
            EXPECT_FALSE(symbol.FunctionName().empty()) << Platform::Utf16ToUtf8(name);
        }
    }
    // The minimum counts, summed over the 32-bit and 64-bit builds, keep the test from passing
    // because nearly all symbols were skipped.
    EXPECT_GT(undecorated, 3000u);
    EXPECT_GT(localStatics, 20u);
}

TEST(DllSymbolImporter, ReaderFailuresBecomeDllImportException)
{
    const VantrelTest::TemporaryDirectory directory;
    directory.Write("empty.dll", "");
    // 0x30 bytes are fewer than the 0x40 of a DOS header, so the file can be mapped but fails at
    // the first check of its contents.
    directory.Write("truncated.dll",
                    VantrelTest::ReadFile(VantrelTest::BuiltImage(VantrelTest::CLibrary())).substr(0, 0x30));
    const std::string empty = directory.HostPath("empty.dll").string();
    const std::string truncated = directory.HostPath("truncated.dll").string();
    // 16,000 names of 40,000 characters make 640 MB from a file of about 136 KB, whose limit at 32
    // times its size is near 4.4 MB.
    const VantrelTest::Bytes repeated = VantrelTest::RepeatedNameImage(std::string(40000, 'n'), 16000);
    directory.Write("repeated.dll", std::string(repeated.begin(), repeated.end()));

    // Opening, mapping, parsing and the limit on names each fail once, and each message must
    // arrive in the new exception type word for word.
    EXPECT_EQ(ImportError(directory.Root().string()), "Unable to load file");
    EXPECT_EQ(ImportError(empty), "Unable to map file");
    EXPECT_EQ(ImportError(VantrelTest::BuiltImage(VantrelTest::ExecutableWithoutExports())),
              "Couldn't find function section header");
    EXPECT_EQ(ImportError(truncated), "File is too small for a DOS header");
    EXPECT_EQ(ImportError(directory.HostPath("repeated.dll").string()),
              "Export names take more than 32 times the size of the file: its name pointers repeat names "
              "beyond any library");
}

TEST(DllImportException, CarriesMessageAndInnerException)
{
    const DllImportException none;
    EXPECT_TRUE(none.GetMessage().empty());
    EXPECT_STREQ(none.what(), "");
    EXPECT_FALSE(none.InnerException());

    const DllImportException message(u"Unable to load file \u00E9");
    EXPECT_EQ(message.GetMessage(), u"Unable to load file \u00E9");
    // what() gives UTF-8, so the single character U+00E9 becomes the two bytes C3 A9.
    EXPECT_STREQ(message.what(), "Unable to load file \xC3\xA9");

    const DllImportException wrapped(u"outer", std::make_exception_ptr(std::runtime_error("inner")));
    // Rethrowing a null exception_ptr is undefined behaviour, so the test must stop here if the
    // inner exception was not kept.
    ASSERT_TRUE(wrapped.InnerException());
    try
    {
        // Catching by the original type shows that the stored exception kept its type as well as
        // its text. Any other type would escape and fail the test.
        std::rethrow_exception(wrapped.InnerException());
    }
    catch (const std::runtime_error& inner)
    {
        EXPECT_STREQ(inner.what(), "inner");
    }
}

} // namespace
