// The JSON document written on several threads has the bytes of the one written on one, on both
// targets over mingw-w64's windows.h, and a failed write ends the threads and comes back as an
// exception; the sizes and alignments of typedefs, taken from their records' layouts where they
// name a record, are the sizer's; the combined location of a definition is its header and line.
#include "parser/output/NumberedWalk.h"
#include "vantrel/parser/DefinitionsJson.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <rapidjson/document.h>
#include <sstream>
#include <streambuf>
#include <string>

namespace
{

using namespace Vantrel::Parser;

const char* const Windows = "/usr/share/mingw-w64/include/windows.h";

// Records under packs, with and without __declspec(align(N)) inside, and the typedefs that name
// them as they are, through pointers, arrays, alignments of their own and other typedefs.
const char16_t* const Typedefs = u"#pragma pack(push, 2)\n"
                                 u"struct __declspec(align(16)) A16 { double d; };\n"
                                 u"typedef struct A16 TA16;\n"
                                 u"struct P2 { char c; double d; };\n"
                                 u"typedef struct P2 TP2;\n"
                                 u"struct Holds { char c; struct A16 a; };\n"
                                 u"typedef struct Holds THolds;\n"
                                 u"struct Member { char c; __declspec(align(8)) int x; };\n"
                                 u"typedef struct Member TMember;\n"
                                 u"#pragma pack(pop)\n"
                                 u"#pragma pack(push, 4)\n"
                                 u"union U { char c; double d; };\n"
                                 u"typedef union U TU;\n"
                                 u"#pragma pack(pop)\n"
                                 u"struct Plain { char c; double d; };\n"
                                 u"typedef struct Plain TPlain, *PPlain, APlain[3];\n"
                                 u"typedef TPlain TTPlain;\n"
                                 u"typedef __declspec(align(32)) struct Plain AlignedPlain;\n"
                                 u"typedef struct Forward TForward;\n"
                                 u"struct Forward { short s; };\n"
                                 u"typedef int Int, *PInt;\n";

// A stream buffer that takes `room` bytes and refuses the rest.
class FullBuffer : public std::streambuf
{
public:
    explicit FullBuffer(std::size_t room) : mRoom(room) {}

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        const auto taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(mRoom));
        mRoom -= static_cast<std::size_t>(taken);
        return taken;
    }
    int_type overflow(int_type) override { return traits_type::eof(); }

private:
    std::size_t mRoom;
};

