// The type specifier parsers: the words before a declarator (`const unsigned long int`,
// `struct tagRECT`, `std::vector<int>`, `__w64 long`), separated into the base type name, a possibly
// qualified and templated user type, and the modifiers const, signed, unsigned and long; a
// `__declspec(...)` group; and a calling-convention keyword with its value.
#pragma once

#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"

#include <cstdint>
#include <string_view>

namespace CppParser
{

// The calling convention of a function or function pointer as the parser read it.
enum CallingConvention : std::int32_t
{
    CallingConventionNone = 0, // none parsed
    CallingConventionStdcall = 1,
    CallingConventionCdecl = 2, // also the value of a CallingConventionParser after a reset
    CallingConventionFastcall = 3,
    CallingConventionClrCall = 4,
    CallingConventionThisCall = 5,
};

// [ qualifiers ] [ identifier ] [ template-arguments ]
// A user-defined type name such as `ns::Foo<int>`; any identifier is accepted, keywords included.
class UserDefinedVariableTypeParser final : public PooledParser<UserDefinedVariableTypeParser>
{
public:
    static bool CanStart(const char16_t* p) { return CanStartName(*p) || *p == u'<'; }
    // The type's own name, without qualifiers and template arguments.
    const StringRange& GetName() const { return mName.GetMatch(); }
    // The template arguments after the name; unmatched when there are none.
    const TemplateParametersParser& GetTemplateArguments() const { return mTemplateArguments; }
    // The qualifiers before the name, in source order.
    const NamespaceResolutionParserList& GetNamespace() const { return mQualifiers; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    SymbolParser mName;
    TemplateParametersParser mTemplateArguments;
    NamespaceResolutionParserList mQualifiers;
};

// '__declspec' '(' ... ')'
class DeclspecParser final : public PooledParser<DeclspecParser>
{
public:
    static bool CanStart(const char16_t* p) { return DeclspecKeywordParser::CanStart(p); }
    // The text inside the parentheses without surrounding white space, e.g. "deprecated".
    const StringRange& GetValue() const { return mArguments.GetValue(); }
    // The text N, without surrounding white space, of the last `align(N)` among the arguments
    // (`__declspec(align(16))`, `__declspec(dllimport align(8))`), wherever it stands outside
    // literals; empty when there is none or N is blank.
    StringRange GetAlignment() const;
    // The text inside the quotes of the last `uuid("...")` among the arguments, braces kept
    // (`__declspec(uuid("00000000-0000-0000-C000-000000000046"))`); empty when there is none.
    StringRange GetUuid() const;
    // True when the word `noreturn` stands among the arguments (`__declspec(noreturn)`).
    bool IsNoReturn() const;

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    // The contents of the group after the last modifier `modifier`, found as GetAlignment finds
    // `align`; empty when there is none.
    StringRange GetModifierGroup(std::u16string_view modifier) const;

    RoundBracketParser mArguments;
};

// True when the word `noreturn` stands in [begin, end) as a whole word: the argument of
// `__declspec(noreturn)` or of `__attribute__((noreturn))`.
bool HoldsNoReturnWord(const char16_t* begin, const char16_t* end);

// Parses `declspec` at `cursor` where it may start, as ParseIfStarts does; on success a declared
// alignment of it replaces `alignment`, so that the last one written wins.
bool ParseDeclspec(DeclspecParser& declspec, const char16_t*& cursor, StringRange& alignment);

// '__stdcall' | '__fastcall' | '__cdecl' | '__clrcall' | '__thiscall'   (one or two underscores)
// An object parsed again keeps the keywords it read before; its value then follows the priority
// stdcall, cdecl, fastcall, clrcall, thiscall over all of them.
class CallingConventionParser final : public PooledParser<CallingConventionParser>
{
public:
    static bool CanStart(const char16_t* p) { return CompilerSymbolKeywordParser::CanStart(p); }
    // A parser whose value is `convention` until it reads a keyword: CallingConventionNone for a new
    // parser, CallingConventionCdecl for one re-created by a reset.
    explicit CallingConventionParser(CallingConvention convention = CallingConventionNone)
        : mConvention(convention)
    {
    }

