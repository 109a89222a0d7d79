// Tests of the parser framework: range comparison, the Parse algorithm with its cursor and match
// rules, the fresh flag, the owned-child operations, the shared empty instances and the recursion
// guard.
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/TypeParsers.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace CppParser
{
namespace
{

// Consumes a fixed number of code units of any text (zero included) and counts its resets.
class FixedLengthParser final : public PooledParser<FixedLengthParser>
{
public:
    explicit FixedLengthParser(std::size_t length = 1) : mLength(length) {}
    int mResets = 0;

protected:
    void OnResetMatch() override { ++mResets; }
    bool OnParse(const char16_t*& cursor) override
    {
        // The cursor moves as units are accepted, so a short text leaves it partly advanced on
        // failure: with length 2 on "a" it has moved by one when false is returned. Restoring it
        // is left to the caller. With length 0 the loop is skipped and the result is true without
        // any movement.
        for (std::size_t i = 0; i < mLength; ++i, ++cursor)
        {
            if (*cursor == 0)
            {
                return false;
            }
        }
        return true;
    }

private:
    std::size_t mLength;
};

// Derives from a pooled class without a pool of its own, and is larger than its base.
class UnpooledBracketParser : public BracketParser
{
public:
    // 32 code units add 64 bytes, so an object of this class cannot fit a slot sized for
    // BracketParser.
    char16_t mExtra[32] = {};
};

TEST(StringRangeTest, ComparesWithWholeStringCaseSensitively)
{
    const char16_t text[] = u"CCc";
    // The ranges point into the middle of a longer text and have no terminator of their own, so
    // the comparison has to stop at the end of the range. {text, text + 1} is "C" although another
    // "C" follows it, and it must differ from "CC", which it only begins. A null range and an
    // empty range inside the text both equal "".
    struct Case
    {
        StringRange range;
        const char16_t* other;
        bool equal;
    } cases[] = {
        {{text, text + 1}, u"C", true},   {{text, text + 2}, u"C", false},
        {{text, text + 1}, u"CC", false}, {{text + 2, text + 3}, u"C", false},
        {{text, text}, u"C", false},      {{}, u"", true},
        {{text, text}, u"", true},        {{text, text + 3}, u"CCc", true},
    };
    for (const Case& c : cases)
    {
        // The units are narrowed one by one to char for the failure message, which is enough
        // because the cases are plain ASCII.
        EXPECT_EQ(c.range == c.other, c.equal) << std::string(c.range.View().begin(), c.range.View().end());
    }
}

TEST(StringRangeTest, DefaultAndSharedEmptyRangesAreNullAndEmpty)
{
    EXPECT_TRUE(StringRange().IsEmpty());
    EXPECT_EQ(StringRange::Empty().begin(), nullptr);
    EXPECT_EQ(StringRange::Empty().end(), nullptr);
    // Comparing addresses shows that both calls return the same object and not equal copies.
    EXPECT_EQ(&StringRange::Empty(), &StringRange::Empty());
}

TEST(ParserBaseTest, MatchExcludesTrailingWhiteSpaceAndCursorSkipsIt)
{
    const char16_t* text = u"int   x";
    const char16_t* cursor = text;
    KeywordParser keyword(u"int");
    ASSERT_TRUE(keyword.Parse(cursor));
    EXPECT_TRUE(keyword.GetMatch() == u"int");
    // Three letters and three blanks put the cursor at index 6, on the "x", while the match above
    // covers the three letters alone.
    EXPECT_EQ(cursor, text + 6);
    EXPECT_TRUE(keyword.IsMatch());
}

TEST(ParserBaseTest, DoesNotSkipLeadingWhiteSpace)
{
    const char16_t* text = u"  int";
    const char16_t* cursor = text;
    KeywordParser keyword(u"int");
    EXPECT_FALSE(keyword.Parse(cursor));
    // The blanks are the caller's to skip before the first Parse; a refused text leaves the cursor
    // where it was.
    EXPECT_EQ(cursor, text);
    EXPECT_FALSE(keyword.IsMatch());
}

TEST(ParserBaseTest, SuccessWithoutConsumingIsFailure)
{
    const char16_t* text = u"abc";
    const char16_t* cursor = text;
    // A length of 0 makes OnParse return true with the cursor unmoved. Parse has to turn that into
    // a failure, otherwise a loop that repeats Parse while it succeeds would not end.
    FixedLengthParser nothing(0);
    EXPECT_FALSE(nothing.Parse(cursor));
    EXPECT_EQ(cursor, text);
    // The attempt counts as use even though it failed, so a later ResetMatch does run the reset
    // hook.
    EXPECT_FALSE(nothing.IsFresh());
}

TEST(ParserBaseTest, FailureKeepsCursorAndEarlierMatch)
{
    const char16_t* text = u"ab";
    const char16_t* cursor = text;
    FixedLengthParser two(2);
    ASSERT_TRUE(two.Parse(cursor));
    // The range is copied because the second Parse works on the same object and could change what
    // GetMatch returns.
    const StringRange before = two.GetMatch();
    EXPECT_FALSE(two.Parse(cursor)); // at the end of the text
    EXPECT_EQ(cursor, text + 2);
    EXPECT_EQ(two.GetMatch().begin(), before.begin());
    EXPECT_EQ(two.GetMatch().end(), before.end());
}

TEST(ParserBaseTest, ResetMatchCallsOnResetMatchOnlyWhenNotFresh)
{
    FixedLengthParser parser(1);
    EXPECT_TRUE(parser.IsFresh());
    parser.ResetMatch();
    // A new parser is already fresh, so ResetMatch returns without calling the hook.
    EXPECT_EQ(parser.mResets, 0);

    // The empty text makes the one-unit parser fail on its first look at the terminator.
    const char16_t* cursor = u"";
    EXPECT_FALSE(parser.Parse(cursor)); // a failed Parse clears the fresh flag too
    EXPECT_FALSE(parser.IsFresh());
    parser.ResetMatch();
    EXPECT_EQ(parser.mResets, 1);
    EXPECT_TRUE(parser.IsFresh());
    // The reset before this one made the parser fresh again, so this call is skipped and the count
    // stays at 1.
    parser.ResetMatch();
    EXPECT_EQ(parser.mResets, 1);

    cursor = u"x y";
    ASSERT_TRUE(parser.Parse(cursor));
    parser.ResetMatch();
    EXPECT_EQ(parser.mResets, 2);
    // After a successful parse the reset has a match to drop as well: the range goes back to null,
    // not to an empty range inside the old text.
    EXPECT_FALSE(parser.IsMatch());
    EXPECT_EQ(parser.GetMatch().begin(), nullptr);
}

// A reset re-creates the parser: whatever a parse recorded is gone, the parameters it was made
// with are kept.
TEST(ParserBaseTest, ResetKeepsTheConstructionParameters)
{
    // The guard is declared before the parsers, so it is destroyed after them. Children they own
    // are then back in their pools when the guard frees the pool memory.
    ParserInitialise pools;
    // Each call parses from the start of its text through a local cursor, which is thrown away;
    // only the result and the state of the parser matter here.
    const auto parses = [](ParserBase& parser, const char16_t* text)
    {
        const char16_t* cursor = text;
        return parser.Parse(cursor);
    };

    BracketParser angle(u'<', u'>');
    ASSERT_TRUE(parses(angle, u"<a, b>"));
    angle.ResetMatch();
    EXPECT_TRUE(angle.GetValue().IsEmpty());
    // Refusing round brackets after the reset proves that the pair given to the constructor is
    // still in force, which accepting "<c>" alone would not rule out as a wider match.
    EXPECT_FALSE(parses(angle, u"(c)"));
    EXPECT_TRUE(parses(angle, u"<c>"));

    StringLiteralParser character(u'\'');
    ASSERT_TRUE(parses(character, u"'x'"));
    character.ResetMatch();
    // The double-quoted text is refused because the quote passed to the constructor is a single
    // one and outlives the reset.
    EXPECT_FALSE(parses(character, u"\"y\""));
    EXPECT_TRUE(parses(character, u"'y'"));

    KeywordParser keyword(u"int");
    ASSERT_TRUE(parses(keyword, u"int"));
    keyword.ResetMatch();
    EXPECT_TRUE(parses(keyword, u"int x"));

    StringMapParser words({u"ab", u"cd"});
    ASSERT_TRUE(parses(words, u"cd"));
    words.ResetMatch();
    EXPECT_TRUE(parses(words, u"ab"));

    VariableNameParser returnValue(true);
    ASSERT_TRUE(parses(returnValue, u"* p"));
    returnValue.ResetMatch();
    EXPECT_TRUE(returnValue.GetPointersAndReferences().empty());
    ASSERT_TRUE(parses(returnValue, u"* q"));
    // Made with true, the parser takes the "*" and reports no name for "* q". An empty name
    // together with one pointer entry shows that the argument survived the reset.
    EXPECT_TRUE(returnValue.GetName().IsEmpty());
    EXPECT_EQ(returnValue.GetPointersAndReferences().size(), 1u);

    FunctionParameterParser returnType(true);
    ASSERT_TRUE(parses(returnType, u"int"));
    returnType.ResetMatch();
    EXPECT_TRUE(returnType.IsReturnParameter());
    EXPECT_FALSE(returnType.GetParameterType().IsMatch());
}

// Every owned child of a parsed tree goes back to its pool on a reset, and every flag and value
// is that of a new parser.
TEST(ParserBaseTest, ResetReleasesEveryChildAndClearsEveryResult)
{
    ParserInitialise pools;
    // The pools are shared by the whole process and may already hold live objects, so the checks
    // compare with these starting counts instead of zero.
    const std::size_t parameters = ParserMemoryPool<FunctionParameterParser>::Instance().LiveCount();
    const std::size_t symbols = ParserMemoryPool<SymbolParser>::Instance().LiveCount();
    const std::size_t types = ParserMemoryPool<VariableTypeParser>::Instance().LiveCount();

    FunctionDeclarationParser function;
    // The declaration combines a return type, a calling convention, a qualified name, a nested
    // function pointer parameter and the trailing specifiers, so that many kinds of child and flag
    // are filled before the reset.
    const char16_t* cursor = u"virtual const char* __stdcall N::Get(int a, void (*f)(int)) const = 0;";
    ASSERT_TRUE(function.Parse(cursor));
    ASSERT_TRUE(function.IsPure());
    // Without this check the equal counts after the reset would also hold if the parse had taken
    // nothing from the pool.
    EXPECT_GT(ParserMemoryPool<FunctionParameterParser>::Instance().LiveCount(), parameters);
    function.ResetMatch();

    EXPECT_EQ(ParserMemoryPool<FunctionParameterParser>::Instance().LiveCount(), parameters);
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), symbols);
    EXPECT_EQ(ParserMemoryPool<VariableTypeParser>::Instance().LiveCount(), types);
    EXPECT_TRUE(function.IsFresh());
    EXPECT_FALSE(function.IsMatch());
    EXPECT_TRUE(function.GetFunctionName().IsEmpty());
    EXPECT_TRUE(function.GetNamespace().empty());
    EXPECT_TRUE(function.GetParameters().empty());
    // IsConstructor is true for a parser that holds no match, so it proves nothing unless IsMatch
    // is checked too.
    EXPECT_TRUE(function.IsConstructor());
    EXPECT_FALSE(function.IsPure() || function.IsConst() || function.IsVirtual() || function.IsInline());
    EXPECT_EQ(function.GetCallingConvention(), CallingConventionNone);

    // The same object reads a second, simpler declaration, where anything left over from the
    // first, such as its return type or its two parameters, would show.
    cursor = u"Widget(int x);";
    ASSERT_TRUE(function.Parse(cursor));
    EXPECT_TRUE(function.IsConstructor());
    EXPECT_EQ(function.GetParameters().size(), 1u);
}

