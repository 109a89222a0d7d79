// Tests of the declarator parsers: marks with their qualifiers, names, the exchange of marks between
// a declarator and its array elements, bit-field widths, initial values, return-value mode and the
// declarator list of a declaration.
#include "SingleParse.h"
#include "parser/declarations/core/DeclaratorParsers.h"

#include <gtest/gtest.h>
#include <vector>

namespace DeclarationTest
{
namespace
{

struct DeclaratorCase
{
    const char* text;
    const char* name;
    const char* marks;
    // Marks that belong to the array's elements, not to the variable: "*argv[]" is an array of
    // pointers, so its "*" is expected here and `marks` is empty.
    const char* elementMarks;
    const char* dimensions;
    // The bit-field width as written, which the parser returns from GetStructAlignment.
    const char* width;
    // The initial value without its "=" or its parentheses: "x = 10" and "x(10)" both give "10".
    const char* value;
    const char* rest;
};

class VariableNameTest : public testing::TestWithParam<DeclaratorCase>
{
};

TEST_P(VariableNameTest, ReadsTheDeclarator)
{
    const DeclaratorCase& c = GetParam();
    SingleParse<VariableNameParser> parse(c.text);
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetName()), c.name);
    EXPECT_EQ(Marks(parse.parser.GetPointersAndReferences()), c.marks);
    EXPECT_EQ(Marks(parse.parser.GetArrayElementPointersAndReferences()), c.elementMarks);
    EXPECT_EQ(Dimensions(parse.parser.GetArrays()), c.dimensions);
    EXPECT_EQ(S(parse.parser.GetStructAlignment()), c.width);
    EXPECT_EQ(S(parse.parser.GetValue()), c.value);
    EXPECT_EQ(parse.rest, c.rest);
}

// "[]" binds tighter than "*", so "*names[8]" hands its mark to the elements, "(*p)[4]" keeps it
// on p, and "*(*table)[4]" has one of each. A value ends at a "," or ";" outside parentheses,
// braces and literals, or at an unmatched ")": "f(a, b), y" gives "f(a, b)". A string literal ends
// the value too, so a second adjacent one stays in the rest. "x = ;" still matches, with an empty
// value. A width that starts with a name is left unread, colon included. "volatile", "__restrict"
// and "__ptr64" are consumed but don't show in the marks.
INSTANTIATE_TEST_SUITE_P(
    Declarators, VariableNameTest,
    testing::Values(DeclaratorCase{"x;", "x", "", "", "", "", "", ";"},
                    DeclaratorCase{"* const * p;", "p", "*c*", "", "", "", "", ";"},
                    DeclaratorCase{"&&r", "r", "&&", "", "", "", "", ""},
                    DeclaratorCase{"c[2];", "c", "", "", "[2]", "", "", ";"},
                    DeclaratorCase{"buffer[MAX_PATH][ 4 ]", "buffer", "", "", "[MAX_PATH][4]", "", "", ""},
                    DeclaratorCase{"*argv[]", "argv", "", "*", "[]", "", "", ""},
                    DeclaratorCase{"*names[8]", "names", "", "*", "[8]", "", "", ""},
                    DeclaratorCase{"(*p)[4];", "p", "*", "", "[4]", "", "", ";"},
                    DeclaratorCase{"*(*table)[4]", "table", "*", "*", "[4]", "", "", ""},
                    DeclaratorCase{"(x)[3]", "x", "", "", "[3]", "", "", ""},
                    DeclaratorCase{"flags : 3;", "flags", "", "", "", "3", "", ";"},
                    DeclaratorCase{"flags:0x1F,", "flags", "", "", "", "0x1F", "", ","},
                    DeclaratorCase{"flags : N;", "flags", "", "", "", "", "", ": N;"},
                    DeclaratorCase{"Reserved : 64 - 8;", "Reserved", "", "", "", "64 - 8", "", ";"},
                    DeclaratorCase{"f : 8 * (2 + 1), g", "f", "", "", "", "8 * (2 + 1)", "", ", g"},
                    DeclaratorCase{"x(10)", "x", "", "", "", "", "10", ""},
                    DeclaratorCase{"x = 10;", "x", "", "", "", "", "10", ";"},
                    DeclaratorCase{"x = f(a, b), y", "x", "", "", "", "", "f(a, b)", ", y"},
                    DeclaratorCase{"x = (1 << 2) | 3 )", "x", "", "", "", "", "(1 << 2) | 3", ")"},
                    DeclaratorCase{"x = {1, 2};", "x", "", "", "", "", "{1, 2}", ";"},
                    DeclaratorCase{"s = \"a,b\" \"c\";", "s", "", "", "", "", "\"a,b\"", "\"c\";"},
                    DeclaratorCase{"s = L\"a;b\";", "s", "", "", "", "", "L\"a;b\"", ";"},
                    DeclaratorCase{"c = ',';", "c", "", "", "", "", "','", ";"},
                    DeclaratorCase{"x = ;", "x", "", "", "", "", "", ";"},
                    DeclaratorCase{"a[2] = {1, 2}", "a", "", "", "[2]", "", "{1, 2}", ""},
                    DeclaratorCase{"A::*pm", "pm", "*", "", "", "", "", ""},
                    DeclaratorCase{"*volatile *Destination)", "Destination", "**", "", "", "", "", ")"},
                    DeclaratorCase{"* __restrict _Dest,", "_Dest", "*", "", "", "", "", ","},
                    DeclaratorCase{"* __ptr64 p", "p", "*", "", "", "", "", ""},
                    DeclaratorCase{"*", "", "*", "", "", "", "", ""}));

