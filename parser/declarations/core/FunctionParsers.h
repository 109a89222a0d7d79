// The function declaration parsers: one parameter (or a return type) and a parenthesised parameter
// list; function declarations and definitions with their specifiers, constructors, destructors,
// operator overloads, conversion operators, functions returning function pointers and pure virtual
// methods; function-pointer declarators; and the bracketless form `int Value const;` that is only
// recognised to be stepped over.
//
// A parameter may define a compound type in place, so a parameter owns parsers of the composite
// layer; those classes are only declared here.
#pragma once

#include "parser/declarations/composite/DefinitionContainerBase.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

class ClassParser;
class StructParser;
class UnionParser;
class EnumParser;
class InterfaceParser;
class ScopeParser;
class FunctionPointerParser;

// The message of parameters nested deeper than FunctionParameterParser::MaxNestingDepth.
inline constexpr char16_t ParametersNestedTooDeeply[] = u"Function parameters nested too deeply";

// '...' | function-pointer [ assignment ] | compound-type [ 'const' ] [ declarator ]
//     | type [ declarator ]
// One parameter; in return-parameter mode the return type of a function, read without function
// pointers and without a name.
class FunctionParameterParser final : public PooledParser<FunctionParameterParser>,
                                      public DefinitionContainerBase
{
public:
    // A type, a compound type or "...".
    static bool CanStart(const char16_t* p) { return VariableTypeParser::CanStart(p) || *p == u'.'; }
    // Parameters inside function-pointer parameters (and compound types defined in parameters) may
    // nest this deep; one more level throws ParametersNestedTooDeeply. Return types do not count.
    static constexpr unsigned MaxNestingDepth = 64;

    explicit FunctionParameterParser(bool returnParameter = false);
    ~FunctionParameterParser() override;

    bool IsReturnParameter() const { return mReturnParameter; }
    // True for "...".
    bool IsVariadic() const { return mVariadic; }
    const VariableTypeParser& GetParameterType() const { return GetOrEmpty(mType); }
    // The declarator's name; empty without one.
    const StringRange& GetParameterName() const { return GetOrEmpty(mDeclarator).GetName(); }
    // The text after "=" (or of `name(...)`); empty without one.
    const StringRange& GetParameterDefaultValue() const { return GetOrEmpty(mDeclarator).GetValue(); }
    // The type's const, or a "const" after a compound type defined in the parameter.
    bool IsConst() const { return GetOrEmpty(mType).IsConst() || IsChildMatch(mConst); }
    const VariablePointerOrReferenceParserList& GetPointersAndReferences() const
    {
        return GetOrEmpty(mDeclarator).GetPointersAndReferences();
    }
    const VariablePointerOrReferenceParserList& GetArrayElementPointersAndReferences() const
    {
        return GetOrEmpty(mDeclarator).GetArrayElementPointersAndReferences();
    }
    const SquareBracketParserList& GetArrays() const { return GetOrEmpty(mDeclarator).GetArrays(); }
    // The parameter's function-pointer type; unmatched for other parameters.
    const FunctionPointerParser& GetFunctionPointerParameterType() const;

protected:
    // Re-creates the parser in its mode.
    void OnResetMatch() override;
    // Throws ParametersNestedTooDeeply beyond MaxNestingDepth.
    bool OnParse(const char16_t*& cursor) override;

private:
    // The grammar of OnParse, inside its nesting count.
    bool ParseParameter(const char16_t*& cursor);

    ChildSlot<FunctionPointerParser> mFunctionPointer;
    ChildSlot<VariableTypeParser> mType;
    ChildSlot<VariableNameParser> mDeclarator;
    ChildSlot<ConstParser> mConst;
    bool mVariadic = false;
    bool mReturnParameter;
};

// '(' [ parameter ] { ',' [ parameter ] } ')'
// `()`, `( )` and `(,)` give an empty list; `(void)` one parameter of type "void".
class FunctionParameterParserList final
    : public PooledParser<FunctionParameterParserList, ParserListBase<FunctionParameterParser>>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'('; }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// return-type { calling-convention } '(' { calling-convention } [ qualifiers ] marks