class DocumentTest : public testing::Test
{
protected:
    // Parses windows.h for `target`; false when the headers are not installed.
    bool ParseWindows(LayoutTarget target)
    {
        if (!std::filesystem::exists(Windows))
        {
            return false;
        }
        FileParser parser;
        parser.SetTarget(target);
        parser.AddIncludePath(FromHostPath(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs"));
        for (const auto& [name, value] : MsvcPresetSymbols())
        {
            parser.AddSymbol(name, value);
        }
        mRoot = parser.Parse(mLocations, {FromHostPath(Windows)});
        return true;
    }
    void ParseText(const std::u16string& text, LayoutTarget target)
    {
        FileParser parser;
        parser.SetTarget(target);
        mRoot = parser.PreprocessAndParseLoadedFile(mLocations, text, u"/inc/typedefs.h");
    }
    std::string Document(LayoutTarget target, unsigned jobs) const
    {
        DefinitionsJsonOptions options;
        options.target = target;
        options.headers = {Windows};
        options.locations = &mLocations;
        options.jobs = jobs;
        std::ostringstream out;
        WriteDefinitionsJson(*mRoot, out, options);
        return out.str();
    }
    // The typedefs of the document whose "size" or "align" is not what the sizer gives; the number
    // of typedefs in `checked`.
    std::vector<std::string> TypedefsUnlikeTheSizer(LayoutTarget target, std::size_t& checked) const
    {
        const std::string text = Document(target, 2);
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        EXPECT_FALSE(document.HasParseError());
        const NumberedWalk walk(*mRoot);
        const rapidjson::Value& definitions = document["definitions"];
        EXPECT_EQ(definitions.Size(), walk.Size());
        std::vector<std::string> unlike;
        checked = 0;
        for (const rapidjson::Value& written : definitions.GetArray())
        {
            if (std::string_view(written["kind"].GetString()) != "typedef")
            {
                continue;
            }
            ++checked;
            const IDefinition& definition = walk.At(written["id"].GetUint64());
            // A typedef of a record whose layout is unknown has null for both.
            const std::optional<std::int64_t> size = DefinitionTypeSizer::GetKnownSize(definition, target);
            const std::int32_t align = StructByteAligner::GetAlignment(definition, target);
            const rapidjson::Value& writtenSize = written["size"];
            const rapidjson::Value& writtenAlign = written["align"];
            const bool same = writtenSize.IsNull()
                                  ? !size && writtenAlign.IsNull()
                                  : size && writtenSize.IsInt64() && writtenSize.GetInt64() == *size &&
                                        writtenAlign.IsInt() && writtenAlign.GetInt() == align;
            if (!same)
            {
                unlike.push_back(std::string(written["fullName"].GetString()) + " " +
                                 (writtenSize.IsInt64() ? std::to_string(writtenSize.GetInt64()) : "null") +
                                 " not " + (size ? std::to_string(*size) : "unknown") + "/" +
                                 std::to_string(align));
            }
        }
        return unlike;
    }

    DefinitionFileLineCollection mLocations;
    std::shared_ptr<const IRootNamespace> mRoot;
};

TEST_F(DocumentTest, SeveralThreadsWriteTheBytesOfOne)
{
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        if (!ParseWindows(target))
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
        const std::string one = Document(target, 1);
        // Some hundred thousand definitions: every count splits them.
        ASSERT_GT(one.size(), std::size_t(1) << 24);
        for (const unsigned jobs : {2u, 3u, 4u, 8u})
        {
            EXPECT_TRUE(Document(target, jobs) == one) << "jobs " << jobs;
        }
    }
}

TEST_F(DocumentTest, AFailedWriteEndsEveryThread)
{
    if (!ParseWindows(LayoutTarget::Win32))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    DefinitionsJsonOptions options;
    options.locations = &mLocations;
    for (const unsigned jobs : {1u, 4u})
    {
        // A stream that throws on failure: the first write past the room ends the document.
        FullBuffer buffer(std::size_t(1) << 20);
        std::ostream stream(&buffer);
        stream.exceptions(std::ios::badbit);
        options.jobs = jobs;
        EXPECT_THROW(WriteDefinitionsJson(*mRoot, stream, options), std::ios::failure) << "jobs " << jobs;
    }
}

TEST_F(DocumentTest, TypedefsHaveTheSizersSizeAndAlignment)
{
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        std::size_t checked = 0;
        ParseText(Typedefs, target);
        EXPECT_EQ(TypedefsUnlikeTheSizer(target, checked), std::vector<std::string>());
        EXPECT_EQ(checked, 13u);
        if (ParseWindows(target))
        {
            EXPECT_EQ(TypedefsUnlikeTheSizer(target, checked), std::vector<std::string>());
            EXPECT_GT(checked, 5000u);
        }
    }
}

TEST_F(DocumentTest, TheLocationIsTheHeaderAndLine)
{
    if (!ParseWindows(LayoutTarget::Win32))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const NumberedWalk walk(*mRoot);
    std::size_t located = 0;
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        const IDefinition& definition = walk.At(id);
        const DefinitionLocation location = mLocations.GetDefinitionLocation(definition);
        // The very text of the header that the path lookup gives, not a copy.
        const std::u16string& path = mLocations.GetDefinitionFilePath(definition);
        ASSERT_EQ(location.filePath, path) << id;
        ASSERT_TRUE(path.empty() || &location.filePath == &path) << id;
        ASSERT_EQ(location.lineNumber, mLocations.GetDefinitionLineNumber(definition)) << id;
        located += location.filePath.empty() ? 0 : 1;
    }
    EXPECT_GT(located, walk.Size() / 2);
    // The root has no position.
    EXPECT_TRUE(mLocations.GetDefinitionLocation(walk.At(0)).filePath.empty());
    EXPECT_EQ(mLocations.GetDefinitionLocation(walk.At(0)).lineNumber, 0);
    mLocations.Dispose();
    EXPECT_TRUE(mLocations.GetDefinitionLocation(walk.At(1)).filePath.empty());
    EXPECT_EQ(mLocations.GetDefinitionLocation(walk.At(1)).lineNumber, 0);
}

} // namespace
