// The function declaration parsers: parameters and parameter lists, function declarations and
// definitions, function-pointer declarators, conversion operator and operator names, and the
// bracketless form that is only stepped over.
#include "parser/declarations/core/FunctionParsers.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/composite/UnionEnumParsers.h"

namespace CppParser
{

namespace
{

// Every recursion of the declaration grammar through parameters passes FunctionParameterParser:
// function pointers inside parameters, compound types defined inside parameters. A return type
// recurses only through the members of a compound type, whose declarations count their own depth:
// it is not counted here, so that nested compound return types end in the message for nested
// declarations.
VANTREL_PARSER_FAST_TLS constinit thread_local RecursionLimit
    ParameterNesting(FunctionParameterParser::MaxNestingDepth, ParametersNestedTooDeeply);

// The characters of an operator name after "operator".
bool IsOperatorCharacter(char16_t c)
{
    switch (c)
    {
    case u'!':
    case u'+':
    case u'-':
    case u'=':
    case u'>':
    case u'<':
    case u'^':
    case u'&':
    case u'|':
    case u'%':
    case u'~':
    case u'*':
    case u'/':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}

// False when the parameter at `p` cannot be of function-pointer type: it ends ("," or ")") before any
// "(". Trying the function pointer anyway costs a return type parse for every parameter. Whatever
// the scan cannot judge (template arguments, a literal, a ":" of base classes, a body, text beyond
// what it reads) answers true, and the parsers proper decide.
bool CanBeFunctionPointer(const char16_t* p)
{
    for (std::ptrdiff_t read = 0; read < LookAheadLimit; ++read, ++p)
    {
        switch (*p)
        {
        case 0:
        case u'}':
        case u',':
        case u')':
        case u';':
            return false;
        case u'{':
        case u'"':
        case u'\'':
        case u'(':
        case u'<':
        case u'[':
        case u':':
            return true;
        default:
            break;
        }
    }
    return true;
}

// True when any qualifier of `qualifiers` has template arguments.
bool HasTemplateArguments(const NamespaceResolutionParserList& qualifiers)
{
    for (const NamespaceResolutionParser* qualifier : qualifiers)
    {
        if (qualifier->GetTemplateArguments().IsMatch())
        {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- FunctionParameterParser ----

FunctionParameterParser::FunctionParameterParser(bool returnParameter) : mReturnParameter(returnParameter) {}

FunctionParameterParser::~FunctionParameterParser() = default;

const FunctionPointerParser& FunctionParameterParser::GetFunctionPointerParameterType() const
{
    return GetOrEmpty(mFunctionPointer);
}

void FunctionParameterParser::OnResetMatch()
{
    Recreate(*this, mReturnParameter);
}

bool FunctionParameterParser::OnParse(const char16_t*& cursor)
{
    // Where no parameter can start, fail before counting a level, as a gated caller does.
    if (!CanStart(cursor))
    {
        return false;
    }
    if (mReturnParameter)
    {
        return ParseParameter(cursor);
    }
    const RecursionGuard guard(ParameterNesting, cursor);
    return ParseParameter(cursor);
}

bool FunctionParameterParser::ParseParameter(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (p[0] == u'.' && p[1] == u'.' && p[2] == u'.')
    {
        p += 3;
        SkipWhiteSpace(p);
        mVariadic = true;
        cursor = p;
        return true;
    }

    if (!mReturnParameter && CanBeFunctionPointer(p))
    {
        if (ParseFreshChild(mFunctionPointer, p, true))
        {
            VariableAssignmentParser defaultValue;
            ParseIfStarts(defaultValue, p);
            cursor = p;
            return true;
        }
        ReleaseChild(mFunctionPointer);
    }

    // `struct S *p` is read by the struct parser in its forward form, the marks by the declarator.
    if (ParseCompoundType(p))
    {
        ParseChild(mConst, p);
    }
    else if (!ParseChild(mType, p))
    {
        return false;
    }

    ParseFreshChild(mDeclarator, p, mReturnParameter);
    cursor = p;
    return true;
}

// ---- FunctionParameterParserList ----

bool FunctionParameterParserList::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != u'(')
    {
        return false;
    }
    for (;;)
    {
        StepOver(p);
        ParseElement(p);
        if (*p == u',')
        {
            continue;
        }
        if (*p != u')')
        {
            return false;
        }
        ++p;
        cursor = p;
        return true;
    }
}

// ---- FunctionPointerParser ----

const FunctionParameterParser& FunctionPointerParser::GetReturnType() const
{
    static const FunctionParameterParser emptyReturnType(true);
    return mReturnType ? *mReturnType : emptyReturnType;
}

void FunctionPointerParser::ParseCallingConventions(const char16_t*& p)
{
    while (ParseChild(mCallingConvention, p))
    {
        mConvention = mCallingConvention->GetConvention();
    }
}

void FunctionPointerParser::OnResetMatch()
{
    Recreate(*this, mParameterMode);
}

bool FunctionPointerParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (!ParseFreshChild(mReturnType, p, true))
    {
        return false;
    }
    // `typedef BOOL CALLBACK (*EnumerateMetafileProc)(...)` of gdiplustypes.h: the convention
    // before the parentheses is the function's too.
    ParseCallingConventions(p);
    if (!SkipCharacter(p, u'('))
    {
        return false;
    }
    ParseCallingConventions(p);
    // `HRESULT DeducingValueGetter(P (C::*callback)() const, ...)` of d2d1effecthelpers.h.
    if (mParameterMode && ParseChild(mMemberOf, p) && !VariablePointerOrReferenceParser::CanStart(p))
    {
        return false;
    }
    const bool marked = ParseChild(mPointers, p);
    if (!marked && !mParameterMode)
    {
        return false;
    }
    // `void (*(*getter)(int))(char)`: the inner marks are the pointer's own.
    if (marked && SkipCharacter(p, u'('))
    {
        mReturnsFunction = true;
        ParseCallingConventions(p);
        ReleaseChild(mPointers);
        if (!ParseChild(mPointers, p))
        {
            return false;
        }
    }
    // `(*CALLBACK PFN_AUTHENTICATION_CALLBACK_EX)` of bluetoothapis.h: the convention after the mark.
    ParseCallingConventions(p);
    ParseIfStarts(mName, p);
    ParseChild(mArrays, p);
    if (!SkipCharacter(p, u')'))
    {
        return false;
    }
    // `HRESULT (WINAPI __MIDL_0028)(...)` of comsvcs.h, but not `int (x)` nor `int (x[2])`.
    if (!marked && (*p != u'(' || mName.GetMatch().IsEmpty() || !GetArrays().empty()))
    {
        return false;
    }

    if (*p == u'(')
    {
        if (!ParseChild(mParameters, p))
        {
            return false;
        }
    }
    else if (*p != u')' && *p != u',' && *p != u'=' && *p != u';')
    {
        return false;
    }
    ParseChild(mConst, p);

    if (mReturnsFunction)
    {
        if (!SkipCharacter(p, u')') || !ParseChild(mReturnFunctionParameters, p))
        {
            return false;
        }
        ParseChild(mSecondConst, p);
    }
    SkipCharacter(p, u';');
    cursor = p;
    return true;
}

// ---- CastingFunctionDeclarationParser ----

bool CastingFunctionDeclarationParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    ParseIfStarts(mQualifiers, p);
    if (!MatchKeyword(p, u"operator") || !ParseIfStarts(mTargetType, p))
    {
        return false;
    }
    ParseIfStarts(mTargetMarks, p);
    cursor = p;
    return true;
}

// ---- OperatorOverloadFunctionNameParser ----

bool OperatorOverloadFunctionNameParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (!MatchKeyword(p, u"operator"))
    {
        return false;
    }

