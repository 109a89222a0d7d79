// The typed evaluation checked against a real compiler of both Windows targets: every value the
// evaluator finds is handed to clang as a C static assertion of its value and of its type (by
// `_Generic`), and every expression it finds no value for must be refused by clang as an integer
// constant expression (in C++, where clang refuses signed overflow, division by zero and
// out-of-range shifts; C only warns). The expressions are a table of the cases that matter for
// the Windows headers and random expressions of typed literals (with the MSVC sized suffixes
// `i8` to `ui64`), casts and conditional operators.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using ExpressionEvaluation::ValueKind;
using ExpressionEvaluation::ValueType;

// Each test feeds expression strings to an OracleFiles object, which runs the evaluator on them
// and sorts the results into two generated sources: C assertions for those with a value, C++
// assertions for those without. Check then has clang compile both sources for one target and reads
// the error lines back. An error in the first source is a disagreement, and a missing error in the
// second is one too. Line numbers are the only link between a diagnostic and its expression, so
// one prelude line and one line per expression must be kept throughout.
const char* const Compiler = "clang-14";

// The typedefs of the Windows headers that the expressions cast to, for clang and for the
// evaluator.
const char* const Typedefs =
    "typedef unsigned short WORD; typedef unsigned char BYTE; typedef unsigned short "
    "UINT16; typedef short VARIANT_BOOL; typedef unsigned long DWORD; typedef long "
    "HRESULT;\n";

// Tells the evaluator the types behind the typedef names, as the counterpart of the Typedefs text
// that clang reads. The two must list the same names with the same types: a name known to one side
// alone, or with another type there, makes the results differ for a reason that has nothing to do
// with evaluation.
class TypedefSymbols : public ExpressionEvaluation::SymbolEvaluator
{
public:
    // Gives no name a value and leaves the int untouched, so the names serve as types in casts and
    // not as operands.
    bool Evaluate(const General::ConstStringRange&, int&) const override { return false; }

    std::optional<ValueType> TypeOf(const General::ConstStringRange& name) const override
    {
        // Built on the first call and shared by all later ones, whichever TypedefSymbols object
        // makes them; Add creates a new object per expression.
        static const std::map<std::u16string, ValueType> types{
            {u"WORD", ValueKind::UnsignedShort},   {u"BYTE", ValueKind::UnsignedChar},
            {u"UINT16", ValueKind::UnsignedShort}, {u"VARIANT_BOOL", ValueKind::Short},
            {u"DWORD", ValueKind::UnsignedLong},   {u"HRESULT", ValueKind::Long}};
        // The range is turned into a string for the lookup because the map is keyed by
        // std::u16string.
        const auto found = types.find(name.ToString());
        return found == types.end() ? std::nullopt : std::optional(found->second);
    }
};

