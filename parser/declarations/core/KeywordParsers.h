// The keyword parsers: one reserved word of the declaration grammar (or one of a few spellings of
// it) at the cursor, followed by a keyword boundary. The match is the keyword as written. Owners keep
// a keyword parser as a child to remember that the word was present (the const of a type, read by
// IsConst), or use a local one to step over it.
#pragma once

#include "parser/declarations/core/Parser.h"

namespace CppParser
{

// Matches `keyword` at `cursor`: the code units must be equal (case-sensitive), a run of white
// space in the keyword matches any run of white space in the text, and the code unit after it must
// not be an identifier character. On success moves `cursor` past the keyword and the white space
// after it and returns true; otherwise leaves `cursor` unchanged and returns false. Most calls end
// at the first code unit, here.
bool MatchWholeKeyword(const char16_t*& cursor, const char16_t* keyword);
inline bool MatchKeyword(const char16_t*& cursor, const char16_t* keyword)
{
    return (*cursor == *keyword || *keyword == 0 || IsWhiteSpace(*keyword)) &&
           MatchWholeKeyword(cursor, keyword);
}

// keyword
// The parser of one fixed keyword; the subclasses below only fix the word. Usable as an embedded
// or local parser of any keyword.
class KeywordParser : public ParserBase
{
public:
    // `keyword`: a NUL-terminated word that outlives the parser.
    explicit KeywordParser(const char16_t* keyword) : mKeyword(keyword) {}

    const char16_t* GetKeyword() const { return mKeyword; }

protected:
    // Re-creates the parser with its keyword.
    void OnResetMatch() override;
    bool OnParse(const char16_t*& cursor) override;

private:
    const char16_t* mKeyword;
};

// The parser of the fixed keyword Derived::Keyword, one class per keyword; it can only start where
// the keyword stands.
template <class Derived> class FixedKeywordParser : public PooledParser<Derived, KeywordParser>
{
public:
    FixedKeywordParser() : PooledParser<Derived, KeywordParser>(Derived::Keyword) {}

    static bool CanStart(const char16_t* p) { return StartsWithWord(p, Derived::Keyword); }
};

// 'const'
class ConstParser final : public FixedKeywordParser<ConstParser>
{
public:
    static constexpr char16_t Keyword[] = u"const";
};

// 'volatile'
class VolatileKeywordParser final : public FixedKeywordParser<VolatileKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"volatile";
};

// 'signed'
class SignedKeywordParser final : public FixedKeywordParser<SignedKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"signed";
};

// 'unsigned'
class UnsignedKeywordParser final : public FixedKeywordParser<UnsignedKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"unsigned";
};

// 'long'
class LongKeywordParser final : public FixedKeywordParser<LongKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"long";
};

// 'short'
class ShortKeywordParser final : public FixedKeywordParser<ShortKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"short";
};

// '__ptr32'
class Ptr32Parser final : public FixedKeywordParser<Ptr32Parser>
{
public:
    static constexpr char16_t Keyword[] = u"__ptr32";
};

// '__ptr64'
class Ptr64Parser final : public FixedKeywordParser<Ptr64Parser>
{
public:
    static constexpr char16_t Keyword[] = u"__ptr64";
};

// '__w64'
class W64Parser final : public FixedKeywordParser<W64Parser>
{
public:
    static constexpr char16_t Keyword[] = u"__w64";
};

// 'typename'
class TypenameKeywordParser final : public FixedKeywordParser<TypenameKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"typename";
};

// 'struct'
class StructKeywordParser final : public FixedKeywordParser<StructKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"struct";
};

// 'class'
class ClassKeywordParser final : public FixedKeywordParser<ClassKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"class";
};

// 'union'
class UnionKeywordParser final : public FixedKeywordParser<UnionKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"union";
};

// 'enum'
class EnumKeywordParser final : public FixedKeywordParser<EnumKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"enum";
};

// '__declspec'
class DeclspecKeywordParser final : public FixedKeywordParser<DeclspecKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"__declspec";
};

// 'template'
class TemplateKeywordParser final : public FixedKeywordParser<TemplateKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"template";
};

// 'operator'
class OperatorKeywordParser final : public FixedKeywordParser<OperatorKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"operator";
};

// 'static'
class StaticParser final : public FixedKeywordParser<StaticParser>
{
public:
    static constexpr char16_t Keyword[] = u"static";
};

// 'virtual'
class VirtualParser final : public FixedKeywordParser<VirtualParser>
{
public:
    static constexpr char16_t Keyword[] = u"virtual";
};

