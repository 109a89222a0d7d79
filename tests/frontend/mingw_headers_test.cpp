// Preprocessing the real Windows headers of mingw-w64 (`windows.h` with the symbols of a 32-bit
// MSVC build), checked for what a user would look at: it finishes, every source line is one output
// line, and known constants and declarations come out with their header and line.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace Vantrel::Parser
{
namespace
{

const char* const MingwInclude = "/usr/share/mingw-w64/include";

class MingwHeaders : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h"))
        {
            return;
        }
        // The one compiler-supplied header that windows.h reaches.
        Stubs = std::make_unique<VantrelTest::TemporaryDirectory>("vantrel-mingw-stubs");
        Stubs->Write("mm_malloc.h", "#pragma once\n");

        FileParser parser;
        parser.AddIncludePath(Stubs->Path());
        for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols())
        {
            parser.AddSymbol(name, value);
        }
        Preprocessed = std::make_unique<PreprocessedText>(
            parser.Preprocess({Platform::FromHostPath(std::string(MingwInclude) + "/windows.h")}));
    }
    static void TearDownTestSuite()
    {
        Preprocessed.reset();
        Stubs.reset();
    }

    void SetUp() override
    {
        if (!Preprocessed)
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
    }

    // The index of the first character of `text` in the output; fails when it is absent.
    static std::uint32_t IndexOf(const std::u16string& text)
    {
        const std::size_t found = Preprocessed->Text().find(text);
        EXPECT_NE(found, std::u16string::npos) << Platform::Utf16ToUtf8(text);
        return static_cast<std::uint32_t>(found == std::u16string::npos ? 0 : found);
    }

    static std::unique_ptr<PreprocessedText> Preprocessed;
    static std::unique_ptr<VantrelTest::TemporaryDirectory> Stubs;
};

std::unique_ptr<PreprocessedText> MingwHeaders::Preprocessed;
std::unique_ptr<VantrelTest::TemporaryDirectory> MingwHeaders::Stubs;

TEST_F(MingwHeaders, KnownConstantsAndDeclarationsWithTheirHeaderAndLine)
{
    struct Case
    {
        std::u16string text;
        std::string header;
        // What the header's line holds.
        std::string name;
    };
    const Case cases[] = {
        {u"const int MAX_PATH = 260;", "minwindef.h", "#define MAX_PATH 260"},
        {u"typedef unsigned long DWORD;", "minwindef.h", "DWORD;"},
        {u"const int INVALID_FILE_ATTRIBUTES = ", "fileapi.h", "INVALID_FILE_ATTRIBUTES"},
        {u"HANDLE __stdcall CreateFileW (", "fileapi.h", "CreateFileW"},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t index = IndexOf(u"\n" + c.text) + 1;
        const std::string file = Platform::Utf16ToUtf8(Preprocessed->FileForIndex(index));
        EXPECT_EQ(file.substr(file.rfind('\\') + 1), c.header) << Platform::Utf16ToUtf8(c.text);
        // The reported line of the header holds the construct's name.
        std::ifstream header(std::string(MingwInclude) + "/" + c.header);
        std::string line;
        for (std::uint32_t number = 0; number < Preprocessed->LineForIndex(index); ++number)
        {
            std::getline(header, line);
        }
        EXPECT_NE(line.find(c.name), std::string::npos) << line;
    }
}

TEST_F(MingwHeaders, EverySourceLineIsOneOutputLine)
{
    const std::u16string& text = Preprocessed->Text();
    std::size_t lineBreaks = 0;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2))
    {
        ++lineBreaks;
    }
    EXPECT_EQ(Preprocessed->LineCount(), lineBreaks);
    EXPECT_GT(lineBreaks, 100000u);

    // Every header's lines run up to its last physical line, and never beyond.
    std::map<std::u16string, std::uint32_t> lastLine;
    for (std::size_t start = 0; start < text.size(); start = text.find(u"\r\n", start) + 2)
    {
        std::uint32_t& last = lastLine[Preprocessed->FileForIndex(static_cast<std::uint32_t>(start))];
        last = std::max(last, Preprocessed->LineForIndex(static_cast<std::uint32_t>(start)));
    }
    EXPECT_GT(lastLine.size(), 50u);
    Platform::PathResolver resolver;
    for (const auto& [file, last] : lastLine)
    {
        const std::optional<std::string> bytes = resolver.ReadFile(file);
        if (!bytes)
        {
            EXPECT_NE(file.find(u"__myfile__x_.h"), std::u16string::npos) << Platform::Utf16ToUtf8(file);
            continue;
        }
        EXPECT_EQ(last, 1 + std::count(bytes->begin(), bytes->end(), '\n')) << Platform::Utf16ToUtf8(file);
    }
}

} // namespace
} // namespace Vantrel::Parser