// The cases of the headers: literal types, unsigned arithmetic, wide shifts, narrowing casts,
// and what has no value.
const char* const TableExpressions[] = {"3418522649",
                                        "2147483648",
                                        "4294967296",
                                        "0xFFFFFFFF",
                                        "0x7FFFFFFF",
                                        "0x100000000",
                                        "0xFFFFFFFFFFFFFFFF",
                                        "9223372036854775807",
                                        "0x8000000000000000",
                                        "037777777777",
                                        "1L",
                                        "4294967295L",
                                        "0xFFFFFFFFL",
                                        "0x100000000L",
                                        "1u",
                                        "4294967296u",
                                        "1ul",
                                        "1ll",
                                        "0x8000000000000000ll",
                                        "1ull",
                                        "'a'",
                                        "L'a'",
                                        "'ab'",
                                        "'\\xff'",
                                        "'\\x80' + 0u",
                                        "L'\\xffff'",
                                        "'\\n'",
                                        "(0x3ULL << 32)",
                                        "(0xFFFFFFFFu >> 1)",
                                        "0xFFFFFFFF + 1",
                                        "-1 > 0u",
                                        "-1L > 0u",
                                        "-1LL > 0u",
                                        "1L + 1u",
                                        "1LL + 1u",
                                        "1LL + 1ul",
                                        "(unsigned char)1 + (unsigned short)1",
                                        "~0u",
                                        "~0UL",
                                        "!1L",
                                        "1 && 1L",
                                        "(WORD)-1",
                                        "(BYTE)-1",
                                        "(UINT16)~0",
                                        "(VARIANT_BOOL)0xFFFF",
                                        "((HRESULT)0x80004005L)",
                                        "(DWORD)-1",
                                        "((DWORD)0x80000000L)",
                                        "(unsigned short)70000",
                                        "(signed char)200",
                                        "(char)200",
                                        "(unsigned __int64)-1",
                                        "(__int64)1 << 40",
                                        "(long long unsigned int)1 << 63",
                                        "(short int)-1",
                                        "(_Bool)256",
                                        "(WORD)(BYTE)-1",
                                        "(BYTE)(WORD)0x1234 + 1",
                                        "1 << 31",
                                        "-1 >> 1",
                                        "-5 / 2",
                                        "-5 % 3",
                                        "7u % 0x4LL",
                                        "0x80000000 | 1",
                                        "-1 ^ 0UL",
                                        "0 && (1 / 0)",
                                        "1 || (2147483647 + 1)",
                                        "2147483647u + 1",
                                        "(unsigned)-1 / 2",
                                        "2147483647 + 1",
                                        "-(-2147483647 - 1)",
                                        "(-2147483647 - 1) / -1",
                                        "(-2147483647 - 1) % -1",
                                        "65536 * 65536",
                                        "9223372036854775807 + 1",
                                        "1 / 0",
                                        "1u % 0",
                                        "0 * (1 / 0)",
                                        "1 << 32",
                                        "1 << -1",
                                        "1ULL >> 64",
                                        "1 && (1 / 0)",
                                        "(-9223372036854775807LL - 1) / -1",
                                        "-(-9223372036854775807LL - 1)",
                                        "1 ? 2 : 3",
                                        "0 ? 2 : 3",
                                        "1 ? -1 : 0u",
                                        "0 ? 0u : -1",
                                        "1 ? -1 : 0L",
                                        "1 ? -1L : 0u",
                                        "1 ? -1LL : 0u",
                                        "1 ? -1 : 0ULL",
                                        "1 ? (WORD)1 : (WORD)2",
                                        "0 ? (BYTE)1 : 'a'",
                                        "1 ? (HRESULT)-1 : (HRESULT)0",
                                        "1 ? (HRESULT)-1 : 0",
                                        "(DWORD)1 ? (DWORD)-1 : (DWORD)0",
                                        "1 ? 2 : 3 ? 4 : 5",
                                        "0 ? 2 : 0 ? 4 : 5",
                                        "0 ? 2 : 3 ? 4 : 5",
                                        "1 ? 0 ? 6 : 7 : 8",
                                        "0 ? 0 ? 6 : 7 : 8",
                                        "(1 ? 2 : 3) + 4",
                                        "1 ? 2 : 3 + 4",
                                        "0 ? 2 : 3 + 4",
                                        "1 | 2 ? 10 : 20",
                                        "1 < 2 ? 1 && 0 : 9",
                                        "-1 < 0u ? 1 : 2",
                                        "1 ? 1 : (1 / 0)",
                                        "0 ? (2147483647 + 1) : 5",
                                        "0x80000000 ? 1ll : 0u",
                                        "(unsigned char)1 ? (unsigned char)200 : (unsigned char)1",
                                        "1 ? (1 / 0) : 1",
                                        "(1 / 0) ? 1 : 2",
                                        "1 ? (void *)0 : 1",
                                        "1 ? (char *)0 : (int *)0",
                                        "1i8",
                                        "1i16",
                                        "1i32",
                                        "1i64",
                                        "1ui8",
                                        "1ui16",
                                        "1ui32",
                                        "1ui64",
                                        "1I64",
                                        "1UI64",
                                        "1Ui64",
                                        "1uI32",
                                        "0xFFFFFFFFi32",
                                        "0xFFFFFFFFui32",
                                        "4294967296i32",
                                        "300i8",
                                        "0xFFi8",
                                        "0x8000i16",
                                        "70000ui16",
                                        "0xFFFFFFFFFFFFFFFFi64",
                                        "0x8000000000000000i64",
                                        "9223372036854775807i64",
                                        "0xFFFFFFFFFFFFFFFFui64",
                                        "017i32",
                                        "-1i64 < 0",
                                        "1i8 + 1ui8",
                                        "1ui32 - 2",
                                        "1ui64 << 63",
                                        "1i32 << 31",
                                        "1i64 << 40",
                                        "1 ? 1i64 : 1ui32",
                                        "(1i64 ? -1 : 0ui32)"};

// Builds expressions by recursive descent from one random stream, so the text produced depends on
// the seed and on the order of all earlier calls. The engine's output for a seed is fixed by the
// C++ standard, but the distribution's mapping and the evaluation order of the operands of + are
// not, so a seed repeats its expressions only with the same toolchain.
class TypedExpressionGenerator
{
public:
    // The seed is explicit so that a failing run can be repeated; the constructor draws nothing
    // from the stream.
    explicit TypedExpressionGenerator(unsigned seed) : mRandom(seed) {}

