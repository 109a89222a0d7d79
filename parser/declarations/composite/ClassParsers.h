// Classes, structs and interfaces: an optional template head, the keyword, optional declspecs, an
// optional qualification, the name with optional template arguments, an optional base-class list,
// and either a member body or nothing (the forward form). Members are parse elements, so nested
// types, inline member functions, variables and typedefs are read as at file scope; each member
// carries the access in force where it stands.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/TypeParsers.h"

#include <vector>

namespace CppParser
{

class VariableTypeParser;

// { 'virtual' | 'public' | 'protected' | 'private' } type
// One base class with its access and virtual keywords in any order.
class ClassAndStructInheritanceParser final : public PooledParser<ClassAndStructInheritanceParser>
{
public:
    static bool CanStart(const char16_t* p) { return VariableTypeParser::CanStart(p); }
    ClassAndStructInheritanceParser();
    ~ClassAndStructInheritanceParser() override;

    // The base type; unmatched on a parser that did not match.
    const VariableTypeParser& GetType() const;
    bool IsPublic() const { return IsChildMatch(mPublic); }
    bool IsProtected() const { return IsChildMatch(mProtected); }
    bool IsPrivate() const { return IsChildMatch(mPrivate); }
    bool IsVirtual() const { return IsChildMatch(mVirtual); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ChildSlot<VariableTypeParser> mType;
    ChildSlot<PublicParser> mPublic;
    ChildSlot<ProtectedParser> mProtected;
    ChildSlot<PrivateParser> mPrivate;
    ChildSlot<VirtualParser> mVirtual;
};

// ':' base { ',' base } (followed by '{')
// The base classes in source order; only a list that is followed by a body matches.
class ClassAndStructInheritanceParserList final
    : public PooledParser<ClassAndStructInheritanceParserList,
                          ParserListBase<ClassAndStructInheritanceParser>>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u':'; }
    ClassAndStructInheritanceParserList();
    ~ClassAndStructInheritanceParserList() override;

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// The access of a member of a class, struct or interface; the values are those the loader maps to
// its access types.
enum class MemberAccess
{
    Public = 0,
    Protected = 1,
    Private = 2,
};

// { declspec } [ qualifiers ] [ name [ template-arguments ] [ bases ] ]
//   ( '{' { ( 'public' | 'protected' | 'private' ) ':' | element } '}' [ ';' ] | [ ';' ] )
// What follows the keyword of a class, struct or interface. Kept (KeptChildSlot): the alternatives
// of a declaration read a templated type with its head and, as a function's return type, without
// it, and share this part.
class ClassAndStructContentsParser final : public PooledParser<ClassAndStructContentsParser>
{
public:
    static bool CanStart(const char16_t* p) { return CanStartName(*p) || *p == u'{'; }
    // Contents whose members before any label have `defaultAccess`.
    explicit ClassAndStructContentsParser(MemberAccess defaultAccess = MemberAccess::Public);
    ~ClassAndStructContentsParser() override;

    const StringRange& GetName() const { return mName.GetMatch(); }
    const NamespaceResolutionParserList& GetNamespace() const { return mNamespace; }
    // The N of the last `__declspec(align(N))` before the name; empty without one.
    const StringRange& GetDeclaredAlignment() const { return mAlignment; }
    // The text of the last `__declspec(uuid("..."))` before the name; empty without one.
    const StringRange& GetUuid() const { return mUuid; }
    bool IsForwardDeclaration() const { return mForwardDeclaration; }
    const ClassAndStructInheritanceParserList& GetInheritance() const { return mInheritance; }
    const ParserElementList& GetElements() const { return mElements; }
    const std::vector<MemberAccess>& GetElementAccessList() const { return mElementAccessList; }

protected:
    // Re-creates the parser with its default access.
    void OnResetMatch() override;
    // Lets a member's CppParser::Exception through.
    bool OnParse(const char16_t*& cursor) override;

private:
    // One access label or member declaration at `c`; false when neither parses.
    bool ParseMemberItem(const char16_t*& c);

