// The parse element: the alternatives of one declaration, tried in a fixed order.
#include "parser/declarations/composite/ParserElement.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/DeclaratorParsers.h"

namespace CppParser
{

namespace
{

// Depth of the elements being parsed, one per nested body or member list.
RecursionLimit gElementDepth(ParserElement::kMaxNestingDepth, kDeclarationsNestedTooDeeply);

// True when `declspec` matched with the argument "deprecated", which drops the declaration.
bool IsDeprecated(const DeclspecParser& declspec)
{
    return declspec.IsMatch() && declspec.GetValue() == u"deprecated";
}

// True when the declaration at `c` defines the body of a class, struct, interface, union or enum and
// no "(" follows that body before the declaration ends (`typedef struct S { ... } S, *PS;`). Neither a
// function nor a function pointer can then match: both need a parameter list after their return
// type. Trying them anyway would parse the body once more for each, and every body nested in it once
// more at every level, which makes nested types cost exponential time.
bool DefinesTypeBodyOnly(const char16_t* c)
{
    TemplateDefinitionParser head;
    head.Parse(c);
    StructKeywordParser structKeyword;
    ClassKeywordParser classKeyword;
    UnionKeywordParser unionKeyword;
    EnumKeywordParser enumKeyword;
    InterfaceKeywordParser interfaceKeyword;
    if (!structKeyword.Parse(c) && !classKeyword.Parse(c) && !unionKeyword.Parse(c) &&
        !enumKeyword.Parse(c) && !interfaceKeyword.Parse(c))
        return false;
    while (*c != 0 && *c != u'{' && *c != u';' && *c != u'(')
        ++c;
    if (*c != u'{')
        return false;
    try
    {
        ScopeParser body;
        if (!body.Parse(c))
            return false;
    }
    catch (const Exception&)
    {
        // The parsers proper report the literal (or the nesting) where they meet it.
        return false;
    }
    while (*c != 0 && *c != u'(' && *c != u';' && *c != u'{' && *c != u'}')
        ++c;
    return *c != u'(';
}

} // namespace

ParserElement::ParserElement() = default;
ParserElement::~ParserElement() = default;

const VariableTypeParser& ParserElement::GetVariableType() const
{
    return GetOrEmpty(mVariableType);
}

const VariableNameParserList& ParserElement::GetVariableNames() const
{
    return GetOrEmpty(mVariableNames);
}

const FunctionDeclarationParser& ParserElement::GetFunction() const
{
    return GetOrEmpty(mFunction);
}

const FunctionPointerParser& ParserElement::GetFunctionPointer() const
{
    return GetOrEmpty(mFunctionPointer);
}

const NamespaceParser& ParserElement::GetNamespace() const
{
    return GetOrEmpty(mNamespace);
}

const UsingParser& ParserElement::GetUsing() const
{
    return GetOrEmpty(mUsing);
}

const PragmaPackParser& ParserElement::GetPragmaPack() const
{
    return GetOrEmpty(mPragmaPack);
}

const ParserElementList& ParserElement::GetScopeElements() const
{
    return mScope ? mScope->GetElements() : EmptyInstance<ParserElementList>();
}

const ClassParser& ParserElement::GetClass() const
{
    return GetOrEmpty(mClass);
}

const StructParser& ParserElement::GetStruct() const
{
    return GetOrEmpty(mStruct);
}

const UnionParser& ParserElement::GetUnion() const
{
    return GetOrEmpty(mUnion);
}

const EnumParser& ParserElement::GetEnum() const
{
    return GetOrEmpty(mEnum);
}

const InterfaceParser& ParserElement::GetInterface() const
{
    return GetOrEmpty(mInterface);
}

void ParserElement::OnResetMatch()
{
    mDeclspec.ResetMatch();
    ReleaseChild(mVariableType);
    ReleaseChild(mFunction);
    ReleaseChild(mClass);
    ReleaseChild(mStruct);
    ReleaseChild(mEnum);
    ReleaseChild(mUnion);
    ReleaseChild(mInterface);
    ReleaseChild(mVariableNames);
    mConst.ResetMatch();
    mExtern.ResetMatch();
    mStatic.ResetMatch();
    mTypedef.ResetMatch();
    ReleaseChild(mScope);
    ReleaseChild(mFunctionPointer);
    ReleaseChild(mNamespace);
    ReleaseChild(mUsing);
    ReleaseChild(mTemplateSkip);
    mReserveTypeName.ResetMatch();
    mBracketlessFunction.ResetMatch();
    mPragma.ResetMatch();
    ReleaseChild(mFriend);
    ReleaseChild(mPragmaPack);
}

bool ParserElement::SkipDeclspecRun(const char16_t*& c)
{
    const char16_t* t = c;
    while (mDeclspec.Parse(t))
    {
        c = t;
        if (IsDeprecated(mDeclspec))
            return true;
    }
    return false;
}

bool ParserElement::ParseFirstGroup(const char16_t*& c, bool typeBodyOnly)
{
    return ParseFreshChild(mNamespace, c) || ParseChild(mTemplateSkip, c) || ParseFreshChild(mUsing, c) ||
           mPragma.Parse(c) || mReserveTypeName.Parse(c) || ParseFreshChild(mScope, c) ||
           (!typeBodyOnly && ParseFreshChild(mFunctionPointer, c));
}

bool ParserElement::ParseFunction(const char16_t*& c)
{
    mFunction = MakeChild<FunctionDeclarationParser>();
    if (mTypedef.IsMatch() || mExtern.IsMatch() || mConst.IsMatch() || mStatic.IsMatch())
        mFunction->SetNoConstructorForm();
    if (mFunction->Parse(c))
        return true;
    ReleaseChild(mFunction);
    return false;
}

bool ParserElement::ParseSecondGroup(const char16_t*& c)
{
    return ParseFreshChild(mClass, c) || ParseFreshChild(mInterface, c) || ParseFreshChild(mStruct, c) ||
           ParseFreshChild(mEnum, c) || ParseFreshChild(mUnion, c) || mBracketlessFunction.Parse(c) ||
           ParseFreshChild(mVariableType, c) || ParseChild(mPragmaPack, c);
}

bool ParserElement::TakesVariableNames() const
{
    return mUnion || mStruct || mInterface || mEnum || mVariableType || mClass;
}

bool ParserElement::OnParse(const char16_t*& cursor)
{
    const char16_t* const p = cursor;
    RecursionGuard level(gElementDepth, p);
    const char16_t* c = p;
    const auto endAfterDeprecated = [&]()
    {
        cursor = c;
        return true;
    };

    do
    {
        if (SkipDeclspecRun(c))
            return endAfterDeprecated();
    } while (mExtern.Parse(c));
    mTypedef.Parse(c);
    for (;;)
    {
        if (SkipDeclspecRun(c))
            return endAfterDeprecated();
        if (!mConst.Parse(c) && !mStatic.Parse(c) && !ParseChild(mFriend, c))
            break;
    }

    const bool typeBodyOnly = DefinesTypeBodyOnly(c);
    if (!ParseFirstGroup(c, typeBodyOnly))
    {
        if (!typeBodyOnly && ParseFunction(c))
        {
            if (IsDeprecated(mFunction->GetDeclspec()))
            {
                ReleaseChild(mFunction);
                return endAfterDeprecated();
            }
        }
        else if (!ParseSecondGroup(c))
        {
            throw Exception(kUnableToParseLine, p);
        }
    }

    const char16_t* e = c;
    while (e > p && e[-1] < 33)
        --e;
    if (TakesVariableNames() && e > p && e[-1] != u';')
    {
        mConst.Parse(c);
        ParseFreshChild(mVariableNames, c);
    }
    cursor = c;
    return true;
}

} // namespace CppParser
