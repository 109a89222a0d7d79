// The parse element: the alternatives of one declaration, tried in a fixed order.
#include "parser/declarations/composite/ParserElement.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/DeclaratorParsers.h"

#include <string_view>

namespace CppParser
{

namespace
{

// Depth of the elements being parsed, one per nested body or member list.
VANTREL_PARSER_FAST_TLS constinit thread_local RecursionLimit ElementDepth(ParserElement::MaxNestingDepth,
                                                                           DeclarationsNestedTooDeeply);

// True when `declspec` matched with the argument "deprecated", which drops the declaration.
bool IsDeprecated(const DeclspecParser& declspec)
{
    return declspec.IsMatch() && declspec.GetValue() == u"deprecated";
}

// True when the text at `c` starts a class, struct, union, enum or interface.
bool StartsCompoundType(const char16_t* c)
{
    return StructKeywordParser::CanStart(c) || ClassKeywordParser::CanStart(c) ||
           UnionKeywordParser::CanStart(c) || EnumKeywordParser::CanStart(c) ||
           InterfaceKeywordParser::CanStart(c);
}

// Steps over a calling-convention keyword at `c` (one or two underscores and the name); true when
// it did.
bool SkipCallingConvention(const char16_t*& c)
{
    if (*c != u'_')
    {
        return false;
    }
    const char16_t* t = c + (c[1] == u'_' ? 2 : 1);
    for (const char16_t* name : {u"stdcall", u"fastcall", u"cdecl", u"clrcall", u"thiscall"})
    {
        if (MatchKeyword(t, name))
        {
            c = t;
            return true;
        }
    }
    return false;
}

// `c` moved past what a function declaration may have before its return type (declspecs, "extern"
// with its linkage literal, "static", the inline spellings, "virtual", "explicit", "friend" and
// calling conventions), or null where a literal after "extern" does not end: the parsers proper
// report that.
const char16_t* SkipFunctionSpecifiers(const char16_t* c)
{
    InlineParser inlineKeyword;
    DeclspecParser declspec;
    for (;;)
    {
        inlineKeyword.ResetMatch();
        declspec.ResetMatch();
        if (MatchKeyword(c, u"extern"))
        {
            StringLiteralParser linkage(u'"');
            try
            {
                linkage.Parse(c);
            }
            catch (const Exception&)
            {
                return nullptr;
            }
        }
        else if (!declspec.Parse(c) && !MatchKeyword(c, u"static") && !inlineKeyword.Parse(c) &&
                 !MatchKeyword(c, u"virtual") && !MatchKeyword(c, u"explicit") &&
                 !MatchKeyword(c, u"friend") && !SkipCallingConvention(c))
        {
            return c;
        }
    }
}

// The end of the brace block at `c` (just after its "}"), found by counting braces outside string
// and character literals, as ScopeParser does; null when the block does not end within `reach`
// code units, of which `read` counts those it took.
const char16_t* BlockEnd(const char16_t* c, std::ptrdiff_t& read, std::ptrdiff_t reach)
{
    unsigned depth = 0;
    for (; read < reach; ++read, ++c)
    {
        switch (*c)
        {
        case 0:
            return nullptr;
        case u'{':
            ++depth;
            break;
        case u'}':
            if (--depth == 0)
            {
                ++read;
                return c + 1;
            }
            break;
        case u'"':
        case u'\'':
        {
            const char16_t quote = *c;
            for (++c, ++read; *c != quote; ++c, ++read)
            {
                if (*c == u'\\')
                {
                    ++c;
                    ++read;
                }
                if (*c == 0 || read >= reach)
                {
                    return nullptr;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return nullptr;
}

// True when neither a function nor a function pointer can match the declaration at `c`: both need
// a "(" after their return type, and none comes before the declaration ends at ";", "{" or "}". A
// body may only belong to a compound return type, after the specifiers a function may have
// (`inline struct S { int a; } *f(void);`); it is stepped over (`typedef struct S { ... } S, *PS;`
// has no "(" after it). Text in which a "(" could hide (a template head or argument list, a
// literal) answers false, and so does a declaration longer than the filter reads: the parsers
// proper then decide, and parse a body once for all of them (KeptChildSlot). Trying the two costs
// much of the parse: each builds its return type.
bool CannotBeFunction(const char16_t* c)
{
    if (*c == u't')
    {
        return false;
    }
    const char16_t* const start = c;
    bool bodySeen = false;
    for (std::ptrdiff_t read = 0; read < LookAheadLimit;)
    {
        switch (*c)
        {
        case 0:
        case u';':
        case u'}':
            return true;
        case u'(':
        case u'<':
        case u'"':
        case u'\'':
            return false;
        case u'{':
        {
            if (bodySeen)
            {
                return true;
            }
            const char16_t* const returnType = SkipFunctionSpecifiers(start);
            if (returnType != nullptr && !StartsCompoundType(returnType))
            {
                return true;
            }
            bodySeen = true;
            c = BlockEnd(c, read, LookAheadLimit);
            if (c == nullptr)
            {
                return false;
            }
            break;
        }
        default:
            ++c;
            ++read;
            break;
        }
    }
    return false;
}

// True when the declaration at `c` may hold a parenthesised pointer or reference declarator: a "("
// followed by optional calling conventions and "*" or "&". A function pointer and a function that
// returns a pointer to an array both need one; without it they are not tried, for the same reason
// as in CannotBeFunction. The body of a compound type the declaration starts with is stepped over.
// The scan keeps count of parentheses, so that a ";" inside a declspec's argument does not end it,
// and answers true where it cannot tell, beyond what it reads among them.
bool MayHoldParenthesisedPointer(const char16_t* c)
{
    if (*c == u't')
    {
        return true;
    }
    bool bodyAllowed = StartsCompoundType(c);
    unsigned depth = 0;
    for (std::ptrdiff_t read = 0; read < LookAheadLimit;)
    {
        switch (*c)
        {
        case 0:
            return false;
        case u';':
        case u'}':
            if (depth == 0)
            {
                return false;
            }
            break;
        case u'{':
            if (depth != 0)
            {
                break;
            }
            if (!bodyAllowed)
            {
                return false;
            }
            bodyAllowed = false;
            c = BlockEnd(c, read, LookAheadLimit);
            if (c == nullptr)
            {
                return true;
            }
            continue;
        case u'<':
        case u'"':
        case u'\'':
            return true;
        case u')':
            if (depth != 0)
            {
                --depth;
            }
            break;
        case u'(':
        {
            // Calling conventions all begin with "_".
            const char16_t* t = c + 1;
            for (SkipWhiteSpace(t); *t == u'_'; SkipWhiteSpace(t))
            {
                while (IsIdentifierCharacter(*t))
                {
                    ++t;
                }
            }
            if (*t == u'*' || *t == u'&')
            {
                return true;
            }
            ++depth;
            break;
        }
        default:
            break;
        }
        ++c;
        ++read;
    }
    return true;
}

// True when the text from `begin` to `end` ends with the word "const" and white space.
bool EndsWithConst(const char16_t* begin, const char16_t* end)
{
    end = TrimmedEnd(begin, end);
    constexpr std::u16string_view word = u"const";
    if (static_cast<std::size_t>(end - begin) < word.size() ||
        std::u16string_view(end - word.size(), word.size()) != word)
    {
        return false;
    }
    return end - word.size() == begin || !IsIdentifierCharacter(*(end - word.size() - 1));
}

// Steps over a declaration of the form `int Value const;` or `int Count { ... }`, which yields
// nothing. It needs a brace block, or "const" right before the ";", where the declaration ends; a
// scan that keeps count of parentheses finds that end, and the parser is made only when one of the
// two stands there (or where a template argument list or a literal hides the end, or the scan does
// not reach it). The parser is local rather than a member: it is large, and nothing of it is read.
bool SkipBracketlessFunction(const char16_t*& c)
{
    if (*c != u't')
    {
        unsigned depth = 0;
        const char16_t* t = c;
        for (std::ptrdiff_t read = 0; read < LookAheadLimit; ++read, ++t)
        {
            if (*t == u'(')
            {
                ++depth;
            }
            else if (*t == u')' && depth != 0)
            {
                --depth;
            }
            else if (*t == u'<' || *t == u'"' || *t == u'\'' || (depth == 0 && *t == u'{'))
            {
                break;
            }
            else if (*t == 0 || (depth == 0 && *t == u'}'))
            {
                return false;
            }
            else if (depth == 0 && *t == u';')
            {
                if (!EndsWithConst(c, t))
                {
                    return false;
                }
                break;
            }
        }
    }
    FunctionDeclarationNoBrackets bracketless;
    return ParseIfStarts(bracketless, c);
}

// Steps over `namespace A = B;`, which yields nothing. The parser is made only where "namespace"
// may stand.
bool SkipNamespaceAlias(const char16_t*& c)
{
    if (!MayStart<NamespaceAliasParser>(c))
    {
        return false;
    }
    NamespaceAliasParser alias;
    return alias.Parse(c);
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

const StringRange& ParserElement::GetDeclaredAlignment() const
{
    if (mVariableType && !mVariableType->GetDeclaredAlignment().IsEmpty())
    {
        return mVariableType->GetDeclaredAlignment();
    }
    return HoldsCompoundType() ? GetCompoundAlignment() : GetLeadingAlignment();
}

const ParserElementList& ParserElement::GetScopeElements() const
{
    return mScope ? mScope->GetElements() : EmptyInstance<ParserElementList>();
}

bool ParserElement::SkipDeclspecRun(const char16_t*& c)
{
    const char16_t* t = c;
    // The declspec is made only where one may stand: most declarations have none.
    while (MayStart<DeclspecParser>(t))
    {
        if (!mDeclspec)
        {
            mDeclspec = MakeChild<DeclspecParser>();
        }
        if (!ParseLeadingDeclspec(*mDeclspec, t))
        {
            break;
        }
        c = t;
        mNoReturn = mNoReturn || mDeclspec->IsNoReturn();
        if (IsDeprecated(*mDeclspec))
        {
            return true;
        }
    }
    return false;
}

bool ParserElement::ParseFirstGroup(const char16_t*& c, bool noFunction)
{
    // Without a "(" before the declaration ends there is no parenthesised pointer either.
    const bool mayHoldPointer = !noFunction && MayHoldParenthesisedPointer(c);
    return ParseFreshChild(mNamespace, c) || SkipNamespaceAlias(c) ||
           (mayHoldPointer && ParseChild(mTemplateSkip, c)) || ParseFreshChild(mUsing, c) ||
           ParseChild(mPragma, c) || ParseChild(mReserveTypeName, c) || ParseFreshChild(mScope, c) ||
           (mayHoldPointer && ParseFreshChild(mFunctionPointer, c));
}

bool ParserElement::ParseFunction(const char16_t*& c)
{
    mFunction = MakeChild<FunctionDeclarationParser>();
    if (IsTypedef() || IsChildMatch(mExtern) || IsConst() || IsStatic())
    {
        mFunction->SetNoConstructorForm();
    }
    if (mFunction->Parse(c))
    {
        return true;
    }
    ReleaseChild(mFunction);
    return false;
}

bool ParserElement::ParseSecondGroup(const char16_t*& c)
{
    return ParseCompoundType(c) || SkipBracketlessFunction(c) || ParseFreshChild(mVariableType, c) ||
           ParseChild(mPragmaPack, c);
}

bool ParserElement::TakesVariableNames() const
{
    return HoldsCompoundType() || mVariableType || mImplicitInt;
}

bool ParserElement::OnParse(const char16_t*& cursor)
{
    const char16_t* const p = cursor;
    RecursionGuard level(ElementDepth, p);
    const KeptParseScope keptParses;
    const char16_t* c = p;
    const auto endAfterDeprecated = [&]()
    {
        cursor = c;
        return true;
    };

    do
    {
        if (SkipDeclspecRun(c))
        {
            return endAfterDeprecated();
        }
    } while (ParseChild(mExtern, c));
    ParseChild(mTypedef, c);
    for (;;)
    {
        if (SkipDeclspecRun(c))
        {
            return endAfterDeprecated();
        }
        // `mutable` changes nothing of a member's type or layout.
        if (!ParseChild(mConst, c) && !ParseChild(mStatic, c) && !ParseChild(mFriend, c) &&
            !MatchKeyword(c, u"mutable"))
        {
            break;
        }
    }

    const bool noFunction = CannotBeFunction(c);
    if (!ParseFirstGroup(c, noFunction))
    {
        if (!noFunction && ParseFunction(c))
        {
            if (IsDeprecated(mFunction->GetDeclspec()))
            {
                ReleaseChild(mFunction);
                return endAfterDeprecated();
            }
        }
        else if (!ParseSecondGroup(c))
        {
            // `typedef *PHSCARDCONTEXT;` of scardssp.h: the loader decides on the language.
            if (!IsTypedef() || *c != u'*')
            {
                throw Exception(UnableToParseLine, p);
            }
            mImplicitInt = true;
        }
    }

    const char16_t* const e = TrimmedEnd(p, c);
    if (TakesVariableNames() && e > p && e[-1] != u';')
    {
        ParseChild(mConst, c);
        ParseFreshChild(mVariableNames, c);
    }
    cursor = c;
    return true;
}

} // namespace CppParser
