// The pragma pack line, the `__pragma` operator and the reservation marker statement.
#include "parser/declarations/composite/PragmaParsers.h"

namespace CppParser
{

// Recognises three constructs, each by its introducer and the text that must follow it. Every
// parser advances a local copy of the cursor and stores it back only on success, so a failed match
// leaves the caller's position unchanged. Only the pack line keeps its arguments, which
// ParseArguments sorts into slots; the other two just consume text.
PragmaPackParser::PragmaPackParser() = default;
PragmaPackParser::~PragmaPackParser() = default;

const StringRange& PragmaPackParser::GetPacking() const
{
    return GetOrEmpty(mPacking).GetMatch();
}

const StringRange& PragmaPackParser::GetPackingIdentifier() const
{
    return GetOrEmpty(mIdentifier).GetMatch();
}

bool PragmaPackParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c != u'#')
    {
        return false;
    }
    StepOver(c);
    PreprocessorPragmaKeywordParser pragma;
    PackKeywordParser pack;
    RoundBracketParser arguments;
    if (!ParseIfStarts(pragma, c) || !ParseIfStarts(pack, c) || !ParseIfStarts(arguments, c))
    {
        return false;
    }
    const StringRange& value = arguments.GetValue();
    // Empty parentheses still match: `pack()` leaves the argument slots unfilled.
    if (!value.IsEmpty())
    {
        ParseArguments(value.begin(), value.end());
    }
    cursor = c;
    return true;
}

void PragmaPackParser::ParseArguments(const char16_t* t, const char16_t* end)
{
    // The keyword and number parsers skip the white space after what they read, which may carry
    // `t` past `end` onto the closing parenthesis: "reached the end" is therefore t >= end.
    const auto fail = [&t]() { throw Exception(PragmaPackSyntaxIncorrect, t); };
    SkipWhiteSpace(t);
    if (t >= end)
    {
        return;
    }
    if (ParseChild(mPush, t) || ParseChild(mPop, t))
    {
        // Push or pop may stand alone, but a comma promises another argument: `push,` throws, and
        // so does `push 8` without the comma.
        if (t >= end)
        {
            return;
        }
        if (*t != u',')
        {
            fail();
        }
        StepOver(t);
        if (t >= end)
        {
            fail();
        }
    }
    if (ParseChild(mPacking, t))
    {
        if (t < end)
        {
            fail();
        }
        return;
    }
    // With `push, r1, 8` the comma after r1 leads on to the number below, while `push, r1` ends
    // here without one.
    if (ParseChild(mIdentifier, t))
    {
        if (*t != u',')
        {
            if (t < end)
            {
                fail();
            }
            return;
        }
        StepOver(t);
    }
    if (!ParseChild(mPacking, t) || t < end)
    {
        fail();
    }
}

bool PragmaParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    RoundBracketParser argument;
    if (!ParseIfStarts(mKeyword, c) || !ParseIfStarts(argument, c))
    {
        return false;
    }
    if (*c == u';')
    {
        StepOver(c);
    }
    cursor = c;
    return true;
}

bool ReserveTypeNameParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (!ParseIfStarts(mKeyword, c))
    {
        return false;
    }
    // The scan stops at the first semicolon, even one inside quotes or braces, and runs to the end
    // of the text when there is none; both cases match.
    while (*c != 0 && *c != u';')
    {
        ++c;
    }
    if (*c == u';')
    {
        ++c;
    }
    SkipWhiteSpace(c);
    cursor = c;
    return true;
}

} // namespace CppParser
