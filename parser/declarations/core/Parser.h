// The framework of the declaration parser: the text primitives, the range type, the error type, the
// base class of every parser object with its non-virtual Parse, the owned-child operations with
// their look-ahead gating, the pooled base that routes a parser class's allocation to its own pool,
// the parses kept for a declaration's alternatives, the list base and a guard that bounds recursion.
//
// A parser object recognises one construct at a cursor in a NUL-terminated wide text and keeps
// what it recognised: ranges into the text and the parsers of the parts. The text must stay alive
// and unchanged while any parser or range refers to it. White space is every code unit 1 to 32.
//
// Children are held embedded (a member object), owned (a ChildSlot, filled on demand from the
// child class's pool) or local (an object inside one OnParse). A class that holds a ChildSlot of a
// class that is incomplete in its header declares its destructor there and defines it in its .cpp.
//
// A parser is reset by re-creating it: the object is destroyed and constructed again in place, so
// that every member a parse sets (children, ranges, flags, values) returns to its constructed state
// without being listed a second time. ConcreteParser does this for every class; a class constructed
// with parameters overrides OnResetMatch to pass them again (Recreate), and a list only empties
// itself, keeping its chunks for the next fill.
#pragma once

#include "parser/declarations/core/Pools.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace CppParser
{

// True for the parser's white space: every code unit from 1 to 32.
inline bool IsWhiteSpace(char16_t c)
{
    return c >= 1 && c <= 32;
}
// The farthest, in code units, that a scan reads ahead for the end of a declaration or for a sign
// that an alternative may match. In the Windows headers a function's ";" stands at most 63 code
// units after its parameters, and the filters of the parse element lose almost nothing at this
// limit. Without one, text whose declarations do not end (`MYTYPE v1` ... `MYTYPE v30000` without
// ";") costs a scan to the end of the text for each declaration, quadratic in its length. A
// look-ahead that reaches the limit answers as if it could not tell.
inline constexpr std::ptrdiff_t LookAheadLimit = 256;

// Advances `p` over white space; stops at the terminating 0.
inline void SkipWhiteSpace(const char16_t*& p)
{
    while (IsWhiteSpace(*p))
    {
        ++p;
    }
}
// Moves `p` past the code unit at it and the white space after it.
inline void StepOver(const char16_t*& p)
{
    ++p;
    SkipWhiteSpace(p);
}
// Steps over `c` and the white space after it when `c` is at `p`; true when it did.
inline bool SkipCharacter(const char16_t*& p, char16_t c)
{
    if (*p != c)
    {
        return false;
    }
    StepOver(p);
    return true;
}
// `end` moved back over the white space before it, never before `begin`.
inline const char16_t* TrimmedEnd(const char16_t* begin, const char16_t* end)
{
    while (end != begin && IsWhiteSpace(end[-1]))
    {
        --end;
    }
    return end;
}
// True for "0"-"9", "A"-"Z", "a"-"z", "_" and "$".
inline bool IsIdentifierCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
           c == u'$';
}

// True when the text at `p` is `word` (NUL-terminated, without white space) followed by a code unit
// that is no identifier character: where the keyword `word` can match.
inline bool StartsWithWord(const char16_t* p, const char16_t* word)
{
    for (; *word != 0; ++p, ++word)
    {
        if (*p != *word)
        {
            return false;
        }
    }
    return !IsIdentifierCharacter(*p);
}
// True for a code unit that can start an identifier or a qualified name: an identifier character or
// the ":" of a leading "::".
inline bool CanStartName(char16_t c)
{
    return IsIdentifierCharacter(c) || c == u':';
}

// A non-owning view [begin, end) into the parsed text. The default range has both ends null; it and
// every range with begin == end are empty.
class StringRange
{
public:
    StringRange() = default;
    StringRange(const char16_t* begin, const char16_t* end) : mBegin(begin), mEnd(end) {}

    const char16_t* begin() const { return mBegin; }
    const char16_t* end() const { return mEnd; }
    bool IsEmpty() const { return mBegin == mEnd; }
    // Number of code units.
    std::size_t size() const { return static_cast<std::size_t>(mEnd - mBegin); }
    // The code units as a view; empty for an empty range.
    std::u16string_view View() const
    {
        return IsEmpty() ? std::u16string_view() : std::u16string_view(mBegin, size());
    }