// 'explicit'
class ExplicitKeywordParser final : public FixedKeywordParser<ExplicitKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"explicit";
};

// 'friend'
class FriendKeywordParser final : public FixedKeywordParser<FriendKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"friend";
};

// 'throw'
class ThrowKeywordParser final : public FixedKeywordParser<ThrowKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"throw";
};

// 'typedef'
class TypedefKeywordParser final : public FixedKeywordParser<TypedefKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"typedef";
};

// 'public'
class PublicParser final : public FixedKeywordParser<PublicParser>
{
public:
    static constexpr char16_t Keyword[] = u"public";
};

// 'protected'
class ProtectedParser final : public FixedKeywordParser<ProtectedParser>
{
public:
    static constexpr char16_t Keyword[] = u"protected";
};

// 'private'
class PrivateParser final : public FixedKeywordParser<PrivateParser>
{
public:
    static constexpr char16_t Keyword[] = u"private";
};

// 'namespace'
class NamespaceKeywordParser final : public FixedKeywordParser<NamespaceKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"namespace";
};

// 'using'
class UsingKeywordParser final : public FixedKeywordParser<UsingKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"using";
};

// 'pragma'
class PreprocessorPragmaKeywordParser final : public FixedKeywordParser<PreprocessorPragmaKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"pragma";
};

// '__pragma'
class PragmaKeywordParser final : public FixedKeywordParser<PragmaKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"__pragma";
};

// 'pack'
class PackKeywordParser final : public FixedKeywordParser<PackKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"pack";
};

// 'push'
class PushKeywordParser final : public FixedKeywordParser<PushKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"push";
};

// 'pop'
class PopKeywordParser final : public FixedKeywordParser<PopKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"pop";
};

// '/##/'
class ReserveKeywordParser final : public FixedKeywordParser<ReserveKeywordParser>
{
public:
    static constexpr char16_t Keyword[] = u"/##/";
};

// 'extern' [ string-literal ]
// The literal, when present, is consumed whatever it says; "C" sets the extern-C flag.
class ExternParser final : public FixedKeywordParser<ExternParser>
{
public:
    static constexpr char16_t Keyword[] = u"extern";

    // True when the "extern" was followed by a string literal holding exactly the letter C.
    bool IsExternC() const { return mExternC; }

protected:
    // Throws "Mismatched quotation marks" when the literal after "extern" is not closed.
    bool OnParse(const char16_t*& cursor) override;

private:
    bool mExternC = false;
};

// 'inline' | '__inline' | '__inline__' | '__forceinline' | '_inline'
class InlineParser final : public PooledParser<InlineParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'i' || *p == u'_'; }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// '__interface' | 'interface'
class InterfaceKeywordParser final : public PooledParser<InterfaceKeywordParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return StartsWithWord(p, u"__interface") || StartsWithWord(p, u"interface");
    }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// ( '_' | '__' ) name
// A calling-convention keyword: its name after exactly one or two underscores.
class CompilerSymbolKeywordParser : public ParserBase
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'_'; }

protected:
    // `name`: the convention's name without leading underscores, outliving the parser.
    explicit CompilerSymbolKeywordParser(const char16_t* name) : mName(name) {}

    bool OnParse(const char16_t*& cursor) override;

private:
    const char16_t* mName;
};

// '_stdcall' | '__stdcall'
class StdcallKeywordParser final : public PooledParser<StdcallKeywordParser, CompilerSymbolKeywordParser>
{
public:
    StdcallKeywordParser() : PooledParser(u"stdcall") {}
};

// '_fastcall' | '__fastcall'
class FastcallKeywordParser final : public PooledParser<FastcallKeywordParser, CompilerSymbolKeywordParser>
{
public:
    FastcallKeywordParser() : PooledParser(u"fastcall") {}
};

// '_cdecl' | '__cdecl'
class CdeclKeywordParser final : public PooledParser<CdeclKeywordParser, CompilerSymbolKeywordParser>
{
public:
    CdeclKeywordParser() : PooledParser(u"cdecl") {}
};

// '_clrcall' | '__clrcall'
class ClrCallKeywordParser final : public PooledParser<ClrCallKeywordParser, CompilerSymbolKeywordParser>
{
public:
    ClrCallKeywordParser() : PooledParser(u"clrcall") {}
};

// '_thiscall' | '__thiscall'
class ThisCallKeywordParser final : public PooledParser<ThisCallKeywordParser, CompilerSymbolKeywordParser>
{
public:
    ThisCallKeywordParser() : PooledParser(u"thiscall") {}
};

} // namespace CppParser