//     [ '(' { calling-convention } marks ] { calling-convention } [ identifier ] [ dimensions ] ')'
//     [ parameters ] [ 'const' ] [ ')' parameters [ 'const' ] ] [ ';' ]
// A declarator of function-pointer type: `void (__stdcall *PFN)(int)`, `int (*handlers[4])(void)`,
// `void (*(*getter)(int))(char)` (a pointer to a function that returns a function pointer). In
// parameter mode the marks may be missing when a name and parameters follow: a parameter of
// function type, `long (cb)(void *pv)`, is adjusted to a pointer to the function. Qualifiers are
// read in parameter mode only: a pointer to a member function, `P (C::*get)() const`, is loaded as
// a function pointer, which a parameter's layout does not notice.
class FunctionPointerParser final : public PooledParser<FunctionPointerParser>
{
public:
    static bool CanStart(const char16_t* p) { return FunctionParameterParser::CanStart(p); }
    explicit FunctionPointerParser(bool parameterMode = false) : mParameterMode(parameterMode) {}
    // The declared name; empty for an abstract declarator.
    const StringRange& GetName() const { return mName.GetMatch(); }
    // The return type, or a shared unmatched return-type parser.
    const FunctionParameterParser& GetReturnType() const;
    // The marks of the pointer itself.
    const VariablePointerOrReferenceParserList& GetFunctionPointersAndReferences() const
    {
        return GetOrEmpty(mPointers);
    }
    // The dimensions of an array of function pointers.
    const SquareBracketParserList& GetArrays() const { return GetOrEmpty(mArrays); }
    const FunctionParameterParserList& GetParameters() const { return GetOrEmpty(mParameters); }
    // The parameters of the returned function when ReturnsFunction().
    const FunctionParameterParserList& GetReturnFunctionParameters() const
    {
        return GetOrEmpty(mReturnFunctionParameters);
    }
    // The last calling-convention keyword read inside the parentheses; None without one.
    CallingConvention GetCallingConvention() const { return mConvention; }
    // True when "const" followed the parameter list.
    bool IsConst() const { return IsChildMatch(mConst); }
    // True when the pointer points to a function that itself returns a function pointer.
    bool ReturnsFunction() const { return mReturnsFunction; }

protected:
    // Re-creates the parser in its mode.
    void OnResetMatch() override;
    bool OnParse(const char16_t*& cursor) override;

private:
    // Reads calling-convention keywords at `p`, keeping the value of the last one.
    void ParseCallingConventions(const char16_t*& p);

    bool mParameterMode;
    bool mReturnsFunction = false;
    CallingConvention mConvention = CallingConventionNone;
    ChildSlot<CallingConventionParser> mCallingConvention;
    SymbolParser mName;
    ChildSlot<FunctionParameterParser> mReturnType;
    ChildSlot<NamespaceResolutionParserList> mMemberOf;
    ChildSlot<VariablePointerOrReferenceParserList> mPointers;
    ChildSlot<SquareBracketParserList> mArrays;
    ChildSlot<FunctionParameterParserList> mParameters;
    ChildSlot<ConstParser> mConst;
    ChildSlot<FunctionParameterParserList> mReturnFunctionParameters;
    ChildSlot<ConstParser> mSecondConst;
};

// [ qualifiers ] 'operator' type [ marks ]
// A conversion operator's name: `operator bool`, `A::operator char*`.
class CastingFunctionDeclarationParser final : public PooledParser<CastingFunctionDeclarationParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return NamespaceResolutionParser::CanStart(p) || OperatorKeywordParser::CanStart(p);
    }
    // The type converted to.
    const VariableTypeParser& GetTargetType() const { return mTargetType; }
    const VariablePointerOrReferenceParserList& GetTargetPointersAndReferences() const
    {
        return mTargetMarks;
    }
    // The qualifiers before "operator".
    const NamespaceResolutionParserList& GetNamespace() const { return mQualifiers; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    VariableTypeParser mTargetType;
    VariablePointerOrReferenceParserList mTargetMarks;
    NamespaceResolutionParserList mQualifiers;
    ConstParser mConst;
};