    // `operator new[]`, `operator delete []`: everything up to the "(" belongs to the name.
    SymbolParser symbol;
    const char16_t* q = p;
    if (ParseIfStarts(symbol, q) && (symbol.GetMatch() == u"new" || symbol.GetMatch() == u"delete"))
    {
        const char16_t* s = symbol.GetMatch().end();
        for (std::ptrdiff_t read = 0; *s != u'('; ++read, ++s)
        {
            if (*s == 0 || read == LookAheadLimit)
            {
                return false;
            }
        }
        cursor = s;
        return true;
    }

    const char16_t* s = p;
    while (IsOperatorCharacter(*s))
    {
        ++s;
    }
    if (s == p)
    {
        return false;
    }
    SkipWhiteSpace(s);
    if (*s != u'(')
    {
        return false;
    }
    cursor = s;
    return true;
}

// ---- FunctionDeclarationParser ----

FunctionDeclarationParser::FunctionDeclarationParser() : mReturnType(true) {}

FunctionDeclarationParser::~FunctionDeclarationParser() = default;

const StringRange& FunctionDeclarationParser::GetFunctionName() const
{
    if (IsChildMatch(mOperatorName))
    {
        return mOperatorName->GetMatch();
    }
    if (IsChildMatch(mName))
    {
        return mName->GetMatch();
    }
    return GetOrEmpty(mCallingConvention).GetMatch();
}

const NamespaceResolutionParserList& FunctionDeclarationParser::GetNamespace() const
{
    if (IsChildMatch(mConversionOperator))
    {
        return mConversionOperator->GetNamespace();
    }
    return GetOrEmpty(mQualifiers);
}

bool FunctionDeclarationParser::IsInline() const
{
    return IsChildMatch(mInline) || IsChildMatch(mBody);
}

bool FunctionDeclarationParser::IsTemplated() const
{
    return IsChildMatch(mTemplateHead) || HasTemplateArguments(GetOrEmpty(mQualifiers)) ||
           (mConversionOperator && HasTemplateArguments(mConversionOperator->GetNamespace()));
}

bool FunctionDeclarationParser::ParseSpecifier(const char16_t*& p)
{
    if (MatchKeyword(p, u"_Noreturn"))
    {
        mNoReturn = true;
        return true;
    }
    return ParseDeclspecSpecifier(p) || ParseChild(mExtern, p) || ParseChild(mStatic, p) ||
           ParseChild(mInline, p) || ParseChild(mVirtual, p) || ParseChild(mExplicit, p) ||
           ParseChild(mFriend, p);
}

bool FunctionDeclarationParser::ParseDeclspecSpecifier(const char16_t*& p)
{
    if (!ParseChild(mDeclspec, p))
    {
        return false;
    }
    mNoReturn = mNoReturn || mDeclspec->IsNoReturn();
    return true;
}

bool FunctionDeclarationParser::ParseConstructorLookAhead(const char16_t*& p)
{
    const char16_t* t = p;
    if (!ParseChild(mName, t))
    {
        return false;
    }
    const char16_t* const afterName = t;
    RoundBracketParser arguments;
    if (ParseIfStarts(arguments, t) &&
        (*t == u';' || *t == u'{' || *t == u':' || *t == u'=' || MatchKeyword(t, u"throw")))
    {
        p = afterName;
        return true;
    }
    ReleaseChild(mName);
    return false;
}

bool FunctionDeclarationParser::ParseQualifiedReturnType(const char16_t* qualifiersStart, const char16_t*& p)
{
    if (!IsChildMatch(mQualifiers))
    {
        return false;
    }
    const char16_t* t = qualifiersStart;
    if (ParseIfStarts(mReturnType, t))
    {
        p = t;
        return true;
    }
    mReturnType.ResetMatch();
    return false;
}

bool FunctionDeclarationParser::ParseCallingConventions(const char16_t*& p)
{
    bool matched = false;
    while (ParseChild(mCallingConvention, p))
    {
        matched = true;
    }
    return matched;
}

void FunctionDeclarationParser::TakeCallingConvention()
{
    if (IsChildMatch(mCallingConvention))
    {
        mConvention = mCallingConvention->GetConvention();
    }
}

bool FunctionDeclarationParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    unsigned closingParentheses = 0;
    bool inParentheses = false;

