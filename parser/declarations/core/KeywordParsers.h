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
// after it and returns true; otherwise leaves `cursor` unchanged and returns false.
bool MatchKeyword(const char16_t*& cursor, const char16_t* keyword);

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

// 'const'
class ConstParser final : public PooledParser<ConstParser, KeywordParser>
{
public:
    ConstParser() : PooledParser(u"const") {}
};

// 'volatile'
class VolatileKeywordParser final : public PooledParser<VolatileKeywordParser, KeywordParser>
{
public:
    VolatileKeywordParser() : PooledParser(u"volatile") {}
};

// 'signed'
class SignedKeywordParser final : public PooledParser<SignedKeywordParser, KeywordParser>
{
public:
    SignedKeywordParser() : PooledParser(u"signed") {}
};

// 'unsigned'
class UnsignedKeywordParser final : public PooledParser<UnsignedKeywordParser, KeywordParser>
{
public:
    UnsignedKeywordParser() : PooledParser(u"unsigned") {}
};

// 'long'
class LongKeywordParser final : public PooledParser<LongKeywordParser, KeywordParser>
{
public:
    LongKeywordParser() : PooledParser(u"long") {}
};

// 'short'
class ShortKeywordParser final : public PooledParser<ShortKeywordParser, KeywordParser>
{
public:
    ShortKeywordParser() : PooledParser(u"short") {}
};

// '__ptr32'
class Ptr32Parser final : public PooledParser<Ptr32Parser, KeywordParser>
{
public:
    Ptr32Parser() : PooledParser(u"__ptr32") {}
};

// '__ptr64'
class Ptr64Parser final : public PooledParser<Ptr64Parser, KeywordParser>
{
public:
    Ptr64Parser() : PooledParser(u"__ptr64") {}
};

// '__w64'
class W64Parser final : public PooledParser<W64Parser, KeywordParser>
{
public:
    W64Parser() : PooledParser(u"__w64") {}
};

// 'typename'
class TypenameKeywordParser final : public PooledParser<TypenameKeywordParser, KeywordParser>
{
public:
    TypenameKeywordParser() : PooledParser(u"typename") {}
};

// 'struct'
class StructKeywordParser final : public PooledParser<StructKeywordParser, KeywordParser>
{
public:
    StructKeywordParser() : PooledParser(u"struct") {}
};

// 'class'
class ClassKeywordParser final : public PooledParser<ClassKeywordParser, KeywordParser>
{
public:
    ClassKeywordParser() : PooledParser(u"class") {}
};

// 'union'
class UnionKeywordParser final : public PooledParser<UnionKeywordParser, KeywordParser>
{
public:
    UnionKeywordParser() : PooledParser(u"union") {}
};

// 'enum'
class EnumKeywordParser final : public PooledParser<EnumKeywordParser, KeywordParser>
{
public:
    EnumKeywordParser() : PooledParser(u"enum") {}
};

// '__declspec'
class DeclspecKeywordParser final : public PooledParser<DeclspecKeywordParser, KeywordParser>
{
public:
    DeclspecKeywordParser() : PooledParser(u"__declspec") {}
};

// 'template'
class TemplateKeywordParser final : public PooledParser<TemplateKeywordParser, KeywordParser>
{
public:
    TemplateKeywordParser() : PooledParser(u"template") {}
};

// 'operator'
class OperatorKeywordParser final : public PooledParser<OperatorKeywordParser, KeywordParser>
{
public:
    OperatorKeywordParser() : PooledParser(u"operator") {}
};

// 'static'
class StaticParser final : public PooledParser<StaticParser, KeywordParser>
{
public:
    StaticParser() : PooledParser(u"static") {}
};

// 'virtual'
class VirtualParser final : public PooledParser<VirtualParser, KeywordParser>
{
public:
    VirtualParser() : PooledParser(u"virtual") {}
};

// 'explicit'
class ExplicitKeywordParser final : public PooledParser<ExplicitKeywordParser, KeywordParser>
{
public:
    ExplicitKeywordParser() : PooledParser(u"explicit") {}
};