TEST(VariableNameParser, NothingToReadIsNoMatch)
{
    // "(*f)(int)" is a function pointer, which this parser leaves to others, though it does read
    // parentheses before an array as in "(*p)[4]".
    for (const char* text : {"", ";", ")", ",", "(*f)(int)"})
    {
        SingleParse<VariableNameParser> parse(text);
        EXPECT_FALSE(parse.matched) << text;
        // A failed parse leaves the cursor where it was, so a caller can try another parser from
        // the same place.
        EXPECT_EQ(parse.rest, text);
    }
}

TEST(VariableNameParser, ReturnValueModeReadsMarksButNoName)
{
    // The second argument goes to the parser's constructor and selects return-value mode. The
    // marks then belong to the return type, and the function name must stay in the rest for
    // whoever reads the function.
    SingleParse<VariableNameParser> parse("* const f(int)", true);
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(Marks(parse.parser.GetPointersAndReferences()), "*c");
    EXPECT_TRUE(parse.parser.GetName().IsEmpty());
    EXPECT_EQ(parse.rest, "f(int)");

    // `A::` is not read as qualifiers in this mode, and a bare name is no declarator at all.
    EXPECT_FALSE(SingleParse<VariableNameParser>("f(int)", true).matched);
    EXPECT_FALSE(SingleParse<VariableNameParser>("A::*p", true).matched);
}

TEST(VariablePointerOrReferenceParser, QualifiersInFixedOrder)
{
    // A single mark reads "const" only before the pointer size, so here it stops after "__ptr64".
    // The match leaves out the white space that follows, although the cursor has moved past it.
    SingleParse<VariablePointerOrReferenceParser> parse("* __ptr64 const p");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetMatch()), "* __ptr64");
    EXPECT_FALSE(parse.parser.IsConst());
    EXPECT_EQ(parse.rest, "const p");

    SingleParse<VariablePointerOrReferenceParser> reference("& const __ptr32 r");
    ASSERT_TRUE(reference.matched);
    EXPECT_TRUE(reference.parser.IsReference());
    EXPECT_FALSE(reference.parser.IsPointer());
    EXPECT_TRUE(reference.parser.IsConst());
    EXPECT_EQ(reference.rest, "r");

    EXPECT_FALSE(SingleParse<VariablePointerOrReferenceParser>("p").matched);
    // `constant` is a name, not the qualifier.
    SingleParse<VariablePointerOrReferenceParser> name("*constant");
    EXPECT_FALSE(name.parser.IsConst());
    EXPECT_EQ(name.rest, "constant");
}