    ParseChild(mTemplateHead, p);
    while (ParseSpecifier(p))
    {
    }

    if (!ParseChild(mConversionOperator, p))
    {
        ParseCallingConventions(p);
        const char16_t* const qualifiersStart = p;
        ParseChild(mQualifiers, p);
        mReturnsFunctionPointer = false;
        const char16_t* nameStart = p;
        bool qualifiedReturnType = false;

        if (*p == u'~')
        {
            ++p;
            mDestructor = true;
            nameStart = p;
        }
        else if (mNoConstructorForm || !ParseConstructorLookAhead(p))
        {
            qualifiedReturnType = ParseQualifiedReturnType(qualifiersStart, p);
            // `struct S; int f();`: a return type that ended a declaration of its own is no return type.
            if (qualifiedReturnType || ParseIfStarts(mReturnType, p))
            {
                const char16_t* const end = TrimmedEnd(cursor, p);
                if (end != cursor && end[-1] == u';')
                {
                    return false;
                }
            }
            if (SkipCharacter(p, u'('))
            {
                inParentheses = true;
                ParseChild(mInnerCallingConvention, p);
                // `void (*signal(int, void (*)(int)))(int)`: count the parentheses to close later.
                if (*p == u'*')
                {
                    mReturnsFunctionPointer = true;
                    inParentheses = false;
                    do
                    {
                        ++closingParentheses;
                        StepOver(p);
                    } while (*p == u'(');
                    ParseChild(mCallingConvention, p);
                }
                else if (IsChildMatch(mInnerCallingConvention))
                {
                    // `typedef void (__stdcall CB)(int);`: the convention inside is the function's.
                    mConvention = mInnerCallingConvention->GetConvention();
                }
            }
            while (ParseDeclspecSpecifier(p) || ParseChild(mStatic, p) || ParseChild(mInline, p))
            {
            }
            TakeCallingConvention();
        }

        if (!mNoConstructorForm && (mDestructor || *p == u'(' || *p == u':'))
        {
            // Constructor or destructor: whatever was read as a return type was the name.
            if (!mReturnType.IsFresh())
            {
                mReturnType.ResetMatch();
            }
            p = nameStart;
            ParseChild(mName, p);
        }
        else
        {
            // `void __cdecl __declspec(noreturn) abort(void);` of stdlib.h: declspecs may stand among
            // the calling conventions before the name, and count as those before the return type.
            // The declspec child is kept from the specifiers, so its FIRST set is tested here.
            ParseCallingConventions(p);
            while (MayStart<DeclspecParser>(p) && ParseDeclspecSpecifier(p))
            {
                ParseCallingConventions(p);
            }
            // The qualifiers read before the return type were its own; the name's follow here.
            if (qualifiedReturnType)
            {
                ReleaseChild(mQualifiers);
            }
            ParseChild(mQualifiers, p);
            if (!ParseChild(mOperatorName, p) && !ParseChild(mCallingConvention, p))
            {
                ParseChild(mName, p);
            }
            TakeCallingConvention();
            ParseChild(mTemplateArguments, p);
        }

        if (inParentheses && !SkipCharacter(p, u')'))
        {
            return false;
        }
    }

