// The constants the preprocessor makes of `#define NAME VALUE` (`const int NAME = VALUE;` in a
// namespace) get the value and the C type a C compiler gives VALUE: 64-bit and unsigned
// arithmetic, narrowing casts that keep their type's name, parenthesised names that are no casts,
// pointer constants, enumerators, sizeof, and names the headers declare only after the
// `#define`. Every expectation of the table is also checked against clang-14 for x86, as a
// static assertion of the value and of the type by `_Generic` (pointers in an array size, where
// clang folds them).
#include "LoadedText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace LoaderTest
{
namespace
{

struct Define
{
    std::string name;
    std::string value;
};

struct Case
{
    // Declarations before the constants, and after them (what a `#define` may name before the
    // headers declare it).
    std::string before;
    std::vector<Define> defines;
    std::string after;
    // The last define's value and type; a monostate and "" for no value.
    VariableValue value;
    std::string type;
    bool pointer = false;
};

const std::string WindowsTypes =
    "typedef unsigned short WORD; typedef unsigned char BYTE; typedef unsigned short UINT16; "
    "typedef short VARIANT_BOOL; typedef unsigned long DWORD; typedef long HRESULT; typedef long LONG_PTR; "
    "typedef unsigned __int64 UINT64; typedef void *HANDLE; typedef const char *LPCSTR; "
    "typedef struct DPI_AWARENESS_CONTEXT__ *DPI_AWARENESS_CONTEXT;\n";

const Case Cases[] = {
    {"", {{"A", "(0x3ULL << 32)"}}, "", std::uint64_t{12884901888}, "unsigned long long"},
    {WindowsTypes,
     {{"MAXUINT64", "((UINT64)~((UINT64)0))"}},
     "",
     std::uint64_t{18446744073709551615ULL},
     "UINT64"},
    {"", {{"LLONG_MAX", "9223372036854775807LL"}}, "", std::int64_t{9223372036854775807LL}, "long long"},
    {"",
     {{"LLONG_MIN", "(-9223372036854775807LL - 1)"}},
     "",
     std::int64_t{-9223372036854775807LL - 1},
     "long long"},
    {"", {{"BIG", "3418522649"}}, "", std::int64_t{3418522649}, "long long"},
    {"", {{"ALL", "0xFFFFFFFF"}}, "", std::uint64_t{4294967295}, "unsigned int"},
    {"", {{"GENERIC_READ", "(0x80000000L)"}}, "", std::uint64_t{2147483648}, "unsigned long"},
    {"", {{"HALF", "(0xFFFFFFFFu >> 1)"}}, "", std::uint64_t{2147483647}, "unsigned int"},
    {"", {{"ALL", "0xFFFFFFFF"}, {"WRAP", "(ALL + 1)"}}, "", std::uint64_t{0}, "unsigned int"},
    {WindowsTypes, {{"W", "(WORD)-1"}}, "", std::int32_t{65535}, "WORD"},
    {WindowsTypes, {{"B", "(BYTE)-1"}}, "", std::int32_t{255}, "BYTE"},
    {WindowsTypes, {{"U", "(UINT16)~0"}}, "", std::int32_t{65535}, "UINT16"},
    {WindowsTypes, {{"VB", "(VARIANT_BOOL)0xFFFF"}}, "", std::int32_t{-1}, "VARIANT_BOOL"},
    {WindowsTypes, {{"E_FAIL", "((HRESULT)0x80004005L)"}}, "", std::int32_t{-2147467259}, "HRESULT"},
    {"", {{"K1", "0x1"}, {"K", "((K1) - 1)"}}, "", std::int32_t{0}, "int"},
    {"", {{"K1", "0x1"}, {"K", "((K1) | 2)"}}, "", std::int32_t{3}, "int"},
    {WindowsTypes,
     {{"STATUS_ABANDONED_WAIT_0", "((DWORD)0x00000080L)"},
      {"WAIT_ABANDONED", "((STATUS_ABANDONED_WAIT_0) + 0)"}},
     "",
     std::uint64_t{128},
     "unsigned long"},
    {WindowsTypes,
     {{"INVALID_HANDLE_VALUE", "((HANDLE) (LONG_PTR)-1)"}},
     "",
     std::uint64_t{4294967295},
     "HANDLE",
     true},
    {WindowsTypes,
     {{"DPI_AWARENESS_CONTEXT_UNAWARE", "((DPI_AWARENESS_CONTEXT)-1)"}},
     "",
     std::uint64_t{4294967295},
     "DPI_AWARENESS_CONTEXT",
     true},
    {"enum { E1 = 1, E2 = 4 };\n", {{"J", "(E1|E2)"}}, "", std::int32_t{5}, "int"},
    {"struct S { int a; char b; };\n", {{"SIZE", "sizeof(struct S)"}}, "", std::uint64_t{8}, "unsigned int"},
    // Named before the headers declare it.
    {"",
     {{"TRUNCATE", "((size_t)-1)"}},
     "typedef unsigned int size_t;\n",
     std::uint64_t{4294967295},
     "size_t"},
    {"",
     {{"LATER", "(LATE_BASE + 1)"}, {"LATE_BASE", "0xFFFFFFFF"}},
     "",
     std::uint64_t{4294967295},
     "unsigned int"},
};

// Arithmetic on a pointer has no integer value: the constant has none rather than a wrong one.
const Case NoValue{WindowsTypes, {{"P", "((LPCSTR)1000 + 1)"}}, "", {}, "", false};

std::string LoaderText(const Case& c)
{
    std::string text = c.before;
    for (const Define& define : c.defines)
    {
        text += "const int " + define.name + " = " + define.value + ";\n";
    }
    return text + c.after;
}

std::string Literal(const VariableValue& value)
{
    if (const auto* unsignedValue = std::get_if<std::uint64_t>(&value))
    {
        return std::to_string(*unsignedValue) + "ULL";
    }
    const std::int64_t number = std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value)
                                                                            : std::get<std::int32_t>(value);
    return "(" + std::to_string(number + (number < 0 ? 1 : 0)) + "LL" + (number < 0 ? "-1)" : ")");
}

// The C text clang checks for `c`: the declarations, the macros and one assertion.
std::string CompilerText(const Case& c)
{
    std::string text = c.before + c.after;
    for (const Define& define : c.defines)
    {
        text += "#define " + define.name + " " + define.value + "\n";
    }
    const std::string& name = c.defines.back().name;
    const std::string check = (c.pointer ? "(unsigned long)(" + name + ")" : "(" + name + ")") +
                              " == " + Literal(c.value) + " && _Generic((" + name + "), " + c.type +
                              ": 1, default: 0)";
    if (c.pointer)
    {
        return text + "typedef char check[(" + check + ") ? 1 : -1];\n";
    }
    return text + "_Static_assert(" + check + ", \"\");\n";
}

const Variable& Constant(const LoadedText& loaded, const Case& c)
{
    return loaded.As<Variable>("::" + c.defines.back().name);
}

TEST(TypedConstants, ValuesAndTypesAreThoseOfC)
{
    for (const Case& c : Cases)
    {
        const LoadedText loaded(LoaderText(c));
        ASSERT_EQ(loaded.error, "") << LoaderText(c);
        const Variable& constant = Constant(loaded, c);
        EXPECT_EQ(constant.Value(), c.value) << LoaderText(c) << " gives " << ValueText(constant.Value());
        EXPECT_EQ(Utf8(constant.ConstantType()), c.type) << LoaderText(c);
    }
}

TEST(TypedConstants, WithoutAValueAsCComputesItThereIsNone)
{
    const LoadedText loaded(LoaderText(NoValue));
    ASSERT_EQ(loaded.error, "");
    const Variable& constant = Constant(loaded, NoValue);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(constant.Value())) << ValueText(constant.Value());
    EXPECT_EQ(Utf8(constant.ConstantType()), "");
}

TEST(TypedConstants, ClangAgreesWithTheTable)
{
    if (std::system("clang-14 --version > /dev/null 2>&1") != 0)
    {
        GTEST_SKIP() << "clang-14 is not installed";
    }
    const std::string input = testing::TempDir() + "typed_constants_" + std::to_string(getpid()) + ".c";
    for (const Case& c : Cases)
    {
        std::ofstream(input) << CompilerText(c);
        const std::string command =
            "clang-14 --target=i686-pc-windows-msvc -std=c11 -fsyntax-only -w " + input + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << CompilerText(c);
    }
    std::ofstream(input) << CompilerText(
        Case{NoValue.before, NoValue.defines, "", std::int32_t{1001}, "int"});
    EXPECT_NE(std::system(("clang-14 --target=i686-pc-windows-msvc -std=c11 -fsyntax-only -w " + input +
                           " > /dev/null 2>&1")
                              .c_str()),
              0)
        << "clang takes the pointer arithmetic for an int constant";
    std::remove(input.c_str());
}

} // namespace
} // namespace LoaderTest
