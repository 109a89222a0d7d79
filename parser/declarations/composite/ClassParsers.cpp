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
    // The keyword is read through a copy, so on a result of 0 or -1 `c` still stands where it was
    // and the caller can try something else there.
    const char16_t* t = c;
    Keyword keyword;
    if (!keyword.Parse(t))
    {
        return 0;
    }
    if (*t != u':')
    {
        // Kept apart from 0 because ParseMemberItem gives up on -1, while on 0 it goes on to the
        // next label and then to a member declaration.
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

bool ClassAndStructInheritanceParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    // Each pass takes one keyword and the loop ends when none of the four parses. For `virtual
    // public B` the first pass fills mVirtual, the second mPublic, the third nothing, and `B` is
    // left for mType.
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
        // The first pass steps over the ':' checked above, later ones over the ',' that kept the
        // loop going, so a trailing comma fails for want of a base.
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

ClassAndStructContentsParser::ClassAndStructContentsParser(MemberAccess defaultAccess)
    : mDefaultAccess(defaultAccess), mCurrentAccess(defaultAccess)
{
}

ClassAndStructContentsParser::~ClassAndStructContentsParser() = default;

void ClassAndStructContentsParser::OnResetMatch()
{
    // Passing mDefaultAccess on keeps a class private and a struct public by default after a
    // reset. mCurrentAccess starts from it again too, so a label read in an earlier attempt has no
    // effect on the next.
    Recreate(*this, mDefaultAccess);
}

bool ClassAndStructContentsParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    DeclspecParser declspec;
    while (ParseDeclspec(declspec, c, mAlignment))
    {
        // A later declspec without a uuid must not erase one already found, so only a non-empty
        // text replaces mUuid.
        if (const StringRange uuid = declspec.GetUuid(); !uuid.IsEmpty())
        {
            mUuid = uuid;
        }
    }
    ParseIfStarts(mNamespace, c);
    if (ParseIfStarts(mName, c))
    {
        ParseIfStarts(mTemplateArguments, c);
        // `class E : public B ;` has no body after its bases: the list fails and must not leave
        // the entries it read on what becomes a forward form.
        if (!ParseIfStarts(mInheritance, c))
        {
            mInheritance.ResetMatch();
        }
    }
    if (*c == u'{')
    {
        StepOver(c);
        // The terminating zero also ends the loop, so text that stops inside a body fails at the
        // check below instead of being read past its end.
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
    // Without a body a name is required: `struct;` is rejected, while `struct A;` becomes a
    // forward declaration.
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

bool ClassAndStructContentsParser::ParseMemberItem(const char16_t*& c)
{
    static constexpr struct
    {
        int (*parse)(const char16_t*&);
        MemberAccess access;
    } labels[] = {
        {ParseAccessLabel<PublicParser>, MemberAccess::Public},
        {ParseAccessLabel<ProtectedParser>, MemberAccess::Protected},
        {ParseAccessLabel<PrivateParser>, MemberAccess::Private},
    };
    // Labels are tried before members. A label only changes mCurrentAccess, which then holds for
    // the members after it until the next label.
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
    // A successful parse need not add an element, so the size decides whether an access is
    // recorded. This keeps the two lists parallel: `int a; public: int b;` in a class gives two
    // elements and the accesses Private, Public.
    if (mElements.size() != before)
    {
        mElementAccessList.push_back(mCurrentAccess);
    }
    return true;
}

ClassAndStructSectionParser::ClassAndStructSectionParser() = default;
ClassAndStructSectionParser::~ClassAndStructSectionParser() = default;

bool ClassAndStructSectionParser::ParseSection(const char16_t*& cursor, Access defaultAccess)
{
    return ParseKeptChild(mContents, cursor, defaultAccess);
}

} // namespace CppParser
