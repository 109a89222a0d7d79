// The parse element: the parse result of one declaration of the preprocessed text. It recognises a
// variable or typedef, a function, a function pointer, a class, struct, interface, union or enum
// (with the names declared after it), a namespace, a using declaration, a pragma pack line, a brace
// block, or one of the constructs recognised only to be skipped. At most one kind matches per
// element; the loader reads the result through the accessors.
#pragma once

#include "parser/declarations/composite/DefinitionContainerBase.h"
#include "parser/declarations/composite/PragmaParsers.h"
#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

class ClassParser;
class StructParser;
class UnionParser;
class EnumParser;
class InterfaceParser;
class NamespaceParser;
class UsingParser;
class ReallyStupidTemplateParser;
class VariableTypeParser;
class VariableNameParserList;
class FunctionDeclarationParser;
class FunctionPointerParser;

// The message of a declaration that no alternative accepts.
inline constexpr char16_t UnableToParseLine[] = u"Unable to parse line";
// The message of declarations nested deeper than ParserElement::MaxNestingDepth.
inline constexpr char16_t DeclarationsNestedTooDeeply[] = u"Declarations nested too deeply";

// { declspec | extern } [ 'typedef' ] { declspec | 'const' | 'static' | 'friend' | 'mutable' }
//   ( namespace | array-returning-function | using | '__pragma' | reserved | '{' elements '}'
//   | function-pointer | function | class | interface | struct | enum | union
//   | bracketless-function | type | pragma-pack ) [ 'const' ] [ declarators ]
class ParserElement final : public PooledParser<ParserElement>, public DefinitionContainerBase
{
public:
    // Elements may nest (bodies in bodies, classes in classes) this deep; one more level throws
    // DeclarationsNestedTooDeeply.
    static constexpr unsigned MaxNestingDepth = 256;

    ParserElement();
    ~ParserElement() override;

    bool IsTypedef() const { return IsChildMatch(mTypedef); }
    // True for a typedef without a type whose declarators start with a mark, `typedef *PX;`: C's
    // implicit int, which C++ does not have.
    bool IsImplicitInt() const { return mImplicitInt; }
    // True when "extern" matched followed by the "C" linkage literal.
    bool IsExternC() const { return IsChildMatch(mExtern) && mExtern->IsExternC(); }
    // True when "const" came among the leading qualifiers or right after the type.
    bool IsConst() const { return IsChildMatch(mConst); }
    // True when "static" came among the leading qualifiers.
    bool IsStatic() const { return IsChildMatch(mStatic); }
    // True when a leading `__declspec(noreturn)` came before the declaration (`DECLSPEC_NORETURN`).
    bool IsNoReturn() const { return mNoReturn; }
    // The N of the last `__declspec(align(N))` written before the declarators: among the declspecs of
    // the type specifier, else of the compound type's head, else among the leading ones; empty
    // without one.
    const StringRange& GetDeclaredAlignment() const;
    const VariableTypeParser& GetVariableType() const;
    const VariableNameParserList& GetVariableNames() const;
    const FunctionDeclarationParser& GetFunction() const;
    const FunctionPointerParser& GetFunctionPointer() const;
    const NamespaceParser& GetNamespace() const;
    const UsingParser& GetUsing() const;
    const PragmaPackParser& GetPragmaPack() const;
    // The declarations of a brace block element; the shared empty list for any other kind.
    const ParserElementList& GetScopeElements() const;

protected:
    // Throws UnableToParseLine at the start of the declaration when no alternative accepts it, and
    // DeclarationsNestedTooDeeply beyond MaxNestingDepth; lets the children's exceptions through.
    bool OnParse(const char16_t*& cursor) override;

private:
    // Consumes every "__declspec(...)" at `c`, keeping the alignment they declare; true when one of
    // them was "deprecated", which ends the element right after it.
    bool SkipDeclspecRun(const char16_t*& c);
    // The alternatives of the first group, in order; true when one matched. `noFunction` leaves out
    // the function pointer and the array-returning function, for a declaration that has no "(" for
    // them; otherwise they are tried only where a parenthesised pointer may stand. Here
    // and in the second group every alternative is tried only where it can start (CanStart).
    bool ParseFirstGroup(const char16_t*& c, bool noFunction);
    // A fresh function declaration, without the constructor form after a "typedef", "extern",
    // "const" or "static"; true when it matched.
    bool ParseFunction(const char16_t*& c);
    // The alternatives of the second group, in order; true when one matched.
    bool ParseSecondGroup(const char16_t*& c);
    // True when the element holds a kind that may be followed by names.
    bool TakesVariableNames() const;

    ChildSlot<DeclspecParser> mDeclspec;
    ChildSlot<VariableTypeParser> mVariableType;
    ChildSlot<FunctionDeclarationParser> mFunction;
    ChildSlot<VariableNameParserList> mVariableNames;
    ChildSlot<ConstParser> mConst;
    ChildSlot<ExternParser> mExtern;
    ChildSlot<StaticParser> mStatic;
    ChildSlot<TypedefKeywordParser> mTypedef;
    ChildSlot<ScopeDeepParser> mScope;
    ChildSlot<FunctionPointerParser> mFunctionPointer;
    ChildSlot<NamespaceParser> mNamespace;
    ChildSlot<UsingParser> mUsing;
    ChildSlot<ReallyStupidTemplateParser> mTemplateSkip;
    ChildSlot<ReserveTypeNameParser> mReserveTypeName;
    ChildSlot<PragmaParser> mPragma;
    ChildSlot<FriendKeywordParser> mFriend;
    ChildSlot<PragmaPackParser> mPragmaPack;
    bool mImplicitInt = false;
    bool mNoReturn = false;
};

} // namespace CppParser