TEST(ParserBaseTest, NeverParsedAndSharedEmptyInstancesDoNotMatch)
{
    SymbolParser symbol;
    EXPECT_FALSE(symbol.IsMatch());
    ChildSlot<SymbolParser> slot;
    EXPECT_FALSE(GetOrEmpty(slot).IsMatch());
    // An empty slot yields the one shared instance, so callers can read results without a null
    // test and without an allocation.
    EXPECT_EQ(&GetOrEmpty(slot), &EmptyInstance<SymbolParser>());
    EXPECT_FALSE(IsChildMatch(slot));
    ChildSlot<NamespaceResolutionParserList> list;
    EXPECT_TRUE(GetOrEmpty(list).empty());
}

TEST(ChildOperationsTest, ParseChildKeepsNewChildOnlyOnSuccess)
{
    const std::size_t live = ParserMemoryPool<SymbolParser>::Instance().LiveCount();
    ChildSlot<SymbolParser> slot;
    const char16_t* text = u"+ name";
    const char16_t* cursor = text;
    // "+" cannot start a symbol. The child made for the attempt must be given back, which the null
    // slot and the unchanged live count confirm.
    EXPECT_FALSE(ParseChild(slot, cursor));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), live);

    cursor = text + 2;
    ASSERT_TRUE(ParseChild(slot, cursor));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->GetMatch() == u"name");
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), live + 1);

    // An existing child stays after a failed attempt, with its earlier match.
    const char16_t* other = u"+";
    EXPECT_FALSE(ParseChild(slot, other));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->GetMatch() == u"name");
    EXPECT_TRUE(IsChildMatch(slot));

    // Releasing both empties the slot and returns the object, so the count is back at its start.
    ReleaseChild(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), live);
}

