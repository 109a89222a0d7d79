// The declarator parsers: what follows the type in a declaration. Pointer and reference marks with
// their qualifiers, the name, array dimensions, a bit-field width and an initial value, as in
// `* const p`, `buffer[MAX_PATH]`, `flags : 4`, `x = 10` or `(*rows)[3]`; and the comma-separated
// declarators of one declaration up to its ";".
#pragma once

#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"

namespace CppParser
{

// ( '*' | '&' ) [ 'const' ] [ 'volatile' ] [ '__ptr64' ] [ '__ptr32' ] [ '__restrict' ]
// The match is the mark with its qualifiers, e.g. `* const`; the const, the volatile and the pointer
// sizes are reported.
class VariablePointerOrReferenceParser final : public PooledParser<VariablePointerOrReferenceParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'*' || *p == u'&'; }
    // True when the mark is "*".
    bool IsPointer() const { return !GetMatch().IsEmpty() && *GetMatch().begin() == u'*'; }
    // True when the mark is "&".
    bool IsReference() const { return !GetMatch().IsEmpty() && *GetMatch().begin() == u'&'; }
    // True when "const" followed the mark.
    bool IsConst() const { return mConst.IsMatch(); }
    // True when "volatile" followed the mark.
    bool IsVolatile() const { return mVolatile; }
    // True when "__ptr64" followed the mark.
    bool IsPtr64() const { return mPtr64; }
    // True when "__ptr32" followed the mark.
    bool IsPtr32() const { return mPtr32; }
    // Reads a "const" at `p` after the pointer size of a matched mark without one, which the mark's
    // fixed order leaves unread (`* __ptr64 const`); true when it did.
    bool ParseConstAfterPointerSize(const char16_t*& p);

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ConstParser mConst;
    bool mVolatile = false;
    bool mPtr64 = false;
    bool mPtr32 = false;
};

// mark [ 'const' ] { mark [ 'const' ] }
// The marks in source order, outermost first; `&&` gives two references. A "const" after a mark's
// pointer size belongs to that mark.
class VariablePointerOrReferenceParserList final
    : public PooledParser<VariablePointerOrReferenceParserList,
                          ParserListBase<VariablePointerOrReferenceParser>>
{
public:
    static bool CanStart(const char16_t* p) { return VariablePointerOrReferenceParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

// '=' ( brace-block | string-literal | character-literal | { round-group | character } )
// The value runs to the next ",", ";", ")" or "}" outside parentheses; after a brace block or a
// literal it ends right there.
class VariableAssignmentParser final : public PooledParser<VariableAssignmentParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'='; }
    // The text after "=" without surrounding white space; may be empty (`x = ;`).
    const StringRange& GetValue() const { return mValue; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    StringRange mValue;
};

// ':' number { round-group | character }
// A bit-field width that starts with a number, up to the next ",", ";", "}", "=" or ")":
// `: 4`, `: 64 - 8`. A width given by a name does not match.
class StructAlignmentParser final : public PooledParser<StructAlignmentParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u':'; }
    // The width as written, an expression for the loader to evaluate.
    const StringRange& GetWidth() const { return mWidthText; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    NumberParser mWidth;
    StringRange mWidthText;
};

// [ qualifiers ] [ marks ] [ qualifiers ] [ marks ]
//     ( '(' [ marks ] [ identifier ] ')' dimensions | '(' identifier ')' [ assignment ]
//     | [ identifier [ round-group ] ] [ dimensions ] [ bit-field ] [ assignment ] )
// One declarator. In return-value mode (after a function's return type) no qualifiers and no name
// are read. The marks of an array declarator belong to its elements: `char *names[8]` has no
// marks of its own and one array element mark; `int *(*table)[4]` has the inner mark as its own
// and the outer one as the array element mark.
class VariableNameParser final : public PooledParser<VariableNameParser>
{
public:
    static bool CanStart(const char16_t* p)
    {
        return CanStartName(*p) || *p == u'*' || *p == u'&' || *p == u'(' || *p == u'[' || *p == u'=';
    }
    explicit VariableNameParser(bool returnValueMode = false) : mReturnValueMode(returnValueMode) {}

    // The declared name; empty when there is none.
    const StringRange& GetName() const { return mName.GetMatch(); }
    const VariablePointerOrReferenceParserList& GetPointersAndReferences() const
    {
        return GetOrEmpty(mPointers);
    }
    const VariablePointerOrReferenceParserList& GetArrayElementPointersAndReferences() const
    {
        return GetOrEmpty(mArrayElementPointers);
    }
    // The dimensions in source order.
    const SquareBracketParserList& GetArrays() const { return GetOrEmpty(mArrays); }
    // The bit-field width as written; empty when there is none.
    const StringRange& GetStructAlignment() const { return GetOrEmpty(mBitFieldWidth).GetWidth(); }
    // The initial value: the text after "=", else the text of `x(...)`, else empty.
    const StringRange& GetValue() const;

protected:
    // Re-creates the parser in its mode.
    void OnResetMatch() override;
    bool OnParse(const char16_t*& cursor) override;

private:
    // The forms `( marks name ) dimensions` and `( name )`, at the "(" at `p`.
    bool ParseParenthesisedForm(const char16_t*& p);

    bool mReturnValueMode;
    ChildSlot<VariablePointerOrReferenceParserList> mPointers;
    ChildSlot<VariablePointerOrReferenceParserList> mArrayElementPointers;
    // Embedded, not pooled: nearly every declarator has a name, and a declaration of ten million
    // declarators holds them all until it is loaded.
    SymbolParser mName;
    ChildSlot<VariableAssignmentParser> mAssignment;
    ChildSlot<RoundBracketParser> mConstructorArguments;
    ChildSlot<SquareBracketParserList> mArrays;
    ChildSlot<StructAlignmentParser> mBitFieldWidth;
    ChildSlot<NamespaceResolutionParserList> mLeadingQualifiers;
    ChildSlot<NamespaceResolutionParserList> mInnerQualifiers;
};

// declarator { ',' declarator } [ ';' ]
// The declarators of one declaration; consumes the terminating ";" when it is there. One declarator
// that does not parse fails the whole list.
class VariableNameParserList final
    : public PooledParser<VariableNameParserList, ParserListBase<VariableNameParser>>
{
public:
    static bool CanStart(const char16_t* p) { return VariableNameParser::CanStart(p); }

protected:
    bool OnParse(const char16_t*& cursor) override;
};

} // namespace CppParser