    // A random expression of typed literals and casts, tokens separated by spaces.
    std::string Next(int depth)
    {
        // Depth 0 ends the recursion without drawing a number. Above that, one call in four stops
        // early with a literal, which mixes short and long expressions.
        if (depth == 0 || Pick(4) == 0)
        {
            return Literal();
        }
        // Of the seven equally likely draws, 0, 1, 2 and 6 have a form of their own, and 3, 4 and
        // 5 fall to the default, so three in seven become binary expressions.
        switch (Pick(7))
        {
        case 6:
            // No parentheses are added, so the neighbours decide the grouping: a binary operator
            // whose right operand is "1 ? 2 : 3" gives "7 + 1 ? 2 : 3", which reads as (7 + 1) ? 2
            // : 3. That puts precedence and right associativity under test along with values.
            return Next(depth - 1) + " ? " + Next(depth - 1) + " : " + Next(depth - 1);
        case 0:
            // The space matters when unary operators nest: "- - 1" is two negations, while "--1"
            // would be a decrement, which is an error on a literal.
            return std::string(UnaryOperators[Pick(std::size(UnaryOperators))]) + " " + Next(depth - 1);
        case 1:
            return "( " + Next(depth - 1) + " )";
        case 2:
            // The parentheses make the cast cover the whole operand. Without them "(WORD) 1 + 2"
            // would cast the 1 alone.
            return std::string(Casts[Pick(std::size(Casts))]) + " ( " + Next(depth - 1) + " )";
        default:
            // The operands are not parenthesized, so precedence may regroup them: "1 + 2" as the
            // left operand of * gives "1 + 2 * 7", which is 15 and not 21.
            return Next(depth - 1) + " " + BinaryOperators[Pick(std::size(BinaryOperators))] + " " +
                   Next(depth - 1);
        }
    }

private:
    // Pick indexes this table and the ones below through std::size, so entries can be added or
    // removed without changing a count elsewhere.
    static constexpr const char* UnaryOperators[] = {"-", "+", "~", "!"};
    static constexpr const char* BinaryOperators[] = {"+",  "-",  "*",  "/",  "%", "<<", ">>", "<",  ">",
                                                      "<=", ">=", "==", "!=", "&", "^",  "|",  "&&", "||"};
    // Mostly values at or next to the limits of 32-bit and 64-bit types, where the type of a
    // literal changes and arithmetic overflows, plus 31, 32 and 63 as shift counts around the type
    // widths, and an octal spelling.
    static constexpr const char* Numbers[] = {"0",
                                              "1",
                                              "2",
                                              "7",
                                              "31",
                                              "32",
                                              "63",
                                              "255",
                                              "0x7fffffff",
                                              "0x80000000",
                                              "0xffffffff",
                                              "2147483647",
                                              "2147483648",
                                              "4294967295",
                                              "0x100000000",
                                              "0x7fffffffffffffff",
                                              "0xffffffffffffffff",
                                              "9223372036854775807",
                                              "017"};
    // Any suffix can follow any number, so literals too large for their suffix turn up as well,
    // such as 255i8 or 0x100000000ui32.
    static constexpr const char* Suffixes[] = {"",   "",    "",    "u",    "L",   "UL",   "ll",  "ULL",
                                               "i8", "ui8", "i16", "ui16", "i32", "ui32", "i64", "ui64"};
    // WORD, DWORD and HRESULT must be present both in Typedefs and in TypedefSymbols; a new
    // typedef cast needs an entry in each.
    static constexpr const char* Casts[] = {"(unsigned char)",
                                            "(signed char)",
                                            "(char)",
                                            "(short)",
                                            "(unsigned short)",
                                            "(int)",
                                            "(unsigned)",
                                            "(long)",
                                            "(unsigned long)",
                                            "(long long)",
                                            "(unsigned long long)",
                                            "(unsigned __int64)",
                                            "(__int64)",
                                            "(WORD)",
                                            "(DWORD)",
                                            "(HRESULT)"};

    // Joins number and suffix without a space, since a suffix is part of the same token: "255" and
    // "ui8" give "255ui8".
    std::string Literal()
    {
        return std::string(Numbers[Pick(std::size(Numbers))]) + Suffixes[Pick(std::size(Suffixes))];
    }

    // Gives an index from 0 to count - 1, as the distribution includes both ends: Pick(4) gives 0,
    // 1, 2 or 3. The count must be at least 1, because 0 - 1 wraps around to the largest size_t.
    std::size_t Pick(std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(mRandom);
    }