TEST(ChildOperationsTest, ParseFreshChildReplacesTheChild)
{
    const std::size_t live = ParserMemoryPool<SymbolParser>::Instance().LiveCount();
    ChildSlot<SymbolParser> slot;
    const char16_t* cursor = u"first second";
    ASSERT_TRUE(ParseFreshChild(slot, cursor));
    EXPECT_TRUE(slot->GetMatch() == u"first");
    // The first parse skipped the blank after "first", so this one starts directly on "second".
    ASSERT_TRUE(ParseFreshChild(slot, cursor));
    EXPECT_TRUE(slot->GetMatch() == u"second");
    // One object more than at the start, not two: the first child went back to the pool when it
    // was replaced.
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), live + 1);

    EXPECT_FALSE(ParseFreshChild(slot, cursor)); // at the end: the old child is gone as well
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ParserMemoryPool<SymbolParser>::Instance().LiveCount(), live);
}

TEST(ChildOperationsTest, ChildrenTakeConstructorArguments)
{
    ChildSlot<BracketParser> slot;
    const char16_t* cursor = u"< a >";
    // The arguments after the cursor go to the constructor of a newly made child. The blanks
    // inside "< a >" are not part of the value.
    ASSERT_TRUE(ParseChild(slot, cursor, u'<', u'>'));
    EXPECT_TRUE(slot->GetValue() == u"a");
}