// 'friend'
class FriendKeywordParser final : public PooledParser<FriendKeywordParser, KeywordParser>
{
public:
    FriendKeywordParser() : PooledParser(u"friend") {}
};

// 'throw'
class ThrowKeywordParser final : public PooledParser<ThrowKeywordParser, KeywordParser>
{
public:
    ThrowKeywordParser() : PooledParser(u"throw") {}
};

// 'typedef'
class TypedefKeywordParser final : public PooledParser<TypedefKeywordParser, KeywordParser>
{
public:
    TypedefKeywordParser() : PooledParser(u"typedef") {}
};

// 'public'
class PublicParser final : public PooledParser<PublicParser, KeywordParser>
{
public:
    PublicParser() : PooledParser(u"public") {}
};

// 'protected'
class ProtectedParser final : public PooledParser<ProtectedParser, KeywordParser>
{
public:
    ProtectedParser() : PooledParser(u"protected") {}
};

// 'private'
class PrivateParser final : public PooledParser<PrivateParser, KeywordParser>
{
public:
    PrivateParser() : PooledParser(u"private") {}
};

// 'namespace'
class NamespaceKeywordParser final : public PooledParser<NamespaceKeywordParser, KeywordParser>
{
public:
    NamespaceKeywordParser() : PooledParser(u"namespace") {}
};

// 'using'
class UsingKeywordParser final : public PooledParser<UsingKeywordParser, KeywordParser>
{
public:
    UsingKeywordParser() : PooledParser(u"using") {}
};

// 'pragma'
class PreprocessorPragmaKeywordParser final
    : public PooledParser<PreprocessorPragmaKeywordParser, KeywordParser>
{
public:
    PreprocessorPragmaKeywordParser() : PooledParser(u"pragma") {}
};

// '__pragma'
class PragmaKeywordParser final : public PooledParser<PragmaKeywordParser, KeywordParser>
{
public:
    PragmaKeywordParser() : PooledParser(u"__pragma") {}
};

// 'pack'
class PackKeywordParser final : public PooledParser<PackKeywordParser, KeywordParser>
{
public:
    PackKeywordParser() : PooledParser(u"pack") {}
};

// 'push'
class PushKeywordParser final : public PooledParser<PushKeywordParser, KeywordParser>
{
public:
    PushKeywordParser() : PooledParser(u"push") {}
};

// 'pop'
class PopKeywordParser final : public PooledParser<PopKeywordParser, KeywordParser>
{
public:
    PopKeywordParser() : PooledParser(u"pop") {}
};

// '/##/'
class ReserveKeywordParser final : public PooledParser<ReserveKeywordParser, KeywordParser>
{
public:
    ReserveKeywordParser() : PooledParser(u"/##/") {}
};

// 'extern' [ string-literal ]
// The literal, when present, is consumed whatever it says; "C" sets the extern-C flag.
class ExternParser final : public PooledParser<ExternParser, KeywordParser>
{
public:
    ExternParser() : PooledParser(u"extern") {}

    // True when the "extern" was followed by a string literal holding exactly the letter C.
    bool IsExternC() const { return mExternC; }

protected:
    // Throws "Mismatched quotation marks" when the literal after "extern" is not closed.
    bool OnParse(const char16_t*& cursor) override;

private:
    bool mExternC = false;
};

// 'inline' | '__inline' | '__forceinline' | '_inline'
class InlineParser final : public PooledParser<InlineParser>
{
protected:
    bool OnParse(const char16_t*& cursor) override;
};

// '__interface' | 'interface'
class InterfaceKeywordParser final : public PooledParser<InterfaceKeywordParser>
{
protected:
    bool OnParse(const char16_t*& cursor) override;
};

// ( '_' | '__' ) name
// A calling-convention keyword: its name after exactly one or two underscores.
class CompilerSymbolKeywordParser : public ParserBase
{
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