    // The shared empty range (both ends null).
    static const StringRange& Empty();

private:
    const char16_t* mBegin = nullptr;
    const char16_t* mEnd = nullptr;
};

// [begin, end) without the white space at its end.
inline StringRange Trimmed(const char16_t* begin, const char16_t* end)
{
    return StringRange(begin, TrimmedEnd(begin, end));
}

// True when `range` holds exactly the code units of the NUL-terminated `text` (case-sensitive).
bool operator==(const StringRange& range, const char16_t* text);

// The error of the declaration parser: a fixed message and the position in the text where the
// construct that failed began. Thrown by value.
class Exception
{
public:
    Exception(std::u16string_view message, const char16_t* position);
    virtual ~Exception();
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    const std::u16string& What() const { return mMessage; }
    // Where the failing construct began; the front end turns it into a header and line.
    const char16_t* GetPosition() const { return mPosition; }

private:
    std::u16string mMessage;
    const char16_t* mPosition;
};

// The base of every parser class: a match and a fresh flag, driven by the non-virtual Parse.
class ParserBase
{
public:
    ParserBase() = default;
    virtual ~ParserBase();
    ParserBase(const ParserBase&) = delete;
    ParserBase& operator=(const ParserBase&) = delete;

    // Runs OnParse on a copy of `cursor`. On success the match is what was consumed without trailing
    // white space, `cursor` moves past it and past the white space after it, and true is returned. A
    // failed OnParse, or one that consumed nothing, returns false and leaves `cursor` and the match
    // as they were. Clears the fresh flag either way. Lets CppParser::Exception through.
    bool Parse(const char16_t*& cursor);

    // True when the last successful Parse matched something (the match is not empty).
    bool IsMatch() const { return !mMatch.IsEmpty(); }
    const StringRange& GetMatch() const { return mMatch; }
    // True after construction and after ResetMatch, until the next Parse.
    bool IsFresh() const { return mFresh; }
    // Returns a parser that has been parsed to the state of a new one: empties the match, sets the
    // fresh flag and calls OnResetMatch, which may re-create the object. Does nothing on a fresh
    // parser.
    void ResetMatch();

protected:
    // Returns the parser's own state to that of a new object: owned children released, embedded
    // ones reset, recorded ranges, flags and values cleared. ConcreteParser implements it for every
    // parser class.
    virtual void OnResetMatch() = 0;
    // The grammar of the class: recognises its construct exactly at `cursor` (no leading white space
    // skipped unless the grammar says so); returns true with `cursor` after what it consumed, or
    // false, in which case `cursor` is discarded.
    virtual bool OnParse(const char16_t*& cursor) = 0;

private:
    StringRange mMatch;
    bool mFresh = true;
};

// An owned child: null until first needed; the object comes from its class's pool and goes back
// to it when the slot is reset or destroyed.
template <class T> using ChildSlot = std::unique_ptr<T>;

template <class T> class ParserListBase;

// Re-creates `parser` as a new object of its class, constructed in the same place from `arguments`
// (taken by value, so they may name the parser's own members). T must be the dynamic type of
// `parser`, and the caller must not touch the object through a base class pointer afterwards.
template <class T, class... Args> void Recreate(T& parser, Args... arguments)
{
    assert(typeid(parser) == typeid(T));
    std::destroy_at(&parser);
    std::construct_at(&parser, std::move(arguments)...);
}

// The base of every concrete parser class Derived (derived from Base): it names Derived as the
// class a ChildSlot may hold, and resets an object by re-creating it with the default constructor.
template <class Derived, class Base = ParserBase> class ConcreteParser : public Base
{
public:
    using Base::Base;
    using OwnedType = Derived;

protected:
    void OnResetMatch() override { Recreate(static_cast<Derived&>(*this)); }
};

// A list's recorded state is its elements: its reset only empties it (ParserListBase).
template <class Derived, class T> class ConcreteParser<Derived, ParserListBase<T>> : public ParserListBase<T>
{
public:
    using OwnedType = Derived;
};

