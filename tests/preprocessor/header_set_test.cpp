// A header set on disk (tests/preprocessor/data/windows_like) that writes macros as Windows header
// sets do: pointer qualifiers defined away through a call with an empty argument, calling
// conventions pasted together, attributes defined variadic for GNU compilers and empty for the
// others and used after function declarations, `, ## __VA_ARGS__`. It is preprocessed from disk as
// a parse does, and every row that is left must be the declaration the parser is to see.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"
#include "preprocessor/PreprocessRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The rows of the run that are not empty, as `file(line) : text`.
Lines DeclarationRows(const std::string& root)
{
    const std::u16string directory =
        Platform::FromHostPath(std::string(VANTREL_SOURCE_DIR) + "/tests/preprocessor/data/windows_like");
    const PreprocessorTest::Run run = PreprocessorTest::Preprocess(root, directory, {}, u"root.h");
    const Lines texts = run.Lines();
    const auto& entries = run.lines.Lines();
    Lines rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (!texts[i].empty())
        {
            const std::u16string file = General::FileName(run.lines.FileNameOf(entries[i].fileId));
            rows.push_back(Platform::Utf16ToUtf8(file) + "(" + std::to_string(entries[i].lineNumber) +
                           ") : " + texts[i]);
        }
    }
    return rows;
}

TEST(WindowsLikeHeaders, EmptyArgumentsAndEmptyAttributesLeavePlainDeclarations)
{
    const Lines expected = {
        "windows_like.h(4) : typedef void  *LPVOID;",
        "windows_like.h(5) : typedef char  *LPSTR;",
        "windows_like.h(6) : typedef const char  *LPCSTR;",
        "windows_like.h(8) : int __stdcall MessageBoxA(LPVOID window, LPCSTR text, LPCSTR caption,",
        "windows_like.h(9) : unsigned type) ;",
        "windows_like.h(10) : int __cdecl wsprintfA(LPSTR out, LPCSTR format, ...) ;",
        "windows_like.h(11) : void __stdcall ExitProcess(unsigned code) ;",
        "windows_like.h(12) : void __stdcall FillBuffer( LPSTR buffer, unsigned count) ;",
        "windows_like.h(13) : unsigned __stdcall GetVersion(void);",
        "windows_like.h(14) : typedef enum { ALONE } SINGLE;",
        "windows_like.h(15) : typedef enum { RED,GREEN, BLUE } COLOURS;",
    };
    EXPECT_EQ(DeclarationRows("#include \"windows_like.h\""), expected);
}

TEST(WindowsLikeHeaders, VariadicAttributesForGnuCompilers)
{
    const Lines expected = {
        "root.h(1) : const int __GNUC__ = 4;",
        "windows_like.h(4) : typedef void  *LPVOID;",
        "windows_like.h(5) : typedef char  *LPSTR;",
        "windows_like.h(6) : typedef const char  *LPCSTR;",
        "windows_like.h(8) : int __stdcall MessageBoxA(LPVOID window, LPCSTR text, LPCSTR caption,",
        "windows_like.h(9) : unsigned type) __attribute__((deprecated(\"use MessageBoxW\")));",
        "windows_like.h(10) : int __cdecl wsprintfA(LPSTR out, LPCSTR format, ...) "
        "__attribute__((format(printf, 2, 3)));",
        "windows_like.h(11) : void __stdcall ExitProcess(unsigned code) __attribute__((nothrow ));",
        "windows_like.h(12) : void __stdcall FillBuffer( LPSTR buffer, unsigned count) "
        "__attribute__((nothrow , noreturn));",
        "windows_like.h(13) : unsigned __stdcall GetVersion(void);",
        "windows_like.h(14) : typedef enum { ALONE } SINGLE;",
        "windows_like.h(15) : typedef enum { RED,GREEN, BLUE } COLOURS;",
    };
    EXPECT_EQ(DeclarationRows("#define __GNUC__ 4\n#include \"windows_like.h\""), expected);
}

} // namespace
