// The pragma lines and markers that reach the declaration parser: `#pragma pack(...)`, the only
// directive the preprocessor leaves in its output, which the loader applies to the packing state;
// the `__pragma(...)` operator and statements introduced by the reservation marker "/##/", which are
// consumed and yield nothing.
#pragma once

#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"

namespace CppParser
{

// The message of a malformed argument list of `#pragma pack`.
inline constexpr char16_t PragmaPackSyntaxIncorrect[] = u"#pragma pack syntax incorrect";

// '#' 'pragma' 'pack' '(' [ ( 'push' | 'pop' ) [ ',' ] ] [ identifier [ ',' ] ] [ number ] ')'
class PragmaPackParser final : public PooledParser<PragmaPackParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'#'; }
    PragmaPackParser();
    ~PragmaPackParser() override;

    bool IsPush() const { return IsChildMatch(mPush); }
    bool IsPop() const { return IsChildMatch(mPop); }
    // The alignment value as written; empty when the arguments hold no number.
    const StringRange& GetPacking() const;
    // The record identifier; empty when there is none.
    const StringRange& GetPackingIdentifier() const;

protected:
    // Throws PragmaPackSyntaxIncorrect at the offending argument of a malformed argument list.
    bool OnParse(const char16_t*& cursor) override;

private:
    // Reads the arguments [t, end) of the parentheses; throws on a form that is not accepted.
    void ParseArguments(const char16_t* t, const char16_t* end);

    ChildSlot<PushKeywordParser> mPush;
    ChildSlot<PopKeywordParser> mPop;
    ChildSlot<NumberParser> mPacking;
    ChildSlot<SymbolParser> mIdentifier;
};

// '__pragma' '(' ... ')' [ ';' ]
class PragmaParser final : public PooledParser<PragmaParser>
{
public:
    static bool CanStart(const char16_t* p) { return PragmaKeywordParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    PragmaKeywordParser mKeyword;
};

// '/##/' { character } [ ';' ]
// The whole statement up to and including its ";" is consumed.
class ReserveTypeNameParser final : public PooledParser<ReserveTypeNameParser>
{
public:
    static bool CanStart(const char16_t* p) { return ReserveKeywordParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ReserveKeywordParser mKeyword;
};

} // namespace CppParser
