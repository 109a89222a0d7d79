// The non-template parts of the parser framework: range comparison, the error type, the Parse
// algorithm shared by every parser, the store of parses kept for a declaration's alternatives and
// the recursion guard.
#include "parser/declarations/core/Parser.h"

#include <new>
#include <vector>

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

namespace
{

// A parse kept for the declaration being parsed: the parser of class `type` parsed at `position`,
// or, without a parser, a failed parse of that class there.
struct KeptParse
{
    const std::type_info* type;
    const char16_t* position;
    // The cursor after the parse and the white space after it.
    const char16_t* end;
    std::unique_ptr<ParserBase> parser;
};

// The kept parses of the declarations being parsed on one thread, innermost last.
struct KeptParseStore
{
    std::vector<KeptParse> entries;
    std::size_t scopes = 0;
    // Set while a scope frees its entries: what those hold is freed, not kept again.
    bool freeing = false;
};

// The calling thread's store.
KeptParseStore& Kept()
{
    return PerThread<KeptParseStore>::Get();
}

// Adds an entry unless no declaration is being parsed. A store that cannot grow keeps nothing: an
// alternative then parses again.
void AddKept(const std::type_info& type, const char16_t* position, const char16_t* end,
             std::unique_ptr<ParserBase> parser)
{
    KeptParseStore& store = Kept();
    if (store.scopes == 0 || store.freeing)
    {
        return;
    }
    try
    {
        store.entries.push_back({&type, position, end, std::move(parser)});
    }
    catch (const std::bad_alloc&)
    {
    }
}

} // namespace

KeptParseScope::KeptParseScope() : mMark(Kept().entries.size())
{
    ++Kept().scopes;
}

KeptParseScope::~KeptParseScope()
{
    KeptParseStore& store = Kept();
    --store.scopes;
    const bool freeing = store.freeing;
    store.freeing = true;
    while (store.entries.size() > mMark)
    {
        store.entries.pop_back();
    }
    store.freeing = freeing;
}

namespace KeptParses
{

void Keep(std::unique_ptr<ParserBase> parser)
{
    if (!parser || !parser->IsMatch())
    {
        return;
    }
    const char16_t* end = parser->GetMatch().end();
    SkipWhiteSpace(end);
    const std::type_info& type = typeid(*parser);
    const char16_t* position = parser->GetMatch().begin();
    AddKept(type, position, end, std::move(parser));
}

std::unique_ptr<ParserBase> Take(const std::type_info& type, const char16_t* position, const char16_t*& end,
                                 bool& failed)
{
    failed = false;
    KeptParseStore& store = Kept();
    if (store.scopes == 0)
    {
        return nullptr;
    }
    for (auto entry = store.entries.rbegin(); entry != store.entries.rend(); ++entry)
    {
        if (entry->position != position || *entry->type != type)
        {
            continue;
        }
        if (!entry->parser)
        {
            // A failure, or a parse already taken: the earlier entries of the position are older.
            failed = entry->end == nullptr;
            if (failed)
            {
                return nullptr;
            }
            continue;
        }
        end = entry->end;
        // The entry stays, empty, so that the marks of the scopes above it keep their meaning.
        return std::move(entry->parser);
    }
    return nullptr;
}

void KeepFailure(const std::type_info& type, const char16_t* position)
{
    AddKept(type, position, nullptr, nullptr);
}

} // namespace KeptParses

RecursionGuard::RecursionGuard(RecursionLimit& limit, const char16_t* position) : mLimit(limit)
{
    if (mLimit.mDepth >= mLimit.mLimit)
    {
        throw Exception(mLimit.mMessage, position);
    }
    ++mLimit.mDepth;
}

} // namespace CppParser