// 'operator' ( ( 'new' | 'delete' ) { character } | operator-character { operator-character } )
//     followed by '(' (not consumed)
// operator-character: '!' '+' '-' '=' '>' '<' '^' '&' '|' '%' '~' '*' '/' '[' ']'
// The match is the operator name, e.g. `operator +=` or `operator new[]`; `operator()` and
// `operator,` do not match.
class OperatorOverloadFunctionNameParser final : public PooledParser<OperatorOverloadFunctionNameParser>
{
public:
    static bool CanStart(const char16_t* p) { return OperatorKeywordParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// [ template-head ] { declspec | 'extern' | 'static' | inline | 'virtual' | 'explicit' | 'friend' }
//     ( conversion-operator
//     | { calling-convention } [ qualifiers ]
//       ( '~' name | constructor-name | return-type [ '(' [ calling-convention ] [ '*' { '(' } ] ]
//         { declspec | 'static' | inline } { calling-convention | declspec } [ qualifiers ]
//         [ operator-name | calling-convention | identifier ] [ template-arguments ] ) [ ')' ] )
//     parameters [ 'const' ] [ '=' ( '0' | 'default' | 'delete' ) ] [ ')'... parameters ] ...
//     ( ';' | body )
// A function declaration or definition. Qualifiers before a return type are the return type's
// (`N::T N::f();`), those before a constructor or destructor its own. Whatever stands between the
// declarator and the ";" or the body (exception specifications, attributes, constructor
// initialisers) is skipped; the ";" or body must come within LookAheadLimit code units.
class FunctionDeclarationParser final : public PooledParser<FunctionDeclarationParser>
{
public:
    // A return type may be left out, as by a destructor or by `(*signal(int))(int)`.
    static bool CanStart(const char16_t* p)
    {
        return FunctionParameterParser::CanStart(p) || *p == u'~' || *p == u'(';
    }
    FunctionDeclarationParser();
    ~FunctionDeclarationParser() override;

    // Refuses the form without a return type (constructors); set before Parse when the declaration
    // had a "typedef", "extern", "const" or "static" prefix.
    void SetNoConstructorForm() { mNoConstructorForm = true; }

    // The operator name, else the name, else the calling-convention keyword that stood in the
    // name's place; empty when none matched.
    const StringRange& GetFunctionName() const;
    // The qualifiers before the name (of the conversion operator when that matched).
    const NamespaceResolutionParserList& GetNamespace() const;
    // The return type; unmatched for constructors, destructors and conversion operators.
    const FunctionParameterParser& GetReturnType() const { return mReturnType; }
    const FunctionParameterParserList& GetParameters() const { return GetOrEmpty(mParameters); }
    // The parameters of the returned function pointer when ReturnsFunctionPointer().
    const FunctionParameterParserList& GetReturnFunctionParameters() const
    {
        return GetOrEmpty(mReturnFunctionParameters);
    }
    // None until a calling-convention keyword supplied a value.
    CallingConvention GetCallingConvention() const { return mConvention; }
    // True when no return type matched: constructors, destructors and conversion operators.
    bool IsConstructor() const { return mReturnType.GetMatch().IsEmpty(); }
    bool IsDestructor() const { return mDestructor; }
    // True for "= 0".
    bool IsPure() const { return mPure; }
    // True for "= default".
    bool IsDefaulted() const { return mDefaulted; }
    // True for "= delete".
    bool IsDeleted() const { return mDeleted; }
    // True when "const" followed the parameter list.
    bool IsConst() const { return IsChildMatch(mConst); }
    bool IsVirtual() const { return IsChildMatch(mVirtual); }
    // True for an inline specifier and for a function with a body.
    bool IsInline() const;
    bool IsExternC() const { return IsChildMatch(mExtern) && mExtern->IsExternC(); }
    // True for a template head, or for a qualifier with template arguments.
    bool IsTemplated() const;
    // True for the form `( * name ( params ) ) ( params )`.
    bool ReturnsFunctionPointer() const { return mReturnsFunctionPointer; }
    // The last `__declspec(...)` among the specifiers, after the return type included; unmatched
    // without one.
    const DeclspecParser& GetDeclspec() const { return GetOrEmpty(mDeclspec); }
    // True for `_Noreturn`, `__declspec(noreturn)` among the specifiers, or noreturn in what stands
    // between the parameters and the ";" or body (`__attribute__((noreturn))`, a declspec there).
    bool IsNoReturn() const { return mNoReturn; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    // Tries each leading specifier once; true when one matched.
    bool ParseSpecifier(const char16_t*& p);
    // A `__declspec(...)` into the declspec child, noting a noreturn in it; true when one matched.
    bool ParseDeclspecSpecifier(const char16_t*& p);
    // `name ( ... )` followed by ";", "{", ":", "=" or "throw", tried on a copy of `p`; on success
    // `p` stands after the name.
    bool ParseConstructorLookAhead(const char16_t*& p);
    // `N::T N::f();`: the return type read from `qualifiersStart`, the qualifiers that the
    // qualifiers child took, which end at `p`. True with `p` after the return type; false, with the
    // return type fresh and `p` unchanged, when the child took no qualifiers or no type follows
    // them (`::T f();`).
    bool ParseQualifiedReturnType(const char16_t* qualifiersStart, const char16_t*& p);
    // Reads calling-convention keywords at `p`; true when at least one matched.
    bool ParseCallingConventions(const char16_t*& p);
    // Copies the calling-convention child's value when it holds a match.
    void TakeCallingConvention();

    ChildSlot<ConstParser> mConst;
    ChildSlot<ExternParser> mExtern;
    ChildSlot<StaticParser> mStatic;
    ChildSlot<InlineParser> mInline;
    ChildSlot<ExplicitKeywordParser> mExplicit;
    ChildSlot<VirtualParser> mVirtual;
    FunctionParameterParser mReturnType;
    ChildSlot<SymbolParser> mName;
    ChildSlot<CallingConventionParser> mCallingConvention;
    ChildSlot<ScopeParser> mBody;
    ChildSlot<FunctionParameterParserList> mParameters;
    ChildSlot<OperatorOverloadFunctionNameParser> mOperatorName;
    ChildSlot<TemplateDefinitionParser> mTemplateHead;
    ChildSlot<TemplateParametersParser> mTemplateArguments;
    ChildSlot<CastingFunctionDeclarationParser> mConversionOperator;
    ChildSlot<NamespaceResolutionParserList> mQualifiers;
    ChildSlot<FriendKeywordParser> mFriend;
    ChildSlot<DeclspecParser> mDeclspec;
    ChildSlot<CallingConventionParser> mInnerCallingConvention;
    ChildSlot<FunctionParameterParserList> mReturnFunctionParameters;
    bool mPure = false;
    bool mDefaulted = false;
    bool mDeleted = false;
    bool mDestructor = false;
    bool mNoConstructorForm = false;
    bool mReturnsFunctionPointer = false;
    bool mNoReturn = false;
    CallingConvention mConvention = CallingConventionNone;
};

// { 'const' | 'extern' | 'static' | inline | 'virtual' | 'class' | 'union' | 'struct' }
//     type [ marks ] [ qualifiers ] [ identifier ] [ 'const' ] ( brace-block | ';' after 'const' )
// Recognises `int Value const;` and `int Count { ... }` so that they can be stepped over; reports
// nothing.
class FunctionDeclarationNoBrackets final : public PooledParser<FunctionDeclarationNoBrackets>
{
public:
    static bool CanStart(const char16_t* p) { return VariableTypeParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ConstParser mConst;
    ConstParser mTrailingConst;
    ExternParser mExtern;
    StaticParser mStatic;
    InlineParser mInline;
    VirtualParser mVirtual;
    SymbolParser mName;
    VariableTypeParser mReturnType;
    NamespaceResolutionParserList mQualifiers;
    VariablePointerOrReferenceParserList mMarks;
};

} // namespace CppParser
