// Macro definitions, #undef and expansion over in-memory rows, run through the same steps as the
// row loop takes them (#undef, then #define or expansion), plus a few runs of the whole driver.
#include "parser/platform/Text.h"
#include "parser/preprocessor/CallRows.h"
#include "parser/preprocessor/DefineDirectives.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace CppPreprocessor2
{
namespace
{

// A `StringRange` made over the result points into it, so callers keep the string in a local
// variable for as long as the range is used.
std::u16string Wide(const std::string& text)
{
    return Platform::Utf8ToUtf16(text);
}

std::string Narrow(Parsing::StringRange text)
{
    return Platform::Utf16ToUtf8(text.View());
}

// Rows over lines that the fixture keeps alive, as the file cache keeps file texts alive.
class MacroRows
{
public:
    explicit MacroRows(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
        {
            mTexts.push_back(Wide(line));
        }
        // The ranges are taken once the texts are in place, and rows are numbered from 1.
        for (std::size_t i = 0; i < mTexts.size(); ++i)
        {
            mRows.emplace_back(Parsing::StringRange(mTexts[i]), nullptr, static_cast<std::uint32_t>(i + 1));
        }
    }

    // The #undef, #define and expansion steps of the row loop over every row, in order.
    std::vector<std::string> Run()
    {
        for (std::size_t i = 0; i < mRows.size(); ++i)
        {
            // A handled `#undef` row ends up empty. A bare `#undef` has no name to remove, falls
            // through to the later steps and keeps its text.
            if (mRows[i].IsEmpty() || ProcessUndefRow(mTable, mRows[i]))
            {
                continue;
            }
            // A definition must be tried before expansion. Otherwise the name in a second `#define
            // X 1` would itself be replaced by the value of `X`.
            if (!ProcessDefineRow(mTable, mExpander, mRows[i], mStore))
            {
                // As the row loop does: the rows a call over several rows took in are emptied.
                const std::size_t last = mRowExpander.ExpandRow(mRows[i], mRows, i);
                // `last` equals `i` when the call ends in its own row, and nothing is cleared. For
                // `x = ADD(1,`, an empty row and `2) + 3;` it is `i + 2`: the first row becomes `x
                // = 1 + 2 + 3;` and the other two are emptied, so the number of rows does not
                // change.
                for (std::size_t taken = i + 1; taken <= last; ++taken)
                {
                    mRows[taken].Clear();
                }
            }
        }
        // The texts are copied out as strings of their own, so the result stays valid after this
        // object and its stores are gone.
        std::vector<std::string> texts;
        for (const TextFileRow& row : mRows)
        {
            texts.push_back(Narrow(row.range));
        }
        return texts;
    }

    // The message of the error that Run raises, or "no error".
    std::string RunError()
    {
        // `Run` changes the rows and the macro table, so an object is meant for one run; the tests
        // build a new one for each case.
        try
        {
            Run();
        }
        catch (const CppPreprocessor2Exception& error)
        {
            return Platform::Utf16ToUtf8(error.What());
        }
        return "no error";
    }

    const MacroTable& Table() const { return mTable; }

private:
    // A deque does not move its elements when it grows at the end. In a vector, a short string
    // holds its characters inside itself, so a move would leave the ranges in `mRows` pointing at
    // old memory.
    std::deque<std::u16string> mTexts;
    std::vector<TextFileRow> mRows;
    // The order of these members matters: the expander is built from the table, and the row
    // expander from the expander and the store, so each has to be declared after what it uses.
    MacroTable mTable;
    MacroExpander mExpander{mTable};
    RowTextStore mStore;
    RowExpander mRowExpander{mExpander, mStore};
};

struct RowCase
{
    std::vector<std::string> rows;
    // One text for each input row, with "" for an emptied one; a missing or extra row fails the
    // comparison as well.
    std::vector<std::string> expected;
};

const RowCase RowCases[] = {
    // Integer-valued object-like macros become declarations, with the value as written.
    {{"#define SIZE 10"}, {"const int SIZE = 10;"}},
    {{"#define MASK (1 << 3)"}, {"const int MASK = (1 << 3);"}},
    {{"#define A 1", "#define B A + 1"}, {"const int A = 1;", "const int B = A + 1;"}},
    {{"#define HEX 0x10L", "#define CH 'A'"}, {"const int HEX = 0x10L;", "const int CH = 'A';"}},
    {{"#defineX 1"}, {"const int X = 1;"}},
    {{"#  define   SPACED   42  "}, {"const int SPACED = 42;"}},
    // Everything else that is defined gives an empty row.
    {{"#define NAME_ONLY"}, {""}},
    {{"#define TEXT \"abc\""}, {""}},
    {{"#define F(x) x"}, {""}},
    {{"#define E UNDEFINED_NAME"}, {""}},
    {{"#define WINAPI __stdcall"}, {""}},
    {{"#define X 1", "#define X 1"}, {"const int X = 1;", ""}},
    {{"#define X 1", "#undef X", "#define X 2", "X"}, {"const int X = 1;", "", "", "2"}},
    // A macro whose value expands to a constant only after trimming (E is empty).
    {{"#define E", "#define G E 1", "#define H G"}, {"", "", "const int H = G;"}},
    // #undef
    {{"#undef NOTHING"}, {""}},
    {{"#define A 1", "#undef A", "A"}, {"const int A = 1;", "", "A"}},
    {{"#undef"}, {"#undef"}},
    // Object-like and function-like expansion.
    {{"#define ADD(a, b) a + b", "int x = ADD(1, 2);"}, {"", "int x = 1 + 2;"}},
    {{"#define ADD(a, b) a + b", "ADD(1,", "2)"}, {"", "1 + 2", ""}},
    {{"#define ADD(a, b) a + b", "x = ADD(1,", "", "2) + 3;"}, {"", "x = 1 + 2 + 3;", "", ""}},
    {{"#define F(t) t", "F(unsigned", "int) v;"}, {"", "unsigned int v;", ""}},
    {{"#define F(x) (x + 1)", "#define G(y) F(y) * 2", "G(3)"}, {"", "", "(3 + 1) * 2"}},
    {{"#define ONE 1", "#define ID(x) x", "ID(ONE)"}, {"const int ONE = 1;", "", "1"}},
    {{"#define ID(x) x", "ID(ID(ID(7)))"}, {"", "7"}},
    {{"#define F(x) x", "int F;"}, {"", "int F;"}},
    {{"#define F(x) [x]", "F (1)"}, {"", "[1]"}},
    // A macro with an empty parameter list is function-like: `F()` is a call, `F` alone stays.
    {{"#define F() 1", "F()", "int F;"}, {"", "1", "int F;"}},
    {{"#define ZERO() 1", "#define Z ZERO()", "#define N ZERO"}, {"", "const int Z = 1;", ""}},
    // A replacement is rescanned together with the text after it: an object-like macro that names
    // a function-like one, directly or through others, takes the argument list that follows it, as
    // do the results of a call that end in such a name. The outputs are clang-14 -E's.
    {{"#define INNER(t) typedef int t;", "#define ALIAS INNER", "ALIAS(T1)"}, {"", "", "typedef int T1;"}},
    {{"#define F(x) [x]", "#define G F", "G (1)", "int G;", "G"}, {"", "", "[1]", "int F;", "F"}},
    {{"#define F(x) [x]", "#define G F", "#define H G", "H(2)"}, {"", "", "", "[2]"}},
    {{"#define F(x) [x]", "#define G F", "#define ID(x) x", "ID(G(3))", "ID(G)(4)"},
     {"", "", "", "[3]", "[4]"}},
    {{"#define F(x) [x]", "#define G F", "#define K G(5)", "K"}, {"", "", "", "[5]"}},
    {{"#define f(a) a*g", "#define g(a) f(a)", "f(2)(9)"}, {"", "", "2*9*g"}},
    {{"#define F(x) F", "F(1)(2)"}, {"", "F(2)"}},
    {{"#define ADD(a, b) a + b", "#define PLUS ADD", "PLUS(1,", "2)"}, {"", "", "1 + 2", ""}},
    {{"#define A A", "A(1,", "2)"}, {"", "A(1,", "2)"}},
    // A constant whose value calls through an alias is written expanded.
    {{"#define F(x) (x + 1)", "#define G F", "#define K G(5)"}, {"", "", "const int K = (5 + 1);"}},
    {{"#define AW(f) f##A", "#define MK AW(MK)", "#define MKA(i) ((WORD)(i))", "#define RT MK(1)", "RT"},
     {"", "", "", "const int RT = ((WORD)(1));", "((WORD)(1))"}},
    {{"#define SELF SELF + 1", "SELF"}, {"", "SELF + 1"}},
    {{"#define A B", "#define B A", "A B"}, {"", "", "A B"}},
    {{"#define N 5", "char s[] = \"N\";"}, {"const int N = 5;", "char s[] = \"5\";"}},
    {{"#define N 8", "#pragma pack(push, N)"}, {"const int N = 8;", "#pragma pack(push, 8)"}},
    {{"#define P(a, b) b a", "P(x, a)"}, {"", "x x"}},
    {{"#define S(x) #x", "S(1)"}, {"", "#1"}},
    // Token pasting.
    {{"#define CAT(a, b) a ## b", "CAT(x, y)"}, {"", "xy"}},
    {{"#define CAT3(a, b, c) a##b##c", "CAT3(x, y, z)"}, {"", "xyz"}},
    {{"#define AB 7", "#define CAT(a, b) a ## b", "CAT(A, B)"}, {"const int AB = 7;", "", "7"}},
    {{"#define AW(f) f##A", "AW(CreateFile)"}, {"", "CreateFileA"}},
    {{"#define D(t, n) t x ## n", "D(int, y)"}, {"", "int xy"}},
    {{"#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__ *name",
      "DECLARE_HANDLE(HWND);"},
     {"", "struct HWND__ { int unused; }; typedef struct HWND__ *HWND;"}},
    {{"#define J x ## y", "J"}, {"", "x ## y"}},
    {{"#define P(a, b) a ## ## b", "P(x, y)"}, {"", "xy"}},
    {{"#define P(a, b) a ## (b) ##", "P(x, y)"}, {"", "x(y) ##"}},
    // Empty brackets give a macro of one parameter one empty argument; empty pieces between commas
    // stay empty arguments.
    {{"#define NOTHING_IN_HERE(x) x", "#define far NOTHING_IN_HERE()", "int far *p;"}, {"", "", "int  *p;"}},
    {{"#define F(x) [x]", "F()", "F( )", "F(\"\")"}, {"", "[]", "[]", "[\"\"]"}},
    {{"#define F3(a, b, c) a-b-c", "F3(x,,z)", "F3(,,)"}, {"", "x--z", "--"}},
    // Variadic macros: `__VA_ARGS__` is the arguments after the named ones as written.
    {{"#define ATTRS(...) __attribute__((x(__VA_ARGS__)))", "ATTRS(a, b)", "ATTRS()"},
     {"", "__attribute__((x(a, b)))", "__attribute__((x()))"}},
    {{"#define ATTRS(...)", "void f(void) ATTRS(deprecated, 1);"}, {"", "void f(void) ;"}},
    {{"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)", "LOG(\"%d\", 1, 2)", "LOG(\"x\")", "LOG()"},
     {"", "printf(\"%d\", 1, 2)", "printf(\"x\", )", "printf(, )"}},
    {{"#define V(...) <__VA_ARGS__>", "V(  a ,  b  )", "V(f(1, 2), [3, 4], {5, 6}, \"7, 8\", ',')", "V(a,,)"},
     {"", "<a ,  b>", "<f(1, 2), [3, 4], {5, 6}, \"7, 8\", ','>", "<a,,>"}},
    {{"#define INNER(a, b, ...) a|b|__VA_ARGS__", "#define OUTER(...) INNER(__VA_ARGS__)",
      "OUTER(1, (2, 3), 4, 5)"},
     {"", "", "1|(2, 3)|4, 5"}},
    {{"#define ONE 1", "#define V(...) __VA_ARGS__", "V(ONE, V(ONE))"}, {"const int ONE = 1;", "", "1, 1"}},
    {{"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)", "LOG(\"%d\",", "1)"}, {"", "printf(\"%d\", 1)", ""}},
    // `, ## __VA_ARGS__` drops the comma when there are no variadic arguments.
    {{"#define LOGC(fmt, ...) printf(fmt, ## __VA_ARGS__)", "LOGC(\"x\")", "LOGC(\"x\", 1, 2)"},
     {"", "printf(\"x\")", "printf(\"x\",1, 2)"}},
    {{"#define E(x, ...) {x,##__VA_ARGS__}", "E(a)", "E(a,b)"}, {"", "{a}", "{a,b}"}},
    {{"#define C(x, y) f(x, ## y)", "C(a, b)"}, {"", "f(a, ## b)"}},
    {{"#define V(...) __VA_ARGS__", "int __VA_ARGS__;"}, {"", "int __VA_ARGS__;"}},
    // A row that ends with the name of a function-like macro, or of an alias of one, calls it with
    // the `(` of a later row; an object-like name does not.
    {{"#define F(x) int x;", "#define G F", "#define VOID void", "G", "(a)", "F", "", "(b)", "VOID", "(c)"},
     {"", "", "", "int a;", "", "int b;", "", "", "void", "(c)"}},
};

TEST(MacroRowsTest, RowsBecomeTheirExpansion)
{
    for (const RowCase& c : RowCases)
    {
        // A new object for each case keeps definitions from leaking into the next one.
        MacroRows rows(c.rows);
        EXPECT_EQ(rows.Run(), c.expected) << "first row: " << c.rows.front();
    }
}

struct ErrorCase
{
    std::vector<std::string> rows;
    std::string message;
};

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
    {
        result += text;
    }
    return result;
}

TEST(MacroRowsTest, MalformedCallsRaiseTheirMessage)
{
    // The messages tell apart what is broken. `F("abc` followed by `)` reports the quotation mark,
    // because the open literal hides the bracket. `G` expands to `F(`, a call opened by an
    // expansion, and has its own message. With `TWO(a, b, ...)` both named parameters need an
    // argument, so `TWO(1)` fails although the variadic part may be empty. `F(1, 2)` fails because
    // a macro that is not variadic takes no extra arguments.
    const ErrorCase cases[] = {
        {{"#define ADD(a, b) a + b", "ADD(1)"}, "Incorrect number of #define parameters for symbol 'ADD'"},
        {{"#define ADD(a, b) a + b", "ADD()"}, "Incorrect number of #define parameters for symbol 'ADD'"},
        {{"#define G F(", "#define F(x) x", "G"}, "No parameters defined for #define symbol 'F'"},
        {{"#define F(x) x", "F(1"}, "Mismatched () brackets"},
        {{"#define F(x) x", "F(1,", "2))"}, "Mismatched () brackets"},
        {{"#define F(x) x", "F(\"abc", ")"}, "Mismatched \"\" quotation marks"},
        {{"#define F(x) x", "F('a", ")"}, "Mismatched '' single quotation marks"},
        {{"#define TWO(a, b, ...) a b", "TWO(1)"}, "Incorrect number of #define parameters for symbol 'TWO'"},
        {{"#define TWO(a, b, ...) a b", "TWO()"}, "Incorrect number of #define parameters for symbol 'TWO'"},
        {{"#define F(x) x", "F(1, 2)"}, "Incorrect number of #define parameters for symbol 'F'"},
        {{"#define G(args...) f(args)", "G(1)"},
         "Unsupported named variadic parameter in #define symbol 'G'"},
        {{"#define O(x, ...) f(x __VA_OPT__(,) __VA_ARGS__)", "O(1)"},
         "Unsupported __VA_OPT__ in #define symbol 'O'"},
        {{"#define M(..., x) x", "M(1, 2)"},
         "Unsupported ... before the last parameter in #define symbol 'M'"},
    };
    for (const ErrorCase& c : cases)
    {
        MacroRows rows(c.rows);
        EXPECT_EQ(rows.RunError(), c.message) << "last row: " << c.rows.back();
    }
}

// Inputs that would exhaust the stack, the time or the memory end in a clear error.
TEST(MacroRowsTest, RunawayExpansionIsCutOff)
{
    // `P0` expands to nothing, so `P40(1)` would need 2^40 calls of it without producing any text;
    // only a count of expansions can stop that. `A0` is 100 characters long, so roughly 41,500
    // copies with their spaces pass 4194304 characters, long before 1048576 expansions are used.
    std::vector<std::string> doubling{"#define P0(x)"};
    std::vector<std::string> growing{"#define A0 " + Repeated("x", 100)};
    for (int i = 1; i <= 40; ++i)
    {
        const std::string n = std::to_string(i);
        const std::string m = std::to_string(i - 1);
        doubling.push_back("#define P" + n + "(x) P" + m + "(x)P" + m + "(x)");
        growing.push_back("#define A" + n + " A" + m + " A" + m);
    }
    doubling.push_back("P40(1)");
    growing.push_back("A40");
    // The first case passes the depth limit with 300 nested calls. The other two are only 41
    // macros deep, so they have to be stopped by the count and by the length.
    const ErrorCase cases[] = {
        {{"#define F(x) x", Repeated("F(", 300) + "1" + Repeated(")", 300)},
         "Macro expansion of symbol 'F' is nested more than 200 levels deep"},
        {doubling, "Macro expansion of symbol 'P0' takes more than 1048576 expansions"},
        {growing, "Macro expansion of symbol 'A0' is longer than 4194304 characters"},
    };
    for (const ErrorCase& c : cases)
    {
        MacroRows rows(c.rows);
        // The last row of the first case is 901 characters long, so the failure text is cut to 40.
        EXPECT_EQ(rows.RunError(), c.message) << "last row: " << c.rows.back().substr(0, 40);
    }
}

TEST(MacroRowsTest, DeepBracketsInACallEnd)
{
    // Plain brackets are not macro calls and must not count towards the limit of 200 levels, nor
    // use up the stack. The second call gets its `)` from the next row, so the search over several
    // rows meets the same depth.
    const std::string nested = Repeated("(", 100000) + "1" + Repeated(")", 100000);
    MacroRows rows({"#define F(x) x", "F(" + nested + ")", "F(" + nested, ")"});
    const std::vector<std::string> texts = rows.Run();
    EXPECT_EQ(texts[1], nested);
    EXPECT_EQ(texts[2], nested);
    EXPECT_EQ(texts[3], "");
}

// The detection of a call that goes on over the next rows, as the plain search states it: every
// `(` outside double quotes is tried in turn, and the word before the first one without its `)`
// decides.
bool OpensCallBySearch(const MacroTable& table, Parsing::StringRange text)
{
    const char16_t* from = text.begin;
    while (const char16_t* open = Parsing::FindText(Parsing::StringRange(from, text.end), u"(", true))
    {
        // The first bracket without a partner settles the answer, even when a later one follows a
        // macro name. In `(F(` that is the leading `(`, which has no word before it, so the result
        // is false; in `x() F(` it is the last one, and the result is true.
        if (Parsing::FindMatchingBracket(Parsing::StringRange(open, text.end), u'(', u')') == nullptr)
        {
            const Parsing::WordParser word;
            const char16_t* end = open;
            // Blanks and control characters may stand between the name and its bracket, as in `F
            // (1`.
            while (end != text.begin && end[-1] <= 32)
            {
                --end;
            }
            const char16_t* begin = end;
            // Walks back to the start of the word, stopping at a terminator or at the start of the
            // text.
            while (begin != text.begin && !word.IsTerminator(begin[-1]))
            {
                --begin;
            }
            const MacroDefinition* macro = table.Find(std::u16string_view(begin, end - begin));
            return macro != nullptr && macro->IsFunctionLike();
        }
        // Goes on right after this bracket and not after its partner, so that nested brackets get
        // their turn. That repeats work on deep nesting, which is why only short random rows are
        // checked against this search.
        from = open + 1;
    }
    return false;
}

TEST(MacroRowsTest, UnfinishedCallsAreFoundAsByTheSearch)
{
    MacroTable table;
    const std::u16string name = u"F(a)";
    const std::u16string value = u"a";
    // The text `F(a)` registers a macro named `F` with one parameter. `name` and `value` stay
    // alive for the whole test because the definition is made from ranges over them.
    RegisterDefinition(table, Parsing::StringRange(name), Parsing::StringRange(value));
    // The characters are those that can change the answer: brackets, both quotation marks, the
    // backslash, a blank, the macro name and another letter. `(` is listed twice so that open
    // calls come up more often.
    const char16_t alphabet[] = u"()'\"\\F x(";
    // A fixed seed makes the same rows come up in each run, so a failure can be repeated. The
    // values are taken from bit 16 upwards because the low bits of such a generator repeat after
    // short periods.
    std::uint32_t random = 7;
    for (int i = 0; i < 200000; ++i)
    {
        random = random * 1103515245u + 12345u;
        std::u16string row;
        // Lengths run from 0 to 23, so the empty row is tried too.
        for (std::uint32_t length = (random >> 16) % 24; length != 0; --length)
        {
            random = random * 1103515245u + 12345u;
            // The array also holds the terminating zero, which the `- 1` keeps out of the rows.
            row += alphabet[(random >> 16) % (std::size(alphabet) - 1)];
        }
        const Parsing::StringRange text(row);
        ASSERT_EQ(OpensUnfinishedCall(table, text), OpensCallBySearch(table, text))
            << Platform::Utf16ToUtf8(row);
    }
    // Deep groups with literals inside are searched once, not once per bracket.
    const std::u16string deep =
        u"G(" + std::u16string(50000, u'(') + u"'a'" + std::u16string(50000, u')') + u") F(";
    // The group after `G` is closed, so it does not decide; the final `F(` has no partner and
    // names a function-like macro.
    EXPECT_TRUE(OpensUnfinishedCall(table, Parsing::StringRange(deep)));
}

TEST(MacroTableTest, DefinitionsRecordValueAndParameters)
{
    MacroTable table;
    const std::u16string name = u"F(a, b ,c)";
    const std::u16string value = u"a + b";
    RegisterDefinition(table, Parsing::StringRange(name), Parsing::StringRange(value));
    const MacroDefinition* f = table.Find(u"F");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->parameters.size(), 3u);
    EXPECT_EQ(Narrow(f->parameters[0]), "a");
    EXPECT_EQ(Narrow(f->parameters[1]), "b");
    EXPECT_EQ(Narrow(f->parameters[2]), "c");
    EXPECT_EQ(Narrow(f->value), "a + b");

    const std::u16string empty = u"G()";
    RegisterDefinition(table, Parsing::StringRange(empty), Parsing::StringRange(value));
    ASSERT_NE(table.Find(u"G"), nullptr);
    EXPECT_TRUE(table.Find(u"G")->IsFunctionLike());
    EXPECT_TRUE(table.Find(u"G")->parameters.empty());

    // A redefinition replaces value and parameters.
    const std::u16string plain = u"F";
    RegisterDefinition(table, Parsing::StringRange(plain), Parsing::StringRange(value));
    EXPECT_FALSE(table.Find(u"F")->IsFunctionLike());
    EXPECT_EQ(table.Size(), 2u);
    table.Remove(u"F");
    table.Remove(u"F");
    EXPECT_EQ(table.Find(u"F"), nullptr);
    EXPECT_EQ(table.Find(u"f"), nullptr);
}