    // Advanced by each Pick, so an additional draw anywhere changes all expressions generated
    // after it.
    std::mt19937 mRandom;
};

// Runs the compiler with its output thrown away and takes a zero status as proof that it starts.
// The tests skip themselves otherwise, since without a compiler nothing can be compared.
bool CompilerAvailable()
{
    return std::system((std::string(Compiler) + " --version > /dev/null 2>&1").c_str()) == 0;
}

// The lines clang reports an error on when checking `source` (a C or C++ text) for `target`.
std::set<int> ErrorLines(const std::string& source, const std::string& target, bool isCpp)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // files. Calls within one process share the names, so they must follow one another and not
    // overlap.
    const std::string stem = testing::TempDir() + "typed_oracle_" + std::to_string(getpid());
    // Clang picks the language from the extension, and the -std option below must match it.
    const std::string input = stem + (isCpp ? ".cpp" : ".c");
    const std::string output = stem + ".txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before clang opens it.
    std::ofstream(input) << source;
    // The option -ferror-limit=0 is essential: clang otherwise gives up after a fixed number of
    // errors, and the refused expressions further down would look accepted. Warnings are silenced
    // by -w, and nothing is generated because of -fsyntax-only. Diagnostics go to stderr, hence
    // the 2>&1 after the redirection.
    const std::string command = std::string(Compiler) + " --target=" + target +
                                (isCpp ? " -std=c++20" : " -std=c11") + " -fsyntax-only -ferror-limit=0 -w " +
                                input + " > " + output + " 2>&1";
    // The status is not used, because clang exits with a failure whenever it reports an error,
    // which is the expected outcome for the refused expressions. The verdict comes from the text.
    std::system(command.c_str());
    std::set<int> lines;
    std::ifstream diagnostics(output);
    // A diagnostic has the form path:line:column: error: message, so what follows this prefix
    // begins with the line number.
    const std::string prefix = input + ":";
    for (std::string line; std::getline(diagnostics, line);)
    {
        // Searching backwards from position 0 tests whether the line starts with the prefix.
        // Echoed source lines and carets lack it, and notes lack the error mark.
        if (line.rfind(prefix, 0) == 0 && line.find(": error:") != std::string::npos)
        {
            // The conversion stops at the colon after the number: "7:16: error: ..." gives 7.
            // Several errors on one line end up as a single entry of the set.
            lines.insert(std::atoi(line.c_str() + prefix.size()));
        }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return lines;
}

// The expressions evaluated here, as the two files clang checks: the values (C, with their types)
// and the expressions without value (C++), one assertion a line after a one-line prelude.
class OracleFiles
{
public:
    // The pointer size is fixed for the life of the object, so each target needs an object of its
    // own.
    explicit OracleFiles(std::uint8_t pointerBytes) { mOptions.pointerBytes = pointerBytes; }

    // Evaluates one expression and appends one assertion line to one of the two sources, together
    // with a readable row for failure messages. The expression must not contain a line break, or
    // all later rows would be matched with the wrong lines.
    void Add(const std::string& expression)
    {
        const std::u16string wide = Platform::Utf8ToUtf16(expression);
        std::u16string message;
        const TypedefSymbols symbols;
        const auto value = ExpressionEvaluation::ExpressionEvaluator::EvaluateTyped(
            General::ConstStringRange(wide), message, &symbols, mOptions);
        if (value)
        {
            // The spelling is pasted into the C source as a _Generic association and as a cast, so
            // it has to be a type name that clang reads as exactly the evaluated type.
            const std::string type(ExpressionEvaluation::TypeSpelling(value->type));
            char bits[32];
            // The value is written as its bits and cast back to its type in the assertion, which
            // avoids spelling negative numbers as literals. The longest text is 2 + 16 + 3
            // characters and the terminator, 22 bytes of the 32.
            std::snprintf(bits, sizeof bits, "0x%llxULL", static_cast<unsigned long long>(value->Unsigned()));
            // For "1" as an int this writes _Generic((1), int: 1, default: 0) && (1) ==
            // (int)0x1ULL. The type needs its own check because == converts both sides to a common
            // type, so 1 == 1u would hold in spite of different types.
            mValues << "_Static_assert(_Generic((" << expression << "), " << type << ": 1, default: 0) && ("
                    << expression << ") == (" << type << ")" << bits << ", \"\");\n";
            mValueRows.push_back(expression + " = " + bits + " " + type);
        }
        else
        {
            // The "|| true" lets any value pass, zero included, so an error means that the
            // expression is no constant. The expression has to stand on the left: after "true ||"
            // it would not be evaluated, and 1 / 0 would pass.
            mRefused << "static_assert((" << expression << ") || true, \"\");\n";
            mRefusedRows.push_back(expression + ": " + Platform::Utf16ToUtf8(message));
        }
    }

