// Unions and enumerations. A union is read like a struct without base classes or access labels: an
// optional template head, "union", an optional qualification and name, and a member body or nothing
// (the forward form). An enum is "enum" (or "enum class", "enum struct"), an optional qualification
// and name, an optional base type after ":", and ";" or a braced list of enumerators whose
// initialiser text is kept as written for the loader to evaluate.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"

namespace CppParser
{

class VariableAssignmentParser;
class VariableTypeParser;

// 'union' { declspec } [ qualifiers ] [ name ] ( '{' { element } '}' [ ';' ] | [ ';' ] )
// A union from its keyword on. Kept (KeptChildSlot): the alternatives of a declaration read a
// templated union with its head and, as a function's return type, without it, and share this part.
// No name is needed for the forward form: the keyword alone matches.
class UntemplatedUnionParser final : public PooledParser<UntemplatedUnionParser>
{
public:
    static bool CanStart(const char16_t* p) { return UnionKeywordParser::CanStart(p); }
    UntemplatedUnionParser();
    ~UntemplatedUnionParser() override;

    bool IsForwardDeclaration() const { return mForwardDeclaration; }
    const ParserElementList& GetElements() const;
    const StringRange& GetName() const { return GetOrEmpty(mName).GetMatch(); }
    const NamespaceResolutionParserList& GetNamespace() const { return GetOrEmpty(mNamespace); }
    // The N of the last `__declspec(align(N))` after the keyword; empty without one.
    const StringRange& GetDeclaredAlignment() const { return mAlignment; }

protected:
    // Lets a member's CppParser::Exception through.
    bool OnParse(const char16_t*& cursor) override;

private:
    StringRange mAlignment;
    ChildSlot<SymbolParser> mName;
    ChildSlot<ParserElementList> mElements;
    ChildSlot<NamespaceResolutionParserList> mNamespace;
    bool mForwardDeclaration = false;
};

// [ template-head ] untemplated-union
class UnionParser final : public PooledParser<UnionParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return TemplateKeywordParser::CanStart(p) || UnionKeywordParser::CanStart(p);
    }
    UnionParser();
    ~UnionParser() override;

    // True when no body followed.
    bool IsForwardDeclaration() const { return GetOrEmpty(mContents).IsForwardDeclaration(); }
    const TemplateDefinitionParser& GetTemplateDefinition() const { return GetOrEmpty(mTemplate); }
    // The members in source order.
    const ParserElementList& GetElements() const { return GetOrEmpty(mContents).GetElements(); }
    // The union's name; empty for an anonymous union.
    const StringRange& GetName() const { return GetOrEmpty(mContents).GetName(); }
    // The qualification before the name; empty when none.
    const NamespaceResolutionParserList& GetNamespace() const { return GetOrEmpty(mContents).GetNamespace(); }
    // The N of the last `__declspec(align(N))` after the keyword; empty without one.
    const StringRange& GetDeclaredAlignment() const { return GetOrEmpty(mContents).GetDeclaredAlignment(); }

protected:
    // Lets a member's CppParser::Exception through.
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<TemplateDefinitionParser> mTemplate;
    KeptChildSlot<UntemplatedUnionParser> mContents;
};

// name [ '=' initialiser ]
class EnumValueParser final : public PooledParser<EnumValueParser>
{
public:
    static bool CanStart(const char16_t* p) { return IsIdentifierCharacter(*p); }
    EnumValueParser();
    ~EnumValueParser() override;

    const StringRange& GetEnumValueName() const { return GetOrEmpty(mName).GetMatch(); }
    // The initialiser text after "=" without surrounding white space; empty without one.
    const StringRange& GetEnumValue() const;

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<SymbolParser> mName;
    ChildSlot<VariableAssignmentParser> mValue;
};

// '{' [ enumerator { ',' enumerator } [ ',' ] ] '}'
// The enumerators in source order; a trailing comma is accepted.
class EnumValueParserList final : public PooledParser<EnumValueParserList, ParserListBase<EnumValueParser>>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'{'; }
    EnumValueParserList();
    ~EnumValueParserList() override;

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// 'enum' [ 'class' | 'struct' ] [ qualifiers ] [ name ] [ ':' type ] ( ';' | enumerators [ ';' ] )
// An enum used as a type without a body is not matched here; the type parser reads it.
// `enum CertKeyType : DWORD { ... }` has a base type; `enum E : int;` is the opaque form.
class EnumParser final : public PooledParser<EnumParser>
{
public:
    static bool CanStart(const char16_t* p) { return EnumKeywordParser::CanStart(p); }
    EnumParser();
    ~EnumParser() override;

    // The enum's name; empty for an anonymous enum.
    const StringRange& GetEnumName() const { return GetOrEmpty(mName).GetMatch(); }
    // The enumerators; empty for an enum declared without them.
    const EnumValueParserList& GetEnumValues() const;
    // The qualification before the name; empty when none.
    const NamespaceResolutionParserList& GetNamespace() const { return GetOrEmpty(mNamespace); }
    // The type after ":"; unmatched for an enum without a base type.
    const VariableTypeParser& GetBaseType() const;
    // True for "enum class" and "enum struct", whose enumerators are named only through the enum.
    bool IsScoped() const { return mScoped; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<SymbolParser> mName;
    ChildSlot<EnumValueParserList> mValues;
    ChildSlot<NamespaceResolutionParserList> mNamespace;
    ChildSlot<VariableTypeParser> mBaseType;
    bool mScoped = false;
};

} // namespace CppParser
