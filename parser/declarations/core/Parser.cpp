// The non-template parts of the parser framework: range comparison, the error type, the Parse
// algorithm shared by every parser and the recursion guard.
#include "parser/declarations/core/Parser.h"

namespace CppParser
{

const StringRange& StringRange::Empty()
{
    static const StringRange empty;
    return empty;
}

bool operator==(const StringRange& range, const char16_t* text)
{
    const char16_t* p = range.begin();
    for (; p != range.end(); ++p, ++text)
    {
        if (*text == 0 || *p != *text)
        {
            return false;
        }
    }
    return *text == 0;
}

Exception::Exception(std::u16string_view message, const char16_t* position)
    : mMessage(message), mPosition(position)
{
}

Exception::~Exception() = default;

ParserBase::~ParserBase() = default;

bool ParserBase::Parse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    const bool matched = OnParse(p);
    mFresh = false;
    if (!matched)
    {
        return false;
    }
    const StringRange match = Trimmed(cursor, p);
    SkipWhiteSpace(p);
    if (p == cursor)
    {
        return false;
    }
    mMatch = match;
    cursor = p;
    return true;
}

void ParserBase::ResetMatch()
{
    if (mFresh)
    {
        return;
    }
    mMatch = StringRange();
    mFresh = true;
    // Last: the object may be re-created, and is not to be touched through this base afterwards.
    OnResetMatch();
}

RecursionGuard::RecursionGuard(RecursionLimit& limit, const char16_t* position) : mLimit(limit)
{
    if (mLimit.mDepth >= mLimit.mLimit)
    {
        throw Exception(mLimit.mMessage, position);
    }
    ++mLimit.mDepth;
}

} // namespace CppParser