    // Compiles both sources for the target and reads them in opposite ways. It changes nothing in
    // the object, and failures are recorded without stopping, so one run lists all disagreements.
    void Check(const std::string& target) const
    {
        // An error here means that the value or the type is wrong, or that clang rejects the
        // expression altogether.
        for (const int line : ErrorLines(std::string(Typedefs) + mValues.str(), target, false))
        {
            ADD_FAILURE() << target << ": clang disagrees with " << Row(mValueRows, line);
        }
        // In this source silence is the failure. A compiler run that reported nothing at all would
        // pass the loop above but fail here for each refused row.
        const std::set<int> refused = ErrorLines(std::string(Typedefs) + mRefused.str(), target, true);
        for (std::size_t i = 0; i < mRefusedRows.size(); ++i)
        {
            EXPECT_TRUE(refused.contains(static_cast<int>(i) + 2))
                << target << ": clang finds a value for " << mRefusedRows[i];
        }
    }

    std::size_t ValueCount() const { return mValueRows.size(); }
    std::size_t RefusedCount() const { return mRefusedRows.size(); }

private:
    static std::string Row(const std::vector<std::string>& rows, int line)
    {
        const auto index = static_cast<std::size_t>(line - 2);
        return index < rows.size() ? rows[index] : "line " + std::to_string(line);
    }

    ExpressionEvaluation::TypedOptions mOptions;
    // Both streams hold assertions without the prelude, which Check puts in front when it compiles
    // them.
    std::ostringstream mValues;
    std::ostringstream mRefused;
    // Rows are added in step with the lines of the matching stream; skipping one would shift the
    // names in all later messages.
    std::vector<std::string> mValueRows;
    std::vector<std::string> mRefusedRows;
};

// One platform to compare on. The pointer size must agree with the triple, since clang derives its
// own from the triple while the evaluator is told the number.
struct Target
{
    const char* triple;
    std::uint8_t pointerBytes;
};

// The type long has 32 bits on both, unlike on 64-bit Unix systems, so the integer types have the
// same widths and the pointer size is what differs.
constexpr Target Targets[] = {{"i686-pc-windows-msvc", 4}, {"x86_64-pc-windows-msvc", 8}};

} // namespace

// Runs the fixed table once per target, evaluating it anew each time because the pointer size is
// an option of the evaluation.
TEST(TypedCompilerOracle, TableCasesAgreeWithClang)
{
    if (!CompilerAvailable())
    {
        GTEST_SKIP() << Compiler << " is not installed";
    }
    for (const Target& target : Targets)
    {
        OracleFiles files(target.pointerBytes);
        for (const char* expression : TableExpressions)
        {
            files.Add(expression);
        }
        // Guards the second half of the comparison: with no refused expressions the loop over them
        // would check nothing and still pass.
        EXPECT_GT(files.RefusedCount(), 10u);
        files.Check(target.triple);
    }
}

// Covers combinations that nobody would list by hand. The expressions are generated once, before
// the loop over the targets, so both targets judge the same list.
TEST(TypedCompilerOracle, RandomExpressionsAgreeWithClang)
{
    if (!CompilerAvailable())
    {
        GTEST_SKIP() << Compiler << " is not installed";
    }
    // A constant seed keeps the list the same from run to run, so a failure can be reproduced.
    TypedExpressionGenerator generator(20270103);
    std::vector<std::string> expressions;
    for (int i = 0; i < 1500; ++i)
    {
        // Depth 5 bounds the size: conditionals all the way down give at most 3 to the power of 5,
        // or 243, literals.
        expressions.push_back(generator.Next(5));
    }
    for (const Target& target : Targets)
    {
        OracleFiles files(target.pointerBytes);
        for (const std::string& expression : expressions)
        {
            files.Add(expression);
        }
        // Both outcomes must be well represented for the comparison to mean something.
        EXPECT_GT(files.ValueCount(), expressions.size() / 3);
        // For 1500 expressions the bounds are 500 with a value and 75 without, and both must be
        // exceeded. A change to the generator's tables or odds can shift these shares.
        EXPECT_GT(files.RefusedCount(), expressions.size() / 20);
        files.Check(target.triple);
    }
}