// Many definitions and removals in a mixed order agree with a plain map at every step.
TEST(MacroTableTest, AgreesWithAMapUnderDefineAndUndef)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < 3000; ++i)
    {
        names.push_back(u"NAME_" + Wide(std::to_string(i * 7919 % 10007)));
    }
    const std::u16string value = u"1";
    MacroTable table;
    std::map<std::u16string, bool> model;
    std::uint32_t random = 12345;
    for (int step = 0; step < 40000; ++step)
    {
        random = random * 1103515245u + 12345u;
        const std::u16string& name = names[(random >> 8) % names.size()];
        if ((random >> 4) % 3 == 0)
        {
            table.Remove(name);
            model.erase(name);
        }
        else
        {
            table.Set(name, MacroDefinition{Parsing::StringRange(value), {}, false, {}, false});
            model[name] = true;
        }
    }
    EXPECT_EQ(table.Size(), model.size());
    for (const std::u16string& name : names)
    {
        EXPECT_EQ(table.Contains(name), model.contains(name)) << Platform::Utf16ToUtf8(name);
    }
}

TEST(MacroTableTest, ExpandTextLeavesTextWithoutMacrosAlone)
{
    MacroTable table;
    const std::u16string text = u"int x = (1 + 2);";
    // The marker text shows that `Expand` does not write to `out` when it returns false. A caller
    // then has to go on with the input text and must not read `out`.
    std::u16string out = u"untouched";
    MacroExpander expander(table);
    EXPECT_FALSE(expander.Expand(Parsing::StringRange(text), out));
    EXPECT_EQ(out, u"untouched");
}

