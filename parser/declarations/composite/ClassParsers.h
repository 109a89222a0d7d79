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

#include <vector>

namespace CppParser
{

class VariableTypeParser;

// { 'virtual' | 'public' | 'protected' | 'private' } type
// One base class with its access and virtual keywords in any order.
class ClassAndStructInheritanceParser final : public PooledParser<ClassAndStructInheritanceParser>
{
public:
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
    ClassAndStructInheritanceParserList();
    ~ClassAndStructInheritanceParserList() override;

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// { declspec } [ qualifiers ] [ name [ template-arguments ] [ bases ] ]
//   ( '{' { ( 'public' | 'protected' | 'private' ) ':' | element } '}' [ ';' ] | [ ';' ] )
// The part shared by class, struct and interface after their keyword; they differ only in the
// default access of their members.
class ClassAndStructSectionParser : public ParserBase
{
public:
    // The access of a member; the values are those the loader maps to its access types.
    enum class Access
    {
        Public = 0,
        Protected = 1,
        Private = 2,
    };

    ~ClassAndStructSectionParser() override;

    // The type's name; empty for an anonymous type.
    const StringRange& GetName() const { return mName.GetMatch(); }
    // The qualification before the name, as in `A::B::`; empty when none.
    const NamespaceResolutionParserList& GetNamespace() const { return mNamespace; }
    // True when no body followed the name.
    bool IsForwardDeclaration() const { return mForwardDeclaration; }
    // The base classes; empty when none.
    const ClassAndStructInheritanceParserList& GetInheritance() const { return mInheritance; }
    // The member declarations in source order.
    const ParserElementList& GetElements() const { return mElements; }
    // The access of each member declaration, parallel to GetElements().
    const std::vector<Access>& GetElementAccessList() const { return mElementAccessList; }

protected:
    // A section whose members before any label have `defaultAccess`.
    explicit ClassAndStructSectionParser(Access defaultAccess);

    // Parses the section after the keyword at `cursor`; lets a member's CppParser::Exception through.
    bool ParseSection(const char16_t*& cursor);

private:
    // One access label or member declaration at `c`; false when neither parses.
    bool ParseMemberItem(const char16_t*& c);

    ClassAndStructInheritanceParserList mInheritance;
    TemplateParametersParser mTemplateArguments;
    NamespaceResolutionParserList mNamespace;
    Access mCurrentAccess;
    SymbolParser mName;
    ParserElementList mElements;
    // A vector rather than a deque: a deque allocates on construction, and a class parser is made
    // for every declaration and parameter that might be one.
    std::vector<Access> mElementAccessList;
    bool mForwardDeclaration = false;
};

// [ template-head ] Keyword section
// What class, struct and interface share: a parser of the section after the keyword parsed by
// Keyword, whose members before any label have DefaultAccess.
template <class Derived, class Keyword, ClassAndStructSectionParser::Access DefaultAccess>
class TaggedSectionParser : public PooledParser<Derived, ClassAndStructSectionParser>
{
public:
    TaggedSectionParser() : PooledParser<Derived, ClassAndStructSectionParser>(DefaultAccess) {}

    // True when a template head came before the keyword.
    bool IsTemplated() const { return mTemplate.IsTemplated(); }

protected:
    bool OnParse(const char16_t*& cursor) override
    {
        const char16_t* c = cursor;
        if (*c == u't')
        {
            mTemplate.Parse(c);
        }
        Keyword keyword;
        if (!keyword.Parse(c) || !this->ParseSection(c))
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
