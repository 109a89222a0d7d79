// Namespace blocks, using declarations and directives, and the declarations of functions that
// return a pointer or reference to an array (as array-size templates of system headers write them),
// which are consumed and yield nothing.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

class VariableTypeParser;
class VariablePointerOrReferenceParserList;

// The message of "using" without a name after it.
inline constexpr char16_t UsingWithoutName[] = u"Invalid using statement - no name";
// The message of a using declaration that does not end with ";".
inline constexpr char16_t UsingWithoutTerminator[] = u"Invalid using statement - no terminating ';'";

// 'namespace' [ name ] '{' { element } '}'
// An alias or a namespace without braces does not match.
class NamespaceParser final : public PooledParser<NamespaceParser>
{
public:
    static bool CanStart(const char16_t* p) { return NamespaceKeywordParser::CanStart(p); }
    NamespaceParser();
    ~NamespaceParser() override;

    // The namespace's name; empty for an anonymous namespace.
    const StringRange& GetName() const { return mName.GetMatch(); }
    // The declarations of the body.
    const ParserElementList& GetElements() const { return mBody.GetElements(); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    SymbolParser mName;
    ScopeDeepParser mBody;
};

// 'namespace' name '=' [ '::' ] name { '::' name } ';'
// A namespace alias; consumed whole, nothing is loaded.
class NamespaceAliasParser final : public PooledParser<NamespaceAliasParser>
{
public:
    static bool CanStart(const char16_t* p) { return NamespaceKeywordParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// 'using' [ 'namespace' ] [ qualifiers ] name ';'
// Once "using" matched the statement must be complete: there is no fallback.
class UsingParser final : public PooledParser<UsingParser>
{
public:
    static bool CanStart(const char16_t* p) { return UsingKeywordParser::CanStart(p); }
    UsingParser();
    ~UsingParser() override;

    // The qualification before the name; empty when none.
    const NamespaceResolutionParserList& GetNamespace() const { return mNamespace; }
    const StringRange& GetName() const { return mName.GetMatch(); }
    // True for a using directive: "namespace" followed "using".
    bool IsUsingNamespace() const { return mNamespaceKeyword.IsMatch(); }

protected:
    // Throws UsingWithoutName when no name follows, UsingWithoutTerminator when the name is not
    // followed by ";".
    bool OnParse(const char16_t*& cursor) override;

private:
    UsingKeywordParser mUsingKeyword;
    NamespaceKeywordParser mNamespaceKeyword;
    NamespaceResolutionParserList mNamespace;
    SymbolParser mName;
};

// [ template-head ] type '(' marks [ name ] '(' ... ')' ')' '[' ... ']' [ ';' ]
// A function returning a pointer or reference to an array; consumed whole, nothing is loaded.
class ReallyStupidTemplateParser final : public PooledParser<ReallyStupidTemplateParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return TemplateKeywordParser::CanStart(p) || VariableTypeParser::CanStart(p);
    }
    ReallyStupidTemplateParser();
    ~ReallyStupidTemplateParser() override;

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<VariableTypeParser> mReturnType;
    ChildSlot<VariablePointerOrReferenceParserList> mMarks;
    ChildSlot<TemplateDefinitionParser> mTemplate;
    ChildSlot<SymbolParser> mName;
    ChildSlot<RoundBracketParser> mParameters;
    ChildSlot<SquareBracketParser> mArrayBound;
};

} // namespace CppParser
