// The lexical parsers: identifiers, numbers, string and character literals, a name out of a fixed
// list, balanced bracket groups, namespace qualifiers such as `A::B::`, template argument lists and
// template heads. Their matches and values are ranges into the parsed text.
#pragma once

#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/Parser.h"

#include <string>
#include <string_view>
#include <vector>

namespace CppParser
{

// The message of an unterminated string or character literal.
inline constexpr char16_t MismatchedQuotationMarks[] = u"Mismatched quotation marks";
// The message of bracket groups nested deeper than BracketParser::MaxNestingDepth.
inline constexpr char16_t BracketsNestedTooDeeply[] = u"Bracket groups nested too deeply";

// identifier-character { identifier-character }
// Any run of "0"-"9", "A"-"Z", "a"-"z", "_", "$"; a leading digit and keywords are accepted.
class SymbolParser final : public PooledParser<SymbolParser>
{
public:
    static bool CanStart(const char16_t* p) { return IsIdentifierCharacter(*p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// '0' ( 'x' | 'X' ) hex-digit { hex-digit } | digit { digit }
// Not followed by a letter: suffixes, signs, decimal points and exponents are not accepted.
class NumberParser final : public PooledParser<NumberParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p >= u'0' && *p <= u'9'; }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// [ 'L' ] quote { character | '\' character } quote
// The match is the literal as written, prefix and quotes included; escapes are not decoded.
class StringLiteralParser final : public PooledParser<StringLiteralParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'"' || *p == u'\'' || *p == u'L'; }
    // `quote`: the double quote (string literals) or the single quote (character constants).
    explicit StringLiteralParser(char16_t quote = u'"') : mQuote(quote) {}

    char16_t GetQuote() const { return mQuote; }

protected:
    // Re-creates the parser with its quote.
    void OnResetMatch() override;
    // Throws "Mismatched quotation marks", at the "L" or the opening quote, when the text ends
    // before the closing quote (an escaping backslash as the last code unit included).
    bool OnParse(const char16_t*& cursor) override;

private:
    char16_t mQuote;
};

// string-1 | string-2 | ...
// The first string of its list, in list order, that matches as a keyword (with a boundary after it).
class StringMapParser final : public PooledParser<StringMapParser>
{
public:
    // A parser of the strings of `strings` in their order; more may be appended right after.
    explicit StringMapParser(std::vector<std::u16string> strings = {}) : mStrings(std::move(strings)) {}

    // Adds `text` at the end of the list; filled once, right after construction.
    void Append(std::u16string_view text);
    // Matches the first string of the list at `cursor` as MatchKeyword does, without recording a
    // match: usable on the shared, read-only standard type name list.
    bool MatchString(const char16_t*& cursor) const;

protected:
    // Re-creates the parser with its list.
    void OnResetMatch() override;
    bool OnParse(const char16_t*& cursor) override;

private:
    std::vector<std::u16string> mStrings;
};

// The shared list of standard type names, built on first use: "void", "bool", "char", "int",
// "double", "short", "long", "float", "wchar_t", "__int32", "__int64", "size_t", "errno_t",
// "__int8", "__int16", "__ptr32", "__ptr64". Read it with MatchString.
const StringMapParser& StandardTypeNames();

// open { bracket-group | character } close
// A balanced group of one bracket kind; only brackets of that kind are counted, literals are not
// recognised. Fails when the text ends before the group closes.
class BracketParser : public PooledParser<BracketParser>
{
public:
    // Groups may nest this deep; one more level throws BracketsNestedTooDeeply.
    static constexpr unsigned MaxNestingDepth = 512;

    explicit BracketParser(char16_t open = u'(', char16_t close = u')') : mOpen(open), mClose(close) {}

    // The text between the brackets without white space after the opening or before the closing
    // bracket; empty for `()` or `[]`.
    const StringRange& GetValue() const { return mValue; }

protected:
    // Re-creates the parser with its brackets.
    void OnResetMatch() override;
    // Throws BracketsNestedTooDeeply at the innermost opening bracket beyond MaxNestingDepth.
    bool OnParse(const char16_t*& cursor) override;

private:
    StringRange mValue;
    char16_t mOpen;
    char16_t mClose;
};

// '(' { group | character } ')'
class RoundBracketParser final : public PooledParser<RoundBracketParser, BracketParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'('; }
    RoundBracketParser() : PooledParser(u'(', u')') {}
};

// '[' { group | character } ']'
class SquareBracketParser final : public PooledParser<SquareBracketParser, BracketParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'['; }
    SquareBracketParser() : PooledParser(u'[', u']') {}
};

// square-bracket-group { square-bracket-group }
// The array dimensions in source order: `[10][20]` holds "10" and "20".
class SquareBracketParserList final
    : public PooledParser<SquareBracketParserList, ParserListBase<SquareBracketParser>>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'['; }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// '<' { group | character } '>'
// A template argument list; its match is the whole angle-bracket group.
class TemplateParametersParser final : public PooledParser<TemplateParametersParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'<'; }
    // The text between the outer angle brackets; empty when nothing matched.
    const StringRange& GetValue() const;

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<BracketParser> mBrackets;
};

// True when a qualifier can start at `p`: a leading "::", or an identifier followed (after white
// space) by "::" or by the "<" of template arguments.
inline bool StartsQualifier(const char16_t* p)
{
    if (*p == u':')
    {
        return p[1] == u':';
    }
    if (!IsIdentifierCharacter(*p))
    {
        return false;
    }
    while (IsIdentifierCharacter(*p))
    {
        ++p;
    }
    SkipWhiteSpace(p);
    return (p[0] == u':' && p[1] == u':') || p[0] == u'<';
}

// [ identifier [ template-arguments ] ] '::'
// One qualifier; a leading "::" has an empty name.
class NamespaceResolutionParser final : public PooledParser<NamespaceResolutionParser>
{
public:
    // A leading "::", or a name followed by "::" or by template arguments.
    static bool CanStart(const char16_t* p) { return StartsQualifier(p); }
    // The qualifier's name, the identifier before "::"; empty for a leading "::".
    const StringRange& GetName() const { return mName.GetMatch(); }
    // The template arguments after the name; unmatched when there are none.
    const TemplateParametersParser& GetTemplateArguments() const { return mTemplateArguments; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    SymbolParser mName;
    TemplateParametersParser mTemplateArguments;
};

// qualifier { qualifier }
// `A::B::C` holds "A" and "B" and stops before "C".
class NamespaceResolutionParserList final
    : public PooledParser<NamespaceResolutionParserList, ParserListBase<NamespaceResolutionParser>>
{
public:
    static bool CanStart(const char16_t* p) { return NamespaceResolutionParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// 'template' template-arguments
class TemplateDefinitionParser final : public PooledParser<TemplateDefinitionParser>
{
public:
    static bool CanStart(const char16_t* p) { return TemplateKeywordParser::CanStart(p); }
    // True when the "template" keyword child exists and matched.
    bool IsTemplated() const { return IsChildMatch(mTemplateKeyword); }
    // The argument list of the head; unmatched when there is none.
    const TemplateParametersParser& GetTemplateParameters() const { return GetOrEmpty(mTemplateParameters); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<TemplateKeywordParser> mTemplateKeyword;
    ChildSlot<TemplateParametersParser> mTemplateParameters;
};

} // namespace CppParser
