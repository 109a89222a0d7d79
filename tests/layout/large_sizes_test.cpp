// Records and arrays beyond 2^31 bytes: their exact sizes and offsets where the target holds them,
// checked against clang-14's static assertions on sizeof and offsetof for the same target, and the
// error that names the array or the record where the target does not hold it; and the error for
// records held by value deeper than the layout follows, instead of a size that leaves them out.
#include "CompilerOracle.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Layout.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace
{

using namespace Vantrel::Parser;
using namespace VantrelTest;

// What one target makes of the record `S` of a case: its size and the offset of its member `m`,
// or the loader's error and what the compiler says of it (empty when it says nothing).
struct Outcome
{
    std::int64_t size = 0;
    std::int64_t offset = 0;
    std::string error;
    std::string compilerError;
};

Outcome Fits(std::int64_t size, std::int64_t offset)
{
    return Outcome{size, offset, "", ""};
}

Outcome TooLarge(const std::string& error, const std::string& compilerError)
{
    return Outcome{0, 0, error, compilerError};
}

struct LargeCase
{
    const char* header;
    Outcome x86;
    Outcome x64;
};

const std::string ArrayTooLarge = "array is too large";

// Where a sum of members goes past 2^32 - 1 on x86, clang-14 wraps the size and says nothing; the
// record cannot exist there, so no compiler check is made of it.
const LargeCase Cases[] = {
    {"struct S { int a[0x40000000]; char m; };", TooLarge("Array is too large: a", ArrayTooLarge),
     Fits(4294967300, 4294967296)},
    {"struct S { char a[0x7fffffff]; char b[0x7fffffff]; char m[2]; };",
     TooLarge("Type is too large: ::S", ""), Fits(4294967296, 4294967294)},
    {"struct S { char a[0x7fffffff]; int m; };", Fits(2147483652, 2147483648), Fits(2147483652, 2147483648)},
    {"struct A { char a[0x7fffffff]; }; struct S { struct A x; struct A y; double m; };",
     TooLarge("Type is too large: ::S", ""), Fits(4294967304, 4294967296)},
    {"struct S { char a[0x10000][0x10000][0x10]; char m; };",
     TooLarge("Array is too large: a", ArrayTooLarge), Fits(68719476737, 68719476736)},
    {"union S { char a[0x7fffffff]; double m[0x10000000]; };", Fits(2147483648, 0), Fits(2147483648, 0)},
    {"typedef int T[0x40000000]; struct S { T t; char m; };",
     TooLarge("Array is too large: T", ArrayTooLarge), Fits(4294967300, 4294967296)},
    {"#pragma pack(push, 1)\nstruct S { char c; int a[0x20000000]; int m; };\n#pragma pack(pop)",
     Fits(2147483653, 2147483649), Fits(2147483653, 2147483649)},
    {"struct S { char a[0x7fffffff][2]; char m[0x7fffffff][2]; };", TooLarge("Type is too large: ::S", ""),
     Fits(8589934588, 4294967294)},
};

const char* TargetName(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
}

// The compiler's diagnostics for `source`, empty when it compiles.
std::string CompilerErrors(const std::string& source, LayoutTarget target)
{
    TemporaryDirectory directory("vantrel-large-sizes");
    directory.Write("s.c", source);
    const std::string command = std::string("clang-14 -fsyntax-only --target=") + TargetName(target) + " " +
                                directory.HostPath("s.c").string() + " 2>&1";
    std::string output;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
    {
        output += buffer;
    }
    return output;
}

// The library's outcome for the header on `target`.
Outcome LibraryOutcome(const std::string& header, LayoutTarget target)
{
    TemporaryDirectory directory("vantrel-large-sizes");
    FileParser parser;
    parser.SetTarget(target);
    DefinitionFileLineCollection locations;
    std::shared_ptr<const IRootNamespace> root;
    try
    {
        root = parser.Parse(locations, directory.Write("s.h", header));
    }
    catch (const ParserException& error)
    {
        return TooLarge(Platform::Utf16ToUtf8(error.Message()), "");
    }
    const std::shared_ptr<const IDefinition> record = root->FindType(std::string_view("::S"));
    if (record == nullptr)
    {
        return TooLarge("no record S", "");
    }
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*record);
    Outcome outcome = Fits(layout.size, -1);
    for (const MemberLayout& member : layout.members)
    {
        if (member.member->Name() == u"m")
        {
            outcome.offset = member.offset;
        }
    }
    return outcome;
}

TEST(LargeSizes, AreExactWhereTheTargetHoldsThemAndAnErrorWhereNot)
{
    for (const LargeCase& entry : Cases)
    {
        for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
        {
            const Outcome& expected = target == LayoutTarget::Win64 ? entry.x64 : entry.x86;
            SCOPED_TRACE(std::string(entry.header) + " on " + TargetName(target));
            const Outcome ours = LibraryOutcome(entry.header, target);
            EXPECT_EQ(ours.error, expected.error);
            EXPECT_EQ(ours.size, expected.size);
            EXPECT_EQ(ours.offset, expected.offset);
            if (!CompilerAvailable() || (!expected.error.empty() && expected.compilerError.empty()))
            {
                continue;
            }
            const std::string size = std::to_string(expected.size);
            const std::string offset = std::to_string(expected.offset);
            const std::string asserts =
                expected.error.empty()
                    ? "_Static_assert(sizeof(S) == " + size +
                          "ULL, \"size\");\n_Static_assert(__builtin_offsetof(S, m) == " + offset +
                          "ULL, \"offset\");\n"
                    : "";
            const std::string declared = std::string(entry.header).find("union") == 0 ? "union" : "struct";
            const std::string errors = CompilerErrors(
                std::string(entry.header) + "\ntypedef " + declared + " S S;\n" + asserts, target);
            if (expected.compilerError.empty())
            {
                EXPECT_EQ(errors, "");
            }
            else
            {
                EXPECT_NE(errors.find(expected.compilerError), std::string::npos) << errors;
            }
        }
    }
}

// struct S1 { int m; }; struct S2 { struct S1 m; }; ... struct S { struct S`levels - 1` m; }: S holds
// `levels` records by value, one in the other.
std::string NestedRecords(int levels)
{
    std::string header = "struct S1 { int m; };\n";
    for (int level = 2; level < levels; ++level)
    {
        header += "struct S" + std::to_string(level) + " { struct S" + std::to_string(level - 1) + " m; };\n";
    }
    return header + "struct S { struct S" + std::to_string(levels - 1) + " m; };\n";
}

TEST(LargeSizes, RecordsNestedDeeperThanTheLayoutFollowsAreAnError)
{
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        const Outcome deepest = LibraryOutcome(NestedRecords(257), target);
        EXPECT_EQ(deepest.error, "");
        EXPECT_EQ(deepest.size, 4);
        EXPECT_EQ(deepest.offset, 0);
        EXPECT_EQ(LibraryOutcome(NestedRecords(258), target).error, "Records nested too deeply: ::S");
    }
}

} // namespace
