// The class, struct and interface parsers with their member bodies and base-class lists.
#include "parser/declarations/composite/ClassParsers.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

namespace
{

// Parses the access label `Keyword` ':' at `c`. Returns 1 when the label matched (and `c` moved past
// it), -1 when the keyword stood without its ":" and 0 when the keyword is not there.
template <class Keyword> int ParseAccessLabel(const char16_t*& c)
{
    const char16_t* t = c;
    Keyword keyword;
    if (!keyword.Parse(t))
    {
        return 0;
    }
    if (*t != u':')
    {
        return -1;
    }
    StepOver(t);
    c = t;
    return 1;
}

} // namespace

ClassAndStructInheritanceParser::ClassAndStructInheritanceParser() = default;
ClassAndStructInheritanceParser::~ClassAndStructInheritanceParser() = default;

const VariableTypeParser& ClassAndStructInheritanceParser::GetType() const
{
    return GetOrEmpty(mType);
}

void ClassAndStructInheritanceParser::OnResetMatch()
{
    ReleaseChild(mType);
    ReleaseChild(mPublic);
    ReleaseChild(mProtected);
    ReleaseChild(mPrivate);
    ReleaseChild(mVirtual);
}

bool ClassAndStructInheritanceParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    while (ParseChild(mVirtual, c) || ParseChild(mPublic, c) || ParseChild(mProtected, c) ||
           ParseChild(mPrivate, c))
    {
    }
    if (!ParseChild(mType, c))
    {
        return false;
    }
    cursor = c;
    return true;
}

ClassAndStructInheritanceParserList::ClassAndStructInheritanceParserList() = default;
ClassAndStructInheritanceParserList::~ClassAndStructInheritanceParserList() = default;

bool ClassAndStructInheritanceParserList::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c != u':')
    {
        return false;
    }
    do
    {
        StepOver(c);
        if (!ParseElement(c))
        {
            return false;
        }
    } while (*c == u',');
    if (*c != u'{')
    {
        return false;
    }
    cursor = c;
    return true;
}

ClassAndStructSectionParser::ClassAndStructSectionParser(Access defaultAccess)
    : mDefaultAccess(defaultAccess), mCurrentAccess(defaultAccess)
{
}

ClassAndStructSectionParser::~ClassAndStructSectionParser() = default;

void ClassAndStructSectionParser::OnResetMatch()
{
    mInheritance.ResetMatch();
    mTemplateArguments.ResetMatch();
    mNamespace.ResetMatch();
    mCurrentAccess = mDefaultAccess;
    mName.ResetMatch();
    mElements.ResetMatch();
    mElementAccessList.clear();
    mForwardDeclaration = false;
}

bool ClassAndStructSectionParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    DeclspecParser declspec;
    while (declspec.Parse(c))
    {
    }
    mNamespace.Parse(c);
    if (mName.Parse(c))
    {
        mTemplateArguments.Parse(c);
        // `class E : public B ;` has no body after its bases: the list fails and must not leave
        // the entries it read on what becomes a forward form.
        if (!mInheritance.Parse(c))
        {
            mInheritance.ResetMatch();
        }
    }
    if (*c == u'{')
    {
        StepOver(c);
        while (*c != 0 && *c != u'}')
        {
            if (!ParseMemberItem(c))
            {
                return false;
            }
        }
        if (*c != u'}')
        {
            return false;
        }
        StepOver(c);
        if (*c == u';')
        {
            StepOver(c);
        }
        cursor = c;
        return true;
    }
    if (!mName.IsMatch())
    {
        return false;
    }
    if (*c == u';')
    {
        StepOver(c);
    }
    mForwardDeclaration = true;
    cursor = c;
    return true;
}

template <class Keyword>
bool ClassAndStructSectionParser::ParseHeadAndSection(TemplateDefinitionParser& head, const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c == u't')
    {
        head.Parse(c);
    }
    Keyword keyword;
    if (!keyword.Parse(c) || !ClassAndStructSectionParser::OnParse(c))
    {
        return false;
    }
    cursor = c;
    return true;
}

bool ClassAndStructSectionParser::ParseMemberItem(const char16_t*& c)
{
    static constexpr struct
    {
        int (*parse)(const char16_t*&);
        Access access;
    } labels[] = {
        {ParseAccessLabel<PublicParser>, Access::Public},
        {ParseAccessLabel<ProtectedParser>, Access::Protected},
        {ParseAccessLabel<PrivateParser>, Access::Private},
    };
    for (const auto& label : labels)
    {
        const int result = label.parse(c);
        if (result < 0)
        {
            return false;
        }
        if (result > 0)
        {
            mCurrentAccess = label.access;
            return true;
        }
    }
    const auto before = mElements.size();
    if (!mElements.Parse(c))
    {
        return false;
    }
    if (mElements.size() != before)
    {
        mElementAccessList.push_back(mCurrentAccess);
    }
    return true;
}

ClassParser::ClassParser() : PooledParser(Access::Private) {}
ClassParser::~ClassParser() = default;

void ClassParser::OnResetMatch()
{
    ClassAndStructSectionParser::OnResetMatch();
    mTemplate.ResetMatch();
}

bool ClassParser::OnParse(const char16_t*& cursor)
{
    return ParseHeadAndSection<ClassKeywordParser>(mTemplate, cursor);
}

StructParser::StructParser() : PooledParser(Access::Public) {}
StructParser::~StructParser() = default;

void StructParser::OnResetMatch()
{
    ClassAndStructSectionParser::OnResetMatch();
    mTemplate.ResetMatch();
}

bool StructParser::OnParse(const char16_t*& cursor)
{
    return ParseHeadAndSection<StructKeywordParser>(mTemplate, cursor);
}

InterfaceParser::InterfaceParser() : PooledParser(Access::Private) {}
InterfaceParser::~InterfaceParser() = default;

void InterfaceParser::OnResetMatch()
{
    ClassAndStructSectionParser::OnResetMatch();
    mTemplate.ResetMatch();
}

bool InterfaceParser::OnParse(const char16_t*& cursor)
{
    return ParseHeadAndSection<InterfaceKeywordParser>(mTemplate, cursor);
}

} // namespace CppParser