// True for a class that may be held in a ChildSlot: one that names itself as its allocation
// owner, through PooledParser (or, for the few heap-allocated parsers, HeapAllocatedParser). A class
// derived from a pooled class without a pool of its own names its base and is refused; it would not
// re-create itself on a reset either.
template <class T>
concept OwnedChildParser = std::is_same_v<typename T::OwnedType, T>;

// The shared base of every pooled parser class Derived (derived from Base): its objects are
// allocated from and released to ParserMemoryPool<Derived>, whoever creates them.
//   class SymbolParser final : public PooledParser<SymbolParser> { ... };
//   class RoundBracketParser final : public PooledParser<RoundBracketParser, BracketParser> { ... };
template <class Derived, class Base = ParserBase> class PooledParser : public ConcreteParser<Derived, Base>
{
public:
    using ConcreteParser<Derived, Base>::ConcreteParser;

    static void* operator new(std::size_t size)
    {
        return ParserMemoryPool<Derived>::Instance().Allocate(size);
    }
    static void operator delete(void* object) { ParserMemoryPool<Derived>::Instance().Release(object); }
    static void* operator new[](std::size_t) = delete;
    static void operator delete[](void*) = delete;
};

// The base of an owned parser class that is allocated from the ordinary heap instead of a pool.
template <class Derived, class Base = ParserBase>
class HeapAllocatedParser : public ConcreteParser<Derived, Base>
{
public:
    using ConcreteParser<Derived, Base>::ConcreteParser;
};

// Whether parsers test where a child can start before they make it: a class that can only start at
// certain code units says which in a static CanStart, held next to its grammar line (its FIRST set),
// and a child that cannot start at the cursor is not made, since it would fail at once. A parse
// gives the same result without these tests, more slowly; the differential tests of the element
// trees turn them off (UngatedParse) to show it. (The look-ahead filters of the parse element are
// not switched: they also keep alternatives from raising the errors of text they would only have
// failed on, and so decide which error a broken declaration reports.) Each thread has its own
// switch, so a parse in one thread does not change another's.
VANTREL_PARSER_FAST_TLS inline constinit thread_local bool LookAheadGating = true;

// Turns LookAheadGating off on the calling thread for the life of the object.
class UngatedParse
{
public:
    UngatedParse() : mBefore(LookAheadGating) { LookAheadGating = false; }
    ~UngatedParse() { LookAheadGating = mBefore; }
    UngatedParse(const UngatedParse&) = delete;
    UngatedParse& operator=(const UngatedParse&) = delete;

private:
    bool mBefore;
};

// False when a parser of class T cannot start at `p` (T::CanStart says so, and gating is on).
template <class T> bool MayStart(const char16_t* p)
{
    if constexpr (requires { T::CanStart(p); })
    {
        return !LookAheadGating || T::CanStart(p);
    }
    else
    {
        return true;
    }
}

// Parses the embedded or local `parser` at `cursor` where its class may start; false elsewhere,
// with `cursor` unchanged. Returns the result of Parse.
template <class T> bool ParseIfStarts(T& parser, const char16_t*& cursor)
{
    return MayStart<T>(cursor) && parser.Parse(cursor);
}

// A new owned object of T constructed from `args` (from T's pool for a pooled class).
template <OwnedChildParser T, class... Args> ChildSlot<T> MakeChild(Args&&... args)
{
    return std::make_unique<T>(std::forward<Args>(args)...);
}

// Parses the child in `slot` at `cursor`, creating it from `args` when the slot is empty and T may
// start there. A child created by this call is released again when it fails; a child that existed
// stays, with the match of its earlier success. Returns the result of Parse.
template <OwnedChildParser T, class... Args>
bool ParseChild(ChildSlot<T>& slot, const char16_t*& cursor, Args&&... args)
{
    if (slot)
    {
        return slot->Parse(cursor);
    }
    if (!MayStart<T>(cursor))
    {
        return false;
    }
    ChildSlot<T> created = MakeChild<T>(std::forward<Args>(args)...);
    if (!created->Parse(cursor))
    {
        return false;
    }
    slot = std::move(created);
    return true;
}

// Releases any child in `slot`, then parses a new one created from `args`; keeps it on success and
// releases it on failure. Returns the result of Parse.
template <OwnedChildParser T, class... Args>
bool ParseFreshChild(ChildSlot<T>& slot, const char16_t*& cursor, Args&&... args)
{
    slot.reset();
    return ParseChild(slot, cursor, std::forward<Args>(args)...);
}

