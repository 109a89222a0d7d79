// The split points of a preprocessed text: a scan for ";" and for a "}" that no declarator follows,
// outside brackets, braces and literals.
#include "parser/frontend/TopLevelSplitter.h"

#include "parser/declarations/core/Parser.h"
#include "parser/text/Scanners.h"

#include <string_view>

namespace Vantrel::Parser
{

namespace
{

// True when the code unit `c`, the first after a "}" and its white space, may carry on the
// declaration that the brace block belongs to: declarator names and marks, a ";", a "," or an
// initialiser (`struct S { ... } s, *p;`, `enum E { A } e = A;`).
bool ContinuesDeclaration(char16_t c)
{
    return CppParser::IsIdentifierCharacter(c) || c == u'*' || c == u'&' || c == u';' || c == u',' ||
           c == u'(' || c == u'[' || c == u'=' || c == u':';
}

// `p` moved past the white space that the parse loop steps over (code units 1 to 32).
const char16_t* SkipBlanks(const char16_t* p, const char16_t* end)
{
    while (p != end && CppParser::IsWhiteSpace(*p))
    {
        ++p;
    }
    return p;
}

} // namespace

TopLevelSplitter::TopLevelSplitter(const char16_t* begin, const char16_t* end)
    : mLast(begin), mCursor(begin), mEnd(end)
{
}

const char16_t* TopLevelSplitter::Next(std::size_t length)
{
    const char16_t* const target = static_cast<std::size_t>(mEnd - mLast) > length ? mLast + length : mEnd;
    while (mCursor != mEnd)
    {
        const char16_t* p =
            Parsing::FindFirstOf<u'(', u')', u'[', u']', u'{', u'}', u';', u'"', u'\''>(mCursor, mEnd);
        if (p == mEnd)
        {
            break;
        }
        mCursor = p + 1;
        switch (*p)
        {
        case u'(':
        case u'[':
        case u'{':
            ++mDepth;
            continue;
        case u')':
        case u']':
            // An unbalanced closing bracket (text that does not parse) opens nothing to close.
            mDepth -= mDepth != 0 ? 1 : 0;
            continue;
        case u'"':
        case u'\'':
            mCursor = Parsing::SkipLiteral(p, mEnd, Parsing::UnclosedLiteral::StopsAtLineBreak);
            continue;
        case u'}':
            mDepth -= mDepth != 0 ? 1 : 0;
            break;
        default:
            break;
        }
        if (mDepth != 0 || mCursor < target)
        {
            continue;
        }
        const char16_t* next = SkipBlanks(mCursor, mEnd);
        if (*p == u'}' && next != mEnd && ContinuesDeclaration(*next))
        {
            continue;
        }
        mCursor = next;
        mLast = next;
        return next;
    }
    mCursor = mEnd;
    mLast = mEnd;
    return mEnd;
}

const char16_t* SkipFailedDeclaration(const char16_t* declaration, const char16_t* failure,
                                      const char16_t* end)
{
    // Brackets are not counted: the text failed, and an unclosed one ("int a[;") would hide every
    // later end. Braces are, so that a record or a block is skipped whole.
    std::size_t braces = 0;
    // No declarator follows the body of a namespace.
    constexpr std::u16string_view space = u"namespace";
    const bool isNamespace =
        std::u16string_view(declaration, static_cast<std::size_t>(end - declaration)).starts_with(space) &&
        (declaration + space.size() == end || !CppParser::IsIdentifierCharacter(declaration[space.size()]));
    const char16_t* cursor = declaration;
    while (cursor != end)
    {
        const char16_t* p = Parsing::FindFirstOf<u'{', u'}', u';', u'"', u'\''>(cursor, end);
        if (p == end)
        {
            break;
        }
        cursor = p + 1;
        if (*p == u'"' || *p == u'\'')
        {
            cursor = Parsing::SkipLiteral(p, end, Parsing::UnclosedLiteral::StopsAtLineBreak);
            continue;
        }
        if (*p == u'{')
        {
            ++braces;
            continue;
        }
        if (*p == u'}')
        {
            if (braces == 0)
            {
                // A stray brace of its own goes alone.
                return p != declaration ? p : SkipBlanks(p + 1, end);
            }
            braces -= braces != 0 ? 1 : 0;
        }
        if (braces != 0 || cursor < failure)
        {
            continue;
        }
        const char16_t* next = SkipBlanks(cursor, end);
        if (*p == u'}' && !isNamespace && next != end && ContinuesDeclaration(*next))
        {
            continue;
        }
        return next;
    }
    return end;
}

bool ContinuesIntoFailure(const char16_t* declaration, const char16_t* next)
{
    const char16_t* last = next;
    while (last != declaration && CppParser::IsWhiteSpace(last[-1]))
    {
        --last;
    }
    if (last == declaration || last[-1] == u';' || last[-1] == u'}')
    {
        return false;
    }
    return *next == u'(' || *next == u'[' || *next == u',' || *next == u'=' || *next == u')';
}

const char16_t* EnterExternCBlock(const char16_t* position, const char16_t* end)
{
    constexpr std::u16string_view keyword = u"extern";
    constexpr std::u16string_view language = u"\"C\"";
    const std::u16string_view rest(position, static_cast<std::size_t>(end - position));
    if (!rest.starts_with(keyword))
    {
        return nullptr;
    }
    const char16_t* p = SkipBlanks(position + keyword.size(), end);
    if (p == position + keyword.size() ||
        !std::u16string_view(p, static_cast<std::size_t>(end - p)).starts_with(language))
    {
        return nullptr;
    }
    p = SkipBlanks(p + language.size(), end);
    if (p == end || *p != u'{')
    {
        return nullptr;
    }
    return SkipBlanks(p + 1, end);
}

namespace
{

// The first member of the block that `namespace [name] {` opens at `position`, past the blanks, and
// the name; null when no such block opens there.
const char16_t* EnterNamespaceBlock(const char16_t* position, const char16_t* end, std::u16string_view& name)
{
    constexpr std::u16string_view keyword = u"namespace";
    const std::u16string_view rest(position, static_cast<std::size_t>(end - position));
    if (!rest.starts_with(keyword))
    {
        return nullptr;
    }
    const char16_t* p = position + keyword.size();
    if (p != end && CppParser::IsIdentifierCharacter(*p))
    {
        return nullptr;
    }
    p = SkipBlanks(p, end);
    const char16_t* const nameBegin = p;
    while (p != end && CppParser::IsIdentifierCharacter(*p))
    {
        ++p;
    }
    name = std::u16string_view(nameBegin, static_cast<std::size_t>(p - nameBegin));
    p = SkipBlanks(p, end);
    if (p == end || *p != u'{')
    {
        return nullptr;
    }
    return SkipBlanks(p + 1, end);
}

} // namespace

const char16_t* EnteredBlocks::Enter(const char16_t* position, const char16_t* end)
{
    if (const char16_t* inside = EnterExternCBlock(position, end))
    {
        mBlocks.push_back(EnteredNamespace{{}, nullptr, inside, nullptr});
        return inside;
    }
    std::u16string_view name;
    if (const char16_t* inside = EnterNamespaceBlock(position, end, name))
    {
        mBlocks.push_back(EnteredNamespace{name, position, inside, nullptr});
        return inside;
    }
    return nullptr;
}

std::optional<EnteredNamespace> EnteredBlocks::Leave(const char16_t* close)
{
    EnteredNamespace block = mBlocks.back();
    mBlocks.pop_back();
    if (block.declaration == nullptr)
    {
        return std::nullopt;
    }
    block.close = close;
    return block;
}

} // namespace Vantrel::Parser