    ClassAndStructInheritanceParserList mInheritance;
    TemplateParametersParser mTemplateArguments;
    NamespaceResolutionParserList mNamespace;
    MemberAccess mDefaultAccess;
    MemberAccess mCurrentAccess;
    SymbolParser mName;
    StringRange mAlignment;
    StringRange mUuid;
    ParserElementList mElements;
    // A vector rather than a deque: a deque allocates on construction.
    std::vector<MemberAccess> mElementAccessList;
    bool mForwardDeclaration = false;
};

// keyword contents
// The part shared by class, struct and interface: their contents after the keyword, read through
// these accessors.
class ClassAndStructSectionParser : public ParserBase
{
public:
    using Access = MemberAccess;

    ~ClassAndStructSectionParser() override;

    // The type's name; empty for an anonymous type.
    const StringRange& GetName() const { return GetOrEmpty(mContents).GetName(); }
    // The qualification before the name, as in `A::B::`; empty when none.
    const NamespaceResolutionParserList& GetNamespace() const { return GetOrEmpty(mContents).GetNamespace(); }
    // The N of the last `__declspec(align(N))` after the keyword; empty without one.
    const StringRange& GetDeclaredAlignment() const { return GetOrEmpty(mContents).GetDeclaredAlignment(); }
    // The text of the last `__declspec(uuid("..."))` after the keyword; empty without one.
    const StringRange& GetUuid() const { return GetOrEmpty(mContents).GetUuid(); }
    // True when no body followed the name.
    bool IsForwardDeclaration() const { return GetOrEmpty(mContents).IsForwardDeclaration(); }
    // The base classes; empty when none.
    const ClassAndStructInheritanceParserList& GetInheritance() const
    {
        return GetOrEmpty(mContents).GetInheritance();
    }
    // The member declarations in source order.
    const ParserElementList& GetElements() const { return GetOrEmpty(mContents).GetElements(); }
    // The access of each member declaration, parallel to GetElements().
    const std::vector<Access>& GetElementAccessList() const
    {
        return GetOrEmpty(mContents).GetElementAccessList();
    }

protected:
    ClassAndStructSectionParser();

    // Parses the contents after the keyword at `cursor`, their members before any label having
    // `defaultAccess`; lets a member's CppParser::Exception through.
    bool ParseSection(const char16_t*& cursor, Access defaultAccess);

private:
    KeptChildSlot<ClassAndStructContentsParser> mContents;
};

// [ template-head ] Keyword section
// What class, struct and interface share: a parser of the section after the keyword parsed by
// Keyword, whose members before any label have DefaultAccess.
template <class Derived, class Keyword, ClassAndStructSectionParser::Access DefaultAccess>
class TaggedSectionParser : public PooledParser<Derived, ClassAndStructSectionParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return TemplateKeywordParser::CanStart(p) || Keyword::CanStart(p);
    }
    // True when a template head came before the keyword.
    bool IsTemplated() const { return mTemplate.IsTemplated(); }

protected:
    bool OnParse(const char16_t*& cursor) override
    {
        const char16_t* c = cursor;
        ParseIfStarts(mTemplate, c);
        Keyword keyword;
        if (!ParseIfStarts(keyword, c) || !this->ParseSection(c, DefaultAccess))
        {
            return false;
        }
        cursor = c;
        return true;
    }

private:
    TemplateDefinitionParser mTemplate;
};

// [ template-head ] 'class' section
// Members before any label are private.
class ClassParser final : public TaggedSectionParser<ClassParser, ClassKeywordParser,
                                                     ClassAndStructSectionParser::Access::Private>
{
};

// [ template-head ] 'struct' section
// Members before any label are public.
class StructParser final : public TaggedSectionParser<StructParser, StructKeywordParser,
                                                      ClassAndStructSectionParser::Access::Public>
{
};

// [ template-head ] ( '__interface' | 'interface' ) section
// Members before any label are private, as in a class.
class InterfaceParser final : public TaggedSectionParser<InterfaceParser, InterfaceKeywordParser,
                                                         ClassAndStructSectionParser::Access::Private>
{
};

} // namespace CppParser