// Returns the child in `slot` to its pool and empties the slot.
template <class T> void ReleaseChild(ChildSlot<T>& slot)
{
    slot.reset();
}

// The shared, default-constructed, never-modified instance of T: its match is empty and its lists
// are empty. Created on first use and destroyed when the library unloads; not taken from a pool.
template <class T> const T& EmptyInstance()
{
    static const T instance{};
    return instance;
}

// The child in `slot`, or the shared empty instance of its class when the slot is empty; never null.
template <class T> const T& GetOrEmpty(const ChildSlot<T>& slot)
{
    return slot ? *slot : EmptyInstance<T>();
}

// True when the child in `slot` exists and matched.
template <class T> bool IsChildMatch(const ChildSlot<T>& slot)
{
    return slot && slot->IsMatch();
}

// The parse of one declaration, for the life of the object: the results that KeptChildSlot keeps
// meanwhile serve the declaration's other alternatives, and are freed when it ends. Scopes nest
// with the declarations.
class KeptParseScope
{
public:
    KeptParseScope();
    ~KeptParseScope();
    KeptParseScope(const KeptParseScope&) = delete;
    KeptParseScope& operator=(const KeptParseScope&) = delete;

private:
    std::size_t mMark;
};

// The alternatives of one declaration may parse the same construct at the same position again:
// a compound type as the return type of a function pointer, of a function, then as the type
// itself. A construct whose parse depends on nothing but its position is held in a KeptChildSlot:
// when the slot goes while a declaration is being parsed, its child is kept for that declaration,
// and ParseKeptChild at the same position takes it instead of parsing it again (and fails at once
// where the parse failed before). Nested constructs are so parsed once per position, instead of
// once per enclosing alternative, which is exponential in their depth.
namespace KeptParses
{
// Keeps `parser`, parsed at its match, for the declaration being parsed; frees it when there is none.
void Keep(std::unique_ptr<ParserBase> parser);
// The parser of class `type` kept for `position`, taken out of the store, or null; `end` is then the
// cursor after it. `failed` tells that a parse of that class at `position` failed before.
std::unique_ptr<ParserBase> Take(const std::type_info& type, const char16_t* position, const char16_t*& end,
                                 bool& failed);
// Remembers that a parse of class `type` failed at `position`.
void KeepFailure(const std::type_info& type, const char16_t* position);
} // namespace KeptParses

// An owned child (see ChildSlot) whose parse is kept when the slot goes during a declaration's parse.
template <class T> class KeptChildSlot
{
public:
    KeptChildSlot() = default;
    ~KeptChildSlot()
    {
        if (mChild)
        {
            KeptParses::Keep(std::move(mChild));
        }
    }
    KeptChildSlot(const KeptChildSlot&) = delete;
    KeptChildSlot& operator=(const KeptChildSlot&) = delete;

    explicit operator bool() const { return static_cast<bool>(mChild); }
    T& operator*() const { return *mChild; }
    T* operator->() const { return mChild.get(); }

private:
    template <class U, class... Args>
    friend bool ParseKeptChild(KeptChildSlot<U>& slot, const char16_t*& cursor, Args&&... args);

    ChildSlot<T> mChild;
};

// Parses the child in `slot` at `cursor` as ParseChild does, but takes a child kept for `cursor`
// instead of parsing a new one, and fails at once where one failed before. Returns the result of
// Parse.
template <class T, class... Args>
bool ParseKeptChild(KeptChildSlot<T>& slot, const char16_t*& cursor, Args&&... args)
{
    if (!slot.mChild)
    {
        if (!MayStart<T>(cursor))
        {
            return false;
        }
        const char16_t* end = nullptr;
        bool failed = false;
        std::unique_ptr<ParserBase> kept = KeptParses::Take(typeid(T), cursor, end, failed);
        if (failed)
        {
            return false;
        }
        if (kept)
        {
            slot.mChild.reset(static_cast<T*>(kept.release()));
            cursor = end;
            return true;
        }
    }
    if (ParseChild(slot.mChild, cursor, std::forward<Args>(args)...))
    {
        return true;
    }
    if (!slot.mChild)
    {
        KeptParses::KeepFailure(typeid(T), cursor);
    }
    return false;
}