    // CallingConventionNone before the first parse; CallingConventionCdecl after a reset.
    CallingConvention GetConvention() const { return mConvention; }

protected:
    // Re-creates the parser with the value CallingConventionCdecl.
    void OnResetMatch() override;
    bool OnParse(const char16_t*& cursor) override;

private:
    CallingConvention mConvention;
    ChildSlot<StdcallKeywordParser> mStdcall;
    ChildSlot<FastcallKeywordParser> mFastcall;
    ChildSlot<CdeclKeywordParser> mCdecl;
    ChildSlot<ClrCallKeywordParser> mClrCall;
    ChildSlot<ThisCallKeywordParser> mThisCall;
};

// [ template-head ] [ declspec ] { modifier | 'typename' | tag-keyword }
//     ( standard-type-name | 'short' 'int' | user-type [ 'const' | 'volatile' ]... )
//     { modifier } [ declspec ]
// modifier: '__w64' | '__ptr64' | '__ptr32' | 'volatile' | 'const' | 'signed' | 'unsigned' | 'long'
// tag-keyword: 'struct' | 'class' | 'union' | 'enum'
// `long`, `unsigned` and `signed` alone are complete types; "typename", "__w64", "__ptr32" and
// "__ptr64" are consumed and not reported, nor are the declspecs beyond the alignment they declare;
// a tag keyword is reported (GetTagKeyword), for a tag named before it is declared.
class VariableTypeParser final : public PooledParser<VariableTypeParser>
{
public:
    static bool CanStart(const char16_t* p) { return UserDefinedVariableTypeParser::CanStart(p); }
    bool IsConst() const { return IsChildMatch(mConst); }
    // True when "volatile" stood before or after the type name.
    bool IsVolatile() const { return IsChildMatch(mVolatile); }
    bool IsSigned() const { return IsChildMatch(mSigned); }
    bool IsUnsigned() const { return IsChildMatch(mUnsigned); }
    // "long" as a modifier: false when "long" itself became the type name (`long x`).
    bool IsLong() const { return IsChildMatch(mLong); }
    // True when the base type is not a standard name.
    bool IsUserDefined() const { return IsChildMatch(mUserType); }
    // The base type name as written without trailing white space: "int", "short int", "tagRECT";
    // empty for `unsigned` or `signed` alone.
    const StringRange& GetVariableType() const { return mTypeName; }
    // True when the user type has template arguments or a template head preceded the type.
    bool IsTemplated() const;
    // The qualifiers of the user type; empty for standard types.
    const NamespaceResolutionParserList& GetNamespace() const { return GetOrEmpty(mUserType).GetNamespace(); }
    // The N of the last `__declspec(align(N))` among the declspecs before and after the type name;
    // empty without one.
    const StringRange& GetDeclaredAlignment() const { return mAlignment; }
    // The tag keyword written before the type name ("struct", "class", "union" or "enum"; the last
    // one when several are); empty when none is.
    const StringRange& GetTagKeyword() const { return mTagKeyword; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    // Tries the modifiers before the type name once each; true when one matched.
    bool ParseLeadingModifier(const char16_t*& p);
    // Tries the modifiers after the type name once each; true when one matched.
    bool ParseTrailingModifier(const char16_t*& p);

    ChildSlot<ConstParser> mConst;
    ChildSlot<SignedKeywordParser> mSigned;
    ChildSlot<UnsignedKeywordParser> mUnsigned;
    ChildSlot<LongKeywordParser> mLong;
    StringRange mTypeName;
    StringRange mAlignment;
    StringRange mTagKeyword;
    ChildSlot<UserDefinedVariableTypeParser> mUserType;
    ChildSlot<VolatileKeywordParser> mVolatile;
    ChildSlot<TemplateDefinitionParser> mTemplateHead;
};

} // namespace CppParser