    if (!ParseChild(mParameters, p))
    {
        return false;
    }
    ParseChild(mConst, p);
    // `XMFLOAT2() = default;` of directxmath.h; `= delete` alike.
    if (SkipCharacter(p, u'='))
    {
        mPure = SkipCharacter(p, u'0');
        mDefaulted = !mPure && MatchKeyword(p, u"default");
        mDeleted = !mPure && !mDefaulted && MatchKeyword(p, u"delete");
        if (!mPure && !mDefaulted && !mDeleted)
        {
            return false;
        }
    }
    if (mReturnsFunctionPointer)
    {
        for (unsigned i = 0; i < closingParentheses; ++i)
        {
            if (!SkipCharacter(p, u')'))
            {
                return false;
            }
        }
        if (!ParseChild(mReturnFunctionParameters, p))
        {
            return false;
        }
    }

    // Exception specifications, attributes and constructor initialisers are not read; the ";" or
    // body must come within LookAheadLimit. Of the attributes only noreturn counts
    // (`void _exit(int) __declspec(noreturn);` of stdlib.h).
    const char16_t* const trailing = p;
    for (std::ptrdiff_t read = 0; *p != u';' && *p != u'{'; ++read, ++p)
    {
        if (*p == 0 || read == LookAheadLimit)
        {
            return false;
        }
    }
    mNoReturn = mNoReturn || HoldsNoReturnWord(trailing, p);
    if (SkipCharacter(p, u';'))
    {
        cursor = p;
        return true;
    }
    if (!ParseChild(mBody, p))
    {
        return false;
    }
    cursor = p;
    return true;
}

// ---- FunctionDeclarationNoBrackets ----

bool FunctionDeclarationNoBrackets::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    while (ParseIfStarts(mConst, p) || ParseIfStarts(mExtern, p) || ParseIfStarts(mStatic, p) ||
           ParseIfStarts(mInline, p) || ParseIfStarts(mVirtual, p) || MatchKeyword(p, u"class") ||
           MatchKeyword(p, u"union") || MatchKeyword(p, u"struct"))
    {
    }
    if (!ParseIfStarts(mReturnType, p))
    {
        return false;
    }
    ParseIfStarts(mMarks, p);
    ParseIfStarts(mQualifiers, p);
    ParseIfStarts(mName, p);
    const bool trailingConst = ParseIfStarts(mTrailingConst, p);

    ScopeParser block;
    if (ParseIfStarts(block, p))
    {
        cursor = p;
        return true;
    }
    if (trailingConst && *p == u';')
    {
        cursor = p + 1;
        return true;
    }
    return false;
}

} // namespace CppParser