// The child in `slot`, or the shared empty instance of its class; never null.
template <class T> const T& GetOrEmpty(const KeptChildSlot<T>& slot)
{
    return slot ? *slot : EmptyInstance<T>();
}

// The depth of one kind of grammar recursion (nested brackets, nested bodies, ...), with its limit
// and the message to raise beyond it. Each limit is declared `constinit thread_local`, so that every
// thread counts the depth of its own parse.
class RecursionLimit
{
public:
    constexpr RecursionLimit(unsigned limit, const char16_t* message) : mLimit(limit), mMessage(message) {}
    RecursionLimit(const RecursionLimit&) = delete;
    RecursionLimit& operator=(const RecursionLimit&) = delete;

    unsigned Depth() const { return mDepth; }
    unsigned Limit() const { return mLimit; }
    const char16_t* Message() const { return mMessage; }

private:
    friend class RecursionGuard;
    unsigned mDepth = 0;
    unsigned mLimit;
    const char16_t* mMessage;
};

// One level of a bounded recursion, for the life of the guard. Entering a level beyond the limit
// throws CppParser::Exception with the limit's message and `position`, so that no input can
// overflow the stack.
class RecursionGuard
{
public:
    RecursionGuard(RecursionLimit& limit, const char16_t* position);
    ~RecursionGuard() { --mLimit.mDepth; }
    RecursionGuard(const RecursionGuard&) = delete;
    RecursionGuard& operator=(const RecursionGuard&) = delete;

private:
    RecursionLimit& mLimit;
};

// The base of the parser lists: the owned element parsers in the order they were parsed, read
// through begin, end, empty, size and rbegin. The first chunk of ChunkElements elements lives
// inside the list object; further chunks come from the heap. The chunk is small because most lists
// hold one or two elements (the declarators of a declaration), and a struct of a million members
// holds a million such lists until it is loaded. Each list class defines its own OnParse loop with
// ParseElement or ParseOneOrMore. T may be incomplete where the list class is declared; the list's
// destructor must then be defined where T is complete.
inline constexpr std::size_t ParserListChunkElements = 4;

template <class T>
class ParserListBase : public ParserBase, private chunked_queue<T*, ParserListChunkElements>
{
    using Queue = chunked_queue<T*, ParserListChunkElements>;

public:
    using Queue::begin;
    using Queue::ChunkCount;
    using Queue::empty;
    using Queue::end;
    using Queue::rbegin;
    using Queue::rend;
    using Queue::size;
    using typename Queue::const_iterator;
    using typename Queue::const_reverse_iterator;
    using typename Queue::iterator;
    using typename Queue::reverse_iterator;

    // Destroys every element (each goes back to its pool), then frees the list's chunks.
    ~ParserListBase() override { DestroyElements(); }

protected:
    ParserListBase() : Queue(mFirstChunk) {}

    // Empties the list, returning every element to its pool; the chunks stay for reuse.
    void OnResetMatch() final { DestroyElements(); }

    // Appends `element`, which the list then owns; throws std::bad_alloc when a chunk cannot be had
    // (the element is then released).
    void Append(ChildSlot<T> element)
    {
        Queue::push_back(element.get());
        element.release();
    }
    // Parses a new element created from `args` at `cursor` where T may start: appends it on success,
    // releases it on failure. Returns the result of Parse.
    template <class... Args> bool ParseElement(const char16_t*& cursor, Args&&... args)
    {
        if (!MayStart<T>(cursor))
        {
            return false;
        }
        ChildSlot<T> element = MakeChild<T>(std::forward<Args>(args)...);
        if (!element->Parse(cursor))
        {
            return false;
        }
        Append(std::move(element));
        return true;
    }
    // Parses elements created from `args` until one fails; true when the list is not empty.
    template <class... Args> bool ParseOneOrMore(const char16_t*& cursor, const Args&... args)
    {
        while (ParseElement(cursor, args...))
        {
        }
        return !empty();
    }

private:
    void DestroyElements()
    {
        for (T* element : *this)
        {
            std::default_delete<T>()(element);
        }
        Queue::clear();
    }

    alignas(ChunkHeader) unsigned char mFirstChunk[Queue::ChunkBytes];
};

} // namespace CppParser