// The x64 headers write `char * __ptr64 const p`: the list gives the "const" to the mark before it.
TEST(VariablePointerOrReferenceParserList, AConstAfterAPointerSizeIsTheMarks)
{
    const struct
    {
        const char* text;
        // One flag for each mark in order, so comparing the vectors also checks how many marks
        // were read.
        std::vector<bool> consts;
        const char* rest;
    } cases[] = {
        {"* __ptr64 const p", {true}, "p"},
        {"* __ptr32 const * __ptr64 p", {true, false}, "p"},
        {"* const __ptr64 * __ptr64 const p", {true, true}, "p"},
        // Without a pointer size the order stays fixed.
        {"* volatile const p", {false}, "const p"},
    };
    for (const auto& c : cases)
    {
        // The list is run here, not a single mark, because it is the list that takes up a "const"
        // left behind a pointer size. In the second text it gives that "const" to the first "*"
        // and then goes on to the next mark.
        SingleParse<VariablePointerOrReferenceParserList> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        std::vector<bool> consts;
        for (const VariablePointerOrReferenceParser* mark : parse.parser)
        {
            consts.push_back(mark->IsConst());
        }
        EXPECT_EQ(consts, c.consts) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
}

TEST(VariablePointerOrReferenceParser, ReportsThePointerSizesWritten)
{
    const struct
    {
        const char* text;
        // The two flags are independent: "* __ptr64 __ptr32 p" sets both. A keyword counts only as
        // a whole word, so "__ptr64x" sets neither and stays in the rest.
        bool ptr64;
        bool ptr32;
        const char* rest;
    } cases[] = {
        {"* p", false, false, "p"},
        {"* __ptr64 p", true, false, "p"},
        {"* const volatile __ptr32 __restrict p", false, true, "p"},
        {"* __ptr64 __ptr32 p", true, true, "p"},
        // The order is fixed: a "__ptr64" after "__ptr32" is left to the declarator.
        {"* __ptr32 __ptr64 p", false, true, "__ptr64 p"},
        {"& __ptr64 r", true, false, "r"},
        {"* __ptr64x", false, false, "__ptr64x"},
    };
    for (const auto& c : cases)
    {
        SingleParse<VariablePointerOrReferenceParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(parse.parser.IsPtr64(), c.ptr64) << c.text;
        EXPECT_EQ(parse.parser.IsPtr32(), c.ptr32) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
}

TEST(StructAlignmentParser, WidthIsANumberNotFollowedByALetter)
{
    SingleParse<StructAlignmentParser> width(": 12 ;");
    ASSERT_TRUE(width.matched);
    EXPECT_EQ(S(width.parser.GetWidth()), "12");
    EXPECT_EQ(width.rest, ";");
    // These lack, in order, a numeric start, a number at all and the colon; in the last, a letter
    // follows the number. When this parser finds no match, the declarator still matches and leaves
    // the colon unread.
    for (const char* text : {": WIDTH", ":", "3", ": 3u"})
    {
        EXPECT_FALSE(SingleParse<StructAlignmentParser>(text).matched) << text;
    }
}

TEST(VariableAssignmentParser, ValueRunsToTheEndOfTheText)
{
    // There is no ",", ";" or ")" to stop at, so the end of the text has to end the value without
    // an error.
    SingleParse<VariableAssignmentParser> parse("= a + b");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetValue()), "a + b");
    EXPECT_EQ(parse.rest, "");
    EXPECT_FALSE(SingleParse<VariableAssignmentParser>("a = b").matched);
}

TEST(VariableAssignmentParser, UnclosedLiteralThrows)
{
    // SingleParse parses in its constructor, so an exception would leave no object whose text
    // could be compared. The text is held outside the try block so that the catch can measure the
    // position against it.
    const std::u16string text = U("= \"abc");
    // Declared before the parser and so destroyed after it, the same order as the members of
    // SingleParse.
    ParserInitialise pools;
    VariableAssignmentParser parser;
    const char16_t* cursor = text.c_str();
    try
    {
        parser.Parse(cursor);
        FAIL() << "no exception";
    }
    catch (const Exception& error)
    {
        EXPECT_EQ(error.What(), MismatchedQuotationMarks);
        // Index 2 is the opening quotation mark, after "=" and a blank: the error points at where
        // the literal starts, not at the end of the text where the search gave up.
        EXPECT_EQ(error.GetPosition(), text.c_str() + 2);
    }
}

struct ListCase
{
    const char* text;
    // False when the whole list is refused; `rest` is then the full text, as the cursor doesn't
    // move.
    bool matches;
    std::vector<std::string> declarators; // each declarator's match
    const char* rest;
};

class VariableNameListTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(VariableNameListTest, ReadsTheDeclaratorsOfOneDeclaration)
{
    const ListCase& c = GetParam();
    SingleParse<VariableNameParserList> parse(c.text);
    ASSERT_EQ(parse.matched, c.matches);
    std::vector<std::string> declarators;
    for (const VariableNameParser* declarator : parse.parser)
    {
        declarators.push_back(S(declarator->GetMatch()));
    }
    // After a mismatch the list's contents are not checked: "a, ;" fails only after a valid first
    // declarator, so nothing is promised about what it holds.
    if (c.matches)
    {
        EXPECT_EQ(declarators, c.declarators);
    }
    EXPECT_EQ(parse.rest, c.rest);
}

// The list consumes its closing ";" and the white space after it, so "int" is next. It may also
// end without one, as in "p }", where the "}" stays for the enclosing block. A comma must be
// followed by another declarator, otherwise the whole list fails. The comma inside "f(1, 2)"
// belongs to the value and starts no new declarator.
INSTANTIATE_TEST_SUITE_P(Lists, VariableNameListTest,
                         testing::Values(ListCase{"a, *b, c[2]; int", true, {"a", "*b", "c[2]"}, "int"},
                                         ListCase{"a , b ;", true, {"a", "b"}, ""},
                                         ListCase{"x = f(1, 2), y;", true, {"x = f(1, 2)", "y"}, ""},
                                         ListCase{"p }", true, {"p"}, "}"},
                                         ListCase{"a, ;", false, {}, "a, ;"}, ListCase{";", false, {}, ";"}));

} // namespace
} // namespace DeclarationTest