TEST(DefineRowParserTest, SplitsNameAndValue)
{
    struct Case
    {
        std::string row;
        std::string name;
        std::string value;
    };
    // A blank before the bracket ends the name, so `F (a) a` has the value `(a) a`. A parameter
    // list without its `)` is not part of the name either: `F(a` gives `F` and `(a`. Without a
    // name or without the `#` both parts stay empty.
    const Case cases[] = {
        {"#define A 1", "A", "1"},         {"#define F(a, b)  a+b  ", "F(a, b)", "a+b"},
        {"#define F (a) a", "F", "(a) a"}, {"#define F(a", "F", "(a"},
        {"# define\tEMPTY", "EMPTY", ""},  {"#define", "", ""},
        {"#define (x)", "", ""},           {"define A 1", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::u16string row = Wide(c.row);
        // A new parser for each row, so that a name from an earlier case cannot hide a failed
        // parse. The result is read from its two ranges, which are empty on failure.
        DefineRowParser parser;
        Parsing::TryParse(parser, Parsing::StringRange(row));
        EXPECT_EQ(Narrow(parser.GetName()), c.name) << c.row;
        EXPECT_EQ(Narrow(parser.GetValue()), c.value) << c.row;
    }
}

TEST(UndefParserTest, TakesTheName)
{
    // Text after the name is ignored. `#undefA` gives no name, unlike `#defineX 1`, which the row
    // cases accept as a definition of `X`.
    const std::pair<std::string, std::string> cases[] = {
        {"#undef A", "A"}, {"#  undef\tB trailing", "B"}, {"#undef", ""}, {"#undefA", ""}, {"undef A", ""},
    };
    for (const auto& [row, name] : cases)
    {
        const std::u16string text = Wide(row);
        UndefParser parser;
        Parsing::TryParse(parser, Parsing::StringRange(text));
        EXPECT_EQ(Narrow(parser.GetName()), name) << row;
    }
}

// The whole driver over an in-memory root text.
std::string PreprocessText(const std::string& text)
{
    // `data` is a local so that the text outlives the run, as ranges over it are used throughout.
    // `root.h` is just the name that errors report; no include directories are given.
    const std::u16string data = Wide(text);
    FileLineCollection lines;
    std::u16string result;
    StringPreprocessorResultStream stream(lines, result);
    CppPreprocessor::Preprocess(u"", u"root.h", data, {}, stream);
    return Platform::Utf16ToUtf8(result);
}

TEST(MacroDriverTest, DefinitionsAndCallsThroughTheRowLoop)
{
    // Rows end in `\n` on the way in and in `\r\n` on the way out, and the last row gets a line
    // end too.
    EXPECT_EQ(PreprocessText("a\n#define X 5\nb"), "a\r\nconst int X = 5;\r\nb\r\n");
    EXPECT_EQ(PreprocessText("#define ADD(a, b) a + b\nint v = ADD(1,\n   2);\nX"),
              "\r\nint v = 1 + 2;\r\n\r\nX\r\n");
    EXPECT_EQ(PreprocessText("#define N 4\n#pragma pack(push, N)\n#pragma once\n#undef N\nN"),
              "const int N = 4;\r\n#pragma pack(push, 4)\r\n\r\n\r\nN\r\n");
    // The continued row is joined to the first, and an empty row takes its place, so `LONG` still
    // stands in the third row of the output.
    EXPECT_EQ(PreprocessText("#define LONG 1 +\\\n 2\nLONG"), "const int LONG = 1 + 2;\r\n\r\n1 + 2\r\n");
}

TEST(MacroDriverTest, ErrorsCarryTheLineOfTheCall)
{
    try
    {
        PreprocessText("#define ADD(a, b) a + b\n\nint v = ADD(1,\n2,\n3);");
        FAIL() << "no error";
    }
    catch (const CppPreprocessor2Exception& error)
    {
        EXPECT_EQ(Platform::Utf16ToUtf8(error.What()),
                  "Incorrect number of #define parameters for symbol 'ADD'");
        EXPECT_EQ(error.FileName(), u"root.h");
        EXPECT_EQ(error.LineNumber(), 3u);
    }
}

// Rows that each stay within the limits of one text still end, once the run as a whole has spent
// its budget, with an error at the row that spent it.
TEST(MacroDriverTest, RunawayExpansionOverManyRowsIsCutOff)
{
    // 2,000 rows of 2^19 words each, in 8 KB: once minutes and gigabytes.
    std::string doubling = "#define A0 x\n";
    for (int i = 1; i < 20; ++i)
    {
        doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                    std::to_string(i - 1) + "\n";
    }
    doubling += Repeated("A19\n", 2000);
    // Rows whose arguments are long but whose output is empty.
    const std::string value(8000, 'v');
    const std::string dropped =
        "#define L " + value + "\n#define DROP(x)\n" + Repeated("DROP(" + Repeated("L ", 400) + ")\n", 30);
    struct Case
    {
        std::string text;
        std::string message;
        std::uint32_t line;
    };
    const Case cases[] = {
        {doubling, "Macro expansion of symbol 'A3' takes the run past 16777216 expansions", 37},
        {dropped, "Macro expansion of symbol 'DROP' takes the run past 67108864 characters of expanded text",
         23},
    };
    for (const Case& c : cases)
    {
        try
        {
            PreprocessText(c.text);
            // Unlike `FAIL`, this does not leave the function, so the second case still runs when
            // the first raises no error.
            ADD_FAILURE() << "no error";
        }
        catch (const CppPreprocessor2Exception& error)
        {
            EXPECT_EQ(Platform::Utf16ToUtf8(error.What()), c.message);
            EXPECT_EQ(error.LineNumber(), c.line);
        }
    }
}

// The run-wide budget grows with the input: 40,000 rows that each call a 1 KB macro whose parameter
// stands 256 times spend 135 million characters, past the floor of 64 Mi, which a text of this
// size is allowed. The runaway rows above still stop at the floor, since their texts are small.
TEST(MacroDriverTest, ALargeTextThatUsesALargeMacroOftenPasses)
{
    const std::string parameterUses = "a" + Repeated(" + a", 255);
    std::string text = "#define M(a) (" + parameterUses + ")\n";
    for (int i = 0; i < 40000; ++i)
    {
        text += "int v" + std::to_string(i) + " = M(12345);\n";
    }
    const std::string result = PreprocessText(text);
    EXPECT_NE(result.find("int v39999 = (12345" + Repeated(" + 12345", 255) + ");\r\n"), std::string::npos);
}

} // namespace
} // namespace CppPreprocessor2