TEST(ChildOperationsTest, OnlyClassesWithTheirOwnPoolCanBeOwned)
{
    static_assert(OwnedChildParser<SymbolParser>);
    static_assert(OwnedChildParser<RoundBracketParser>);
    static_assert(OwnedChildParser<BracketParser>);
    // The concept has to reject a class that merely inherits a pool, because the slots of that
    // pool are sized for the base.
    static_assert(!OwnedChildParser<UnpooledBracketParser>);
    // Allocated directly, such a class is refused by its base's pool instead of overrunning a slot.
    EXPECT_THROW(std::make_unique<UnpooledBracketParser>(), std::logic_error);
}

TEST(ExceptionTest, CarriesMessageAndPositionAndCopies)
{
    const char16_t* text = u"abc";
    const Exception original(u"Something failed", text + 1);
    // The copy must carry its own message, while the position stays a pointer into the parsed
    // text, which therefore has to outlive any use of it.
    const Exception copy = original;
    EXPECT_EQ(copy.What(), u"Something failed");
    EXPECT_EQ(copy.GetPosition(), text + 1);
}

TEST(RecursionGuardTest, ThrowsBeyondTheLimitAndUnwinds)
{
    // With a limit of 2 the first two guards fit and the third one throws.
    RecursionLimit limit(2, u"Too deep");
    const char16_t* text = u"xyz";
    {
        RecursionGuard first(limit, text);
        RecursionGuard second(limit, text + 1);
        EXPECT_EQ(limit.Depth(), 2u);
        try
        {
            // The constructor throws, so no destructor runs for this guard. It must leave the
            // depth at 2 by itself, or the count would stay too high after every caught error.
            RecursionGuard third(limit, text + 2);
            FAIL() << "no exception beyond the limit";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.What(), u"Too deep");
            EXPECT_EQ(e.GetPosition(), text + 2);
        }
        EXPECT_EQ(limit.Depth(), 2u);
    }
    // Leaving the block destroys both guards, and each takes its level off again.
    EXPECT_EQ(limit.Depth(), 0u);
}

} // namespace
} // namespace CppParser
