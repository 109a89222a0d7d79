// The demangler's grammar walked with lengths instead of nodes. Every production below consumes
// exactly what LLVM 14's Microsoft demangler consumes for it and fails wherever the demangler sets
// its error, so that on every name the walk accepts, the demangler takes the same path. Each
// production returns at least the length of the text its node renders to; the fixed words a node
// adds ("class ", "__cdecl", "`vftable'", qualifiers) are bounded by generous constants, and every
// variable part (names, numbers, back-references) is counted. The work is the sum of every text
// the demangler renders: each back-referenceable template name and each local scope as it is
// parsed, then the declaration.
//
// Back-references. Names are remembered in a table of ten per template argument list, the
// demangler skipping a name whose rendered text is already in the table. The walk keeps the same
// table exactly for as long as it can tell the texts apart without rendering them (different
// simple names, differently named templates); from the first name it cannot tell apart on, a
// reference is bounded by the longest of the names remembered since, which is where the
// demangler's entry must come from. Function parameters are remembered without that check and
// are kept exactly.
#include "dllimport/platform/DemangleWork.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace Platform
{
namespace
{

using Length = std::uint64_t;

// Lengths saturate here; any real limit is far below, and the sum of two never overflows.
constexpr Length Saturated = Length(1) << 62;

// Upper bounds on the fixed text the demangler adds for a node.
constexpr Length TagText = 7;               // "struct "
constexpr Length PointerText = 8;           // " *", " (*)", " &&", the "::*" after a class
constexpr Length NumberText = 22;           // "-18446744073709551615" and a separator
constexpr Length VariableText = 32;         // "protected: static ", the blank before the name
constexpr Length OperatorText = 64;         // "operator", "`vector vbase copy constructor iterator'"
constexpr Length SpecialTableText = 16;     // "{for `" "'}"
constexpr Length LocalScopeText = 32;       // "`" "'::`" n "'"
constexpr Length TemplateArgumentText = 80; // "&", "{" offsets "}" of a member pointer argument
constexpr Length DynamicStructorText = 48;  // "`dynamic atexit destructor for '" "''"
constexpr Length EscapedCharacterText = 10; // "\x0010FFFF"
constexpr Length StringLiteralText = 16;    // "L\"" "\"..."
// "__attribute__((__swiftasynccall__)) ", "(void, ...)", " && noexcept"
constexpr Length FunctionTypeText = 80;
// "[thunk]: public: static virtual ", "extern \"C\" ", "`vtordispex{a, b, c, d}' "
constexpr Length FunctionClassText = 160;
// "`RTTI Base Class Descriptor at (a, b, c, d)'", "`local static thread guard'{n}"
constexpr Length SpecialNameText = 160;
// A qualifier set: each word with a blank, and a blank to spare.
constexpr Length ConstText = 6;
constexpr Length VolatileText = 9;
constexpr Length BothText = ConstText + VolatileText + 2;
constexpr Length Ptr64Text = 8;      // " __ptr64"
constexpr Length RestrictText = 11;  // " __restrict"
constexpr Length UnalignedText = 12; // " __unaligned"

constexpr std::size_t BackReferenceSlots = 10;

Length Plus(Length a, Length b)
{
    return std::min(a + b, Saturated);
}

Length Times(Length a, Length factor)
{
    return factor != 0 && a > Saturated / factor ? Saturated : std::min(a * factor, Saturated);
}

// What a name component is, as far as the back-reference table needs to know.
enum class NameKind : unsigned char
{
    Simple,   // a name spelled in the input: `text` is exactly what it renders to
    Template, // a template instance: `text` is its decoration, whose rendering depends on nothing else
    Other,    // anything else: its text is not known
};

struct Name
{
    Length length = 0;
    NameKind kind = NameKind::Other;
    std::string_view text;
    // Of a template named by a simple name: that name, which its rendering starts with.
    std::string_view templateName;
    bool isStructor = false;
    bool isConversion = false;
};

enum class Sameness
{
    Same,
    Different,
    Unknown,
};

bool HasAngleBracket(std::string_view text)
{
    return text.find('<') != std::string_view::npos;
}

// Whether two remembered names render to the same text. A template always renders a '<' after
// its name, so it differs from any simple name without one, and from a template of another name.
Sameness Compare(const Name& a, const Name& b)
{
    if (a.kind == NameKind::Simple && b.kind == NameKind::Simple)
    {
        return a.text == b.text ? Sameness::Same : Sameness::Different;
    }
    if (a.kind == NameKind::Template && b.kind == NameKind::Template)
    {
        if (a.text == b.text)
        {
            return Sameness::Same;
        }
        const bool named = !a.templateName.empty() && !b.templateName.empty() &&
                           !HasAngleBracket(a.templateName) && !HasAngleBracket(b.templateName);
        return named && a.templateName != b.templateName ? Sameness::Different : Sameness::Unknown;
    }
    const Name* simple = a.kind == NameKind::Simple ? &a : b.kind == NameKind::Simple ? &b : nullptr;
    const Name* instance = a.kind == NameKind::Template ? &a : b.kind == NameKind::Template ? &b : nullptr;
    if (simple == nullptr || instance == nullptr)
    {
        return Sameness::Unknown;
    }
    if (!HasAngleBracket(simple->text))
    {
        return Sameness::Different;
    }
    // A template named by a simple name renders as that name, '<', its arguments and '>'.
    const std::string_view named = instance->templateName;
    if (named.empty() || HasAngleBracket(named))
    {
        return Sameness::Unknown;
    }
    const std::string_view text = simple->text;
    const bool couldBeSame = text.size() > named.size() + 1 && text.substr(0, named.size()) == named &&
                             text[named.size()] == '<' && text.back() == '>';
    return couldBeSame ? Sameness::Unknown : Sameness::Different;
}

// The back-reference tables of one template argument list (or of the symbol outside any).
class BackReferences
{
public:
    // The demangler's memorizeString: ignored once ten are kept or when the text is kept already.
    void RememberName(const Name& name)
    {
        if (mExact)
        {
            if (mNameCount == BackReferenceSlots)
            {
                return;
            }
            bool unknown = false;
            for (std::size_t i = 0; i < mNameCount; ++i)
            {
                const Sameness sameness = Compare(mNames[i], name);
                if (sameness == Sameness::Same)
                {
                    return;
                }
                unknown = unknown || sameness == Sameness::Unknown;
            }
            if (!unknown)
            {
                mNames[mNameCount++] = name;
                return;
            }
            mExact = false;
        }
        // The demangler keeps this name or a later one in each slot from mNameCount on: slot
        // mNameCount + m holds the m-th of these names or one after it.
        const std::size_t slots = std::min(mLaterCount + 1, BackReferenceSlots);
        for (std::size_t m = 0; m < slots; ++m)
        {
            mLaterLongest[m] = std::max(mLaterLongest[m], name.length);
        }
        mLaterCount = std::min(mLaterCount + 1, BackReferenceSlots);
    }

    // Whether the demangler's slot `index` is known to be filled or known to be empty.
    bool Knows(std::size_t index) const
    {
        return mExact || index < mNameCount || index >= mNameCount + mLaterCount;
    }

    // The name in slot `index`; false where the demangler finds the slot empty.
    bool ReferencedName(std::size_t index, Name& name) const
    {
        if (index < mNameCount)
        {
            name = mNames[index];
            return true;
        }
        const std::size_t later = index - mNameCount;
        if (mExact || later >= mLaterCount)
        {
            return false;
        }
        name = Name();
        name.length = mLaterLongest[later];
        return true;
    }

    // Parameter types of more than one character, up to ten.
    void RememberParameter(Length length)
    {
        if (mParameterCount < BackReferenceSlots)
        {
            mParameters[mParameterCount++] = length;
        }
    }

    // The parameter in slot `index`; false where the demangler finds the slot empty.
    bool ReferencedParameter(std::size_t index, Length& length) const
    {
        if (index >= mParameterCount)
        {
            return false;
        }
        length = mParameters[index];
        return true;
    }

private:
    std::array<Name, BackReferenceSlots> mNames;
    std::size_t mNameCount = 0;
    bool mExact = true;
    std::array<Length, BackReferenceSlots> mLaterLongest = {};
    std::size_t mLaterCount = 0;
    std::array<Length, BackReferenceSlots> mParameters = {};
    std::size_t mParameterCount = 0;
};

enum class QualifierMode
{
    Drop,   // no qualifiers before the type
    Mangle, // qualifiers before the type
    Result, // qualifiers before the type when a '?' says so
};

// Which names a name leaves in the table: template instances, simple names, or both.
enum NameBackReferences : unsigned
{
    RememberTemplate = 1,
    RememberSimple = 2,
};

struct QualifiedName
{
    Length length = 0;
    Name unqualified;
};

struct Symbol
{
    Length length = 0;
    bool hasName = true;
    bool isVariable = false;
    Name unqualified;
};

struct Type
{
    Length length = 0;
    bool isPointer = false;
    bool hasClassParent = false;
};

struct Function
{
    Length length = 0;
    bool hasReturnType = false;
    Length returnLength = 0;
};

struct Number
{
    std::uint64_t value = 0;
    bool negative = false;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsRebasedHexDigit(char c)
{
    return c >= 'A' && c <= 'P';
}

// The walk. It stops at the first place the name leaves the grammar: the rest of the name is
// dropped, so that every production still running sees an empty name, fails at once and returns;
// every loop checks Stopped(). What the productions return after a stop means nothing.
class Walk
{
public:
    Walk(std::string_view name, Length limit) : mName(name), mRest(name), mLimit(limit)
    {
        mTables.emplace_back();
    }

    DemangleWork Run()
    {
        const Symbol symbol = Parse();
        Spend(symbol.length);
        DemangleWork work;
        work.followed = !mFailed;
        work.exact = mExact;
        work.nameLength = mNameLength;
        work.characters = mOverLimit ? mLimit + 1 : mWork;
        return work;
    }

private:
    bool Stopped() const { return mFailed; }

    // Leaves the grammar; false, for `return Fail()` in a test.
    bool Fail()
    {
        mFailed = true;
        mRest = {};
        return false;
    }

    // `condition`, failing the walk when it does not hold.
    bool Expect(bool condition) { return condition || Fail(); }

    // Past the limit the walk goes on to the end of the name, counting saturated lengths, so that
    // whether it follows the name holds for a name refused as too large too.
    void Spend(Length characters)
    {
        mWork = Plus(mWork, characters);
        mOverLimit = mOverLimit || mWork > mLimit;
    }

    // Input.
    bool Empty() const { return mRest.empty(); }
    bool StartsWith(char c) const { return !mRest.empty() && mRest.front() == c; }
    // The prefixes are a few characters long: compared in place, not through memcmp.
    bool StartsWith(std::string_view prefix) const
    {
        if (mRest.size() < prefix.size())
        {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i)
        {
            if (mRest[i] != prefix[i])
            {
                return false;
            }
        }
        return true;
    }
    bool StartsWithDigit() const { return !mRest.empty() && IsDigit(mRest.front()); }
    bool Consume(char c)
    {
        if (!StartsWith(c))
        {
            return false;
        }
        mRest.remove_prefix(1);
        return true;
    }
    bool Consume(std::string_view prefix)
    {
        if (!StartsWith(prefix))
        {
            return false;
        }
        mRest.remove_prefix(prefix.size());
        return true;
    }
    // The next character, consumed; '\0' (and a failed walk) at the end.
    char Pop()
    {
        if (!Expect(!mRest.empty()))
        {
            return '\0';
        }
        const char c = mRest.front();
        mRest.remove_prefix(1);
        return c;
    }

    BackReferences& Table() { return mTables.back(); }

    // '.' type | '??@' md5 '@' [ '??_R4@' ] | '?' ( special-intrinsic | declarator )
    Symbol Parse()
    {
        ++mSymbolDepth;
        Symbol symbol = ParseSymbol();
        --mSymbolDepth;
        return symbol;
    }

    Symbol ParseSymbol()
    {
        Symbol symbol;
        if (Consume('.'))
        {
            symbol.length = Plus(DemangleType(QualifierMode::Result).length, SpecialNameText);
            symbol.unqualified.length = SpecialNameText;
            Expect(Empty());
            return symbol;
        }
        if (StartsWith("??@"))
        {
            const std::size_t end = mRest.find('@', 3);
            if (!Expect(end != std::string_view::npos))
            {
                return symbol;
            }
            const std::size_t before = mRest.size();
            mRest.remove_prefix(end + 1);
            Consume("??_R4@");
            symbol.length = before - mRest.size();
            symbol.unqualified.length = symbol.length;
            return symbol;
        }
        if (!Expect(Consume('?')))
        {
            return symbol;
        }
        if (SpecialIntrinsic(symbol))
        {
            return symbol;
        }
        return Declarator();
    }

    // '?_7' and the other special names that follow the leading '?'.
    bool SpecialIntrinsic(Symbol& symbol)
    {
        if (!StartsWith("?_"))
        {
            return false;
        }
        if (Consume("?_7") || Consume("?_8"))
        {
            symbol = SpecialTable();
        }
        else if (Consume("?_9"))
        {
            symbol = VcallThunk();
        }
        else if (StartsWith("?_A") || StartsWith("?_P"))
        {
            // typeof and UDT returning names: the demangler reads neither.
            Fail();
        }
        else if (Consume("?_B"))
        {
            symbol = LocalStaticGuard();
        }
        else if (Consume("?_C"))
        {
            symbol = StringLiteral();
        }
        else if (Consume("?_R0"))
        {
            symbol.length = Plus(DemangleType(QualifierMode::Result).length, SpecialNameText);
            symbol.unqualified.length = SpecialNameText;
            Expect(Consume("@8") && Empty());
        }
        else if (Consume("?_R1"))
        {
            Unsigned();
            Signed();
            Unsigned();
            Unsigned();
            symbol = NamedBy(ScopeChain(SpecialName()));
            Consume('8');
        }
        else if (Consume("?_R2") || Consume("?_R3"))
        {
            symbol = NamedBy(ScopeChain(SpecialName()));
            Expect(Consume('8'));
        }
        else if (Consume("?_R4") || Consume("?_S"))
        {
            symbol = SpecialTable();
        }
        else if (Consume("?__E") || Consume("?__F"))
        {
            symbol = InitFiniStub();
        }
        else if (Consume("?__J"))
        {
            symbol = LocalStaticGuard();
        }
        else
        {
            return false;
        }
        return true;
    }

    static Name SpecialName()
    {
        Name name;
        name.length = SpecialNameText;
        return name;
    }

    static Symbol NamedBy(const QualifiedName& name)
    {
        Symbol symbol;
        symbol.length = Plus(name.length, VariableText);
        symbol.unqualified = name.unqualified;
        return symbol;
    }

    // scope-chain ( '6' | '7' ) qualifiers ( '@' | type-name )
    Symbol SpecialTable()
    {
        Symbol symbol = NamedBy(ScopeChain(SpecialName()));
        const char storage = Pop();
        Expect(storage == '6' || storage == '7');
        symbol.length = Plus(symbol.length, Qualifiers() + SpecialTableText);
        if (!Stopped() && !Consume('@'))
        {
            symbol.length = Plus(symbol.length, FullyQualifiedTypeName().length);
        }
        return symbol;
    }

    // scope-chain ( '4IA' | '5' ) [ number ]
    Symbol LocalStaticGuard()
    {
        const Symbol symbol = NamedBy(ScopeChain(SpecialName()));
        Expect(Consume("4IA") || Consume('5'));
        if (!Empty())
        {
            Unsigned();
        }
        return symbol;
    }

    // scope-chain '$B' number 'A' calling-convention
    Symbol VcallThunk()
    {
        Symbol symbol = NamedBy(ScopeChain(SpecialName()));
        Expect(Consume("$B"));
        Unsigned();
        Expect(Consume('A'));
        Pop();
        symbol.length = Plus(symbol.length, FunctionClassText);
        return symbol;
    }

    // [ '?' ] declarator [ '@' [ '@' ] function-encoding ]
    Symbol InitFiniStub()
    {
        const bool isStaticMember = Consume('?');
        const Symbol declared = Declarator();
        Symbol symbol;
        if (Stopped())
        {
            return symbol;
        }
        if (declared.isVariable)
        {
            Expect(Consume('@'));
            Expect(!isStaticMember || Consume('@'));
            symbol.length = Plus(Plus(declared.length, FunctionEncoding().length), DynamicStructorText);
        }
        else
        {
            Expect(!isStaticMember);
            symbol.length = Plus(declared.length, DynamicStructorText);
        }
        // The name is "`dynamic initializer for '" and the whole variable or function name.
        symbol.unqualified.length = Plus(declared.length, DynamicStructorText);
        return symbol;
    }

    // '@_' ( '0' | '1' ) number crc '@' characters '@'
    Symbol StringLiteral()
    {
        Symbol symbol;
        symbol.hasName = false;
        Expect(Consume("@_"));
        const char width = Pop();
        Expect(width == '0' || width == '1');
        const bool wide = width == '1';
        const Number size = DemangleNumber();
        Expect(!size.negative && size.value >= (wide ? 2u : 1u));
        const std::size_t crcEnd = mRest.find('@');
        if (!Expect(crcEnd != std::string_view::npos))
        {
            return symbol;
        }
        mRest.remove_prefix(crcEnd + 1);
        Expect(!Empty());
        Length characters = 0;
        if (wide)
        {
            while (!Stopped() && !Consume('@'))
            {
                Expect(mRest.size() >= 2);
                CharLiteral();
                Expect(!Empty());
                CharLiteral();
                ++characters;
            }
        }
        else
        {
            // The demangler holds at most 128 bytes of a narrow literal.
            constexpr Length maxNarrowBytes = 128;
            while (!Stopped() && !Consume('@'))
            {
                Expect(!Empty() && characters < maxNarrowBytes);
                CharLiteral();
                ++characters;
            }
        }
        symbol.length = Plus(Times(characters, EscapedCharacterText), StringLiteralText);
        // The characters are decoded into a buffer first, then rendered with the symbol.
        Spend(symbol.length);
        return symbol;
    }

    // character | '?' ( '$' hex hex | digit | letter )
    void CharLiteral()
    {
        if (!Consume('?'))
        {
            Pop();
            return;
        }
        if (Consume('$'))
        {
            if (Expect(mRest.size() >= 2 && IsRebasedHexDigit(mRest[0]) && IsRebasedHexDigit(mRest[1])))
            {
                mRest.remove_prefix(2);
            }
            return;
        }
        const char c = Pop();
        Expect(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }

    // qualified-symbol-name ( variable-encoding | function-encoding )
    Symbol Declarator()
    {
        const QualifiedName name = FullyQualifiedSymbolName();
        if (mSymbolDepth == 1 && !Stopped())
        {
            mNameLength = mName.size() - mRest.size();
        }
        Symbol symbol;
        symbol.unqualified = name.unqualified;
        if (!Expect(!Empty()))
        {
            return symbol;
        }
        if (mRest.front() >= '0' && mRest.front() <= '4')
        {
            // A conversion operator names its target type by the return type, which a variable
            // lacks.
            if (!Expect(!name.unqualified.isConversion))
            {
                return symbol;
            }
            mRest.remove_prefix(1);
            symbol.length = Plus(Plus(name.length, VariableEncoding()), VariableText);
            symbol.isVariable = true;
            return symbol;
        }
        const Function function = FunctionEncoding();
        symbol.length = Plus(name.length, function.length);
        if (name.unqualified.isConversion)
        {
            Expect(function.hasReturnType);
            symbol.length = Plus(symbol.length, function.returnLength);
            symbol.unqualified.length = Plus(symbol.unqualified.length, function.returnLength);
        }
        return symbol;
    }

    // type ( pointer-ext-qualifiers qualifiers [ type-name ] | qualifiers )
    Length VariableEncoding()
    {
        const Type type = DemangleType(QualifierMode::Drop);
        Length length = type.length;
        if (type.isPointer)
        {
            // Qualifiers of the pointer, then of what it points to.
            length = Plus(length, PointerExtQualifiers());
            length = Plus(length, Qualifiers());
            if (type.hasClassParent)
            {
                FullyQualifiedTypeName();
            }
        }
        else
        {
            length = Plus(length, Qualifiers());
        }
        return length;
    }

    // [ '$$J0' ] function-class [ adjustments ] [ function-type ]
    Function FunctionEncoding()
    {
        Consume("$$J0");
        Function function;
        function.length = FunctionClassText;
        bool noParameterList = false;
        bool hasThisQualifiers = true;
        switch (Pop())
        {
        case '9':
            noParameterList = true;
            break;
        case 'A':
        case 'B':
        case 'E':
        case 'F':
        case 'I':
        case 'J':
        case 'M':
        case 'N':
        case 'Q':
        case 'R':
        case 'U':
        case 'V':
            break;
        case 'C':
        case 'D':
        case 'K':
        case 'L':
        case 'S':
        case 'T':
        case 'Y':
        case 'Z':
            // Static members and free functions have no 'this' qualifiers.
            hasThisQualifiers = false;
            break;
        case 'G':
        case 'H':
        case 'O':
        case 'P':
        case 'W':
        case 'X':
            Signed();
            break;
        case '$':
        {
            const bool extended = Consume('R');
            const char access = Pop();
            Expect(access >= '0' && access <= '5');
            if (extended)
            {
                Signed();
                Signed();
            }
            Signed();
            Signed();
            break;
        }
        default:
            Fail();
        }
        if (noParameterList || Stopped())
        {
            return function;
        }
        const Function type = FunctionType(hasThisQualifiers);
        function.length = Plus(function.length, type.length);
        function.hasReturnType = type.hasReturnType;
        function.returnLength = type.returnLength;
        return function;
    }

    // [ this-qualifiers ] calling-convention ( '@' | type ) parameters throw-specification
    Function FunctionType(bool hasThisQualifiers)
    {
        Length thisQualifiers = 0;
        if (hasThisQualifiers)
        {
            thisQualifiers = PointerExtQualifiers();
            // " &" or " &&" after the parameters; the text allows for it.
            if (!Consume('G'))
            {
                Consume('H');
            }
            thisQualifiers = Plus(thisQualifiers, Qualifiers());
        }
        // Any character is a calling convention; unknown ones render as nothing.
        Pop();
        Function function;
        if (!Stopped() && !Consume('@'))
        {
            function.hasReturnType = true;
            function.returnLength = DemangleType(QualifierMode::Result).length;
        }
        const Length parameters = ParameterList();
        Expect(Consume("_E") || Consume('Z'));
        function.length = Plus(Plus(function.returnLength, parameters), FunctionTypeText + thisQualifiers);
        return function;
    }

    // 'X' | ( digit | type )+ ( '@' | 'Z' )
    Length ParameterList()
    {
        if (Consume('X'))
        {
            return 0;
        }
        Length length = 0;
        while (!Stopped() && !StartsWith('@') && !StartsWith('Z'))
        {
            if (StartsWithDigit())
            {
                const std::size_t index = static_cast<std::size_t>(mRest.front() - '0');
                mRest.remove_prefix(1);
                Length parameter = 0;
                Expect(Table().ReferencedParameter(index, parameter));
                length = Plus(length, Plus(parameter, 2));
                continue;
            }
            const std::size_t before = mRest.size();
            const Length parameter = DemangleType(QualifierMode::Drop).length;
            // One-letter types are not remembered: referring to them would save nothing.
            if (!Stopped() && before - mRest.size() > 1)
            {
                Table().RememberParameter(parameter);
            }
            length = Plus(length, Plus(parameter, 2));
        }
        Pop();
        return length;
    }

    // [ qualifiers ] ( tag | pointer | array | function | custom | primitive )
    Type DemangleType(QualifierMode mode)
    {
        Type type;
        if (mode == QualifierMode::Mangle || (mode == QualifierMode::Result && Consume('?')))
        {
            type.length = Qualifiers();
        }
        if (!Expect(!Empty()))
        {
            return type;
        }
        Length node = 0;
        const char c = mRest.front();
        if (c == 'T' || c == 'U' || c == 'V' || c == 'W')
        {
            node = ClassType();
        }
        else if (StartsWith("$$Q") || c == 'A' || c == 'P' || c == 'Q' || c == 'R' || c == 'S')
        {
            type.isPointer = true;
            const PointerKind kind = PointerKindAhead();
            if (kind == PointerKind::Member)
            {
                type.hasClassParent = true;
                node = MemberPointerType();
            }
            else if (kind == PointerKind::Plain)
            {
                node = PointerType();
            }
        }
        else if (c == 'Y')
        {
            node = ArrayType();
        }
        else if (Consume("$$A8@@"))
        {
            node = FunctionType(true).length;
        }
        else if (Consume("$$A6"))
        {
            node = FunctionType(false).length;
        }
        else if (c == '?')
        {
            node = CustomType();
        }
        else
        {
            node = PrimitiveType();
        }
        type.length = Plus(type.length, node);
        return type;
    }

    // ( 'T' | 'U' | 'V' | 'W4' ) type-name
    Length ClassType()
    {
        Expect(Pop() != 'W' || Consume('4'));
        return Plus(FullyQualifiedTypeName().length, TagText);
    }

    enum class PointerKind
    {
        Plain,
        Member,
        Invalid,
    };

    // The demangler's isMemberPointer: looks ahead without consuming.
    PointerKind PointerKindAhead()
    {
        std::string_view rest = mRest;
        const char c = rest.front();
        rest.remove_prefix(1);
        if (c == '$' || c == 'A')
        {
            return PointerKind::Plain;
        }
        if (!rest.empty() && IsDigit(rest.front()))
        {
            if (!Expect(rest.front() == '6' || rest.front() == '8'))
            {
                return PointerKind::Invalid;
            }
            return rest.front() == '8' ? PointerKind::Member : PointerKind::Plain;
        }
        for (const char extension : {'E', 'I', 'F'})
        {
            if (!rest.empty() && rest.front() == extension)
            {
                rest.remove_prefix(1);
            }
        }
        if (!rest.empty() && rest.front() >= 'A' && rest.front() <= 'D')
        {
            return PointerKind::Plain;
        }
        if (!rest.empty() && rest.front() >= 'Q' && rest.front() <= 'T')
        {
            return PointerKind::Member;
        }
        Fail();
        return PointerKind::Invalid;
    }

    // pointer-qualifiers ( '6' function-type | pointer-ext-qualifiers type )
    Length PointerType()
    {
        const Length qualifiers = PointerQualifiers();
        if (Consume('6'))
        {
            return Plus(FunctionType(false).length, PointerText + qualifiers);
        }
        const Length extended = PointerExtQualifiers();
        return Plus(DemangleType(QualifierMode::Mangle).length, PointerText + qualifiers + extended);
    }

    // pointer-qualifiers pointer-ext-qualifiers ( '8' type-name function-type | qualifiers type-name type )
    Length MemberPointerType()
    {
        // Two statements: both read the name, in this order.
        Length qualifiers = PointerQualifiers();
        qualifiers = Plus(qualifiers, PointerExtQualifiers());
        if (Consume('8'))
        {
            const Length parent = FullyQualifiedTypeName().length;
            return Plus(Plus(parent, FunctionType(true).length), PointerText + qualifiers);
        }
        const Length pointee = Qualifiers();
        const Length parent = FullyQualifiedTypeName().length;
        return Plus(Plus(parent, DemangleType(QualifierMode::Drop).length),
                    PointerText + qualifiers + pointee);
    }

    // 'Y' rank dimension... [ '$$C' qualifiers ] type
    Length ArrayType()
    {
        mRest.remove_prefix(1);
        const Number rank = DemangleNumber();
        Expect(!rank.negative && rank.value != 0);
        Length length = 0;
        // Every dimension takes at least one character, so the count is bounded by the name.
        for (std::uint64_t i = 0; i < rank.value && !Stopped(); ++i)
        {
            Expect(!DemangleNumber().negative);
            length = Plus(length, NumberText);
        }
        if (Consume("$$C"))
        {
            bool member = false;
            length = Plus(length, Qualifiers(&member));
            Expect(!member);
        }
        return Plus(length, Plus(DemangleType(QualifierMode::Drop).length, PointerText));
    }

    // '?' unqualified-type-name '@'
    Length CustomType()
    {
        mRest.remove_prefix(1);
        const Name name = UnqualifiedTypeName(true);
        Expect(Consume('@'));
        return name.length;
    }

    // '$$T' | one of "XDCEFGHIJKMNO" | '_' one of "NJKWQSU"
    Length PrimitiveType()
    {
        if (Consume("$$T"))
        {
            return 14; // "std::nullptr_t"
        }
        const char c = Pop();
        if (c == '_')
        {
            // bool, __int64, unsigned __int64, wchar_t, char8_t, char16_t, char32_t
            constexpr std::string_view codes = "NJKWQSU";
            constexpr Length texts[] = {4, 7, 16, 7, 7, 8, 8};
            const std::size_t code = codes.find(Pop());
            return Expect(code != std::string_view::npos) ? texts[code] : 0;
        }
        // void, char, signed char, unsigned char, short, unsigned short, int, unsigned int, long,
        // unsigned long, float, double, long double
        constexpr std::string_view codes = "XDCEFGHIJKMNO";
        constexpr Length texts[] = {4, 4, 11, 13, 5, 14, 3, 12, 4, 13, 5, 6, 11};
        const std::size_t code = codes.find(c);
        return Expect(code != std::string_view::npos) ? texts[code] : 0;
    }

    // One of "ABCD" or, for members, "QRST": none, const, volatile, both. Gives the length of
    // their text.
    Length Qualifiers(bool* member = nullptr)
    {
        const char c = Pop();
        const bool isMember = c >= 'Q' && c <= 'T';
        if (!Expect(isMember || (c >= 'A' && c <= 'D')))
        {
            return 0;
        }
        if (member != nullptr)
        {
            *member = isMember;
        }
        constexpr Length texts[] = {0, ConstText, VolatileText, BothText};
        return texts[isMember ? c - 'Q' : c - 'A'];
    }

    // '$$Q' (&&) | 'A' (&) | 'P' (*) | 'Q' (* const) | 'R' (* volatile) | 'S' (* const volatile)
    Length PointerQualifiers()
    {
        if (Consume("$$Q"))
        {
            return 0;
        }
        const char c = Pop();
        return c == 'Q' ? ConstText : c == 'R' ? VolatileText : c == 'S' ? BothText : 0;
    }

    // [ 'E' ] [ 'I' ] [ 'F' ]: __ptr64, __restrict, __unaligned.
    Length PointerExtQualifiers()
    {
        Length length = 0;
        length += Consume('E') ? Ptr64Text : 0;
        length += Consume('I') ? RestrictText : 0;
        length += Consume('F') ? UnalignedText : 0;
        return length;
    }

    // [ '?' ] ( digit | hex-digit* '@' )
    Number DemangleNumber()
    {
        Number number;
        number.negative = Consume('?');
        if (StartsWithDigit())
        {
            number.value = static_cast<std::uint64_t>(mRest.front() - '0') + 1;
            mRest.remove_prefix(1);
            return number;
        }
        for (std::size_t i = 0; i < mRest.size(); ++i)
        {
            const char c = mRest[i];
            if (c == '@')
            {
                mRest.remove_prefix(i + 1);
                return number;
            }
            if (!IsRebasedHexDigit(c))
            {
                break;
            }
            // Wraps like the demangler's.
            number.value = (number.value << 4) + static_cast<std::uint64_t>(c - 'A');
        }
        Fail();
        return number;
    }

    void Unsigned() { Expect(!DemangleNumber().negative); }

    void Signed()
    {
        Expect(DemangleNumber().value <= std::uint64_t(std::numeric_limits<std::int64_t>::max()));
    }

    // unqualified-type-name scope-chain
    QualifiedName FullyQualifiedTypeName() { return ScopeChain(UnqualifiedTypeName(true)); }

    // unqualified-symbol-name scope-chain; a structor renders its class again.
    QualifiedName FullyQualifiedSymbolName()
    {
        const Name unqualified = UnqualifiedSymbolName(RememberSimple);
        std::size_t count = 0;
        Length classLength = 0;
        QualifiedName name = ScopeChain(unqualified, &count, &classLength);
        if (unqualified.isStructor)
        {
            Expect(count >= 2);
            name.length = Plus(name.length, classLength);
            name.unqualified.length = Plus(name.unqualified.length, classLength);
        }
        return name;
    }

    // digit | template-instance | simple-name
    Name UnqualifiedTypeName(bool remember)
    {
        if (StartsWithDigit())
        {
            return BackReferenceName();
        }
        if (StartsWith("?$"))
        {
            return TemplateInstantiationName(RememberTemplate);
        }
        return SimpleName(remember);
    }

    // digit | template-instance | '?' operator-code | simple-name
    Name UnqualifiedSymbolName(unsigned remember)
    {
        if (StartsWithDigit())
        {
            return BackReferenceName();
        }
        if (StartsWith("?$"))
        {
            return TemplateInstantiationName(remember);
        }
        if (StartsWith('?'))
        {
            return FunctionIdentifierCode();
        }
        return SimpleName((remember & RememberSimple) != 0);
    }

    // ( name-scope-piece )* '@'
    QualifiedName ScopeChain(const Name& unqualified, std::size_t* count = nullptr,
                             Length* classLength = nullptr)
    {
        QualifiedName name;
        name.unqualified = unqualified;
        name.length = unqualified.length;
        std::size_t components = 1;
        while (!Stopped() && !Consume('@'))
        {
            Expect(!Empty());
            const Name piece = NameScopePiece();
            if (components == 1 && classLength != nullptr)
            {
                *classLength = piece.length;
            }
            ++components;
            name.length = Plus(name.length, Plus(piece.length, 2));
        }
        if (count != nullptr)
        {
            *count = components;
        }
        return name;
    }

    // digit | template-instance | '?A' anonymous-namespace | local-scope | simple-name
    Name NameScopePiece()
    {
        if (StartsWithDigit())
        {
            return BackReferenceName();
        }
        if (StartsWith("?$"))
        {
            return TemplateInstantiationName(RememberTemplate);
        }
        if (StartsWith("?A"))
        {
            return AnonymousNamespaceName();
        }
        if (StartsWithLocalScopePattern())
        {
            return LocallyScopedNamePiece();
        }
        return SimpleName(true);
    }

    // A remembered name renders as its text: no structor or conversion operator any more.
    Name BackReferenceName()
    {
        const std::size_t index = static_cast<std::size_t>(mRest.front() - '0');
        mRest.remove_prefix(1);
        mExact = mExact && Table().Knows(index);
        Name name;
        Expect(Table().ReferencedName(index, name));
        name.isStructor = false;
        name.isConversion = false;
        return name;
    }

    // '?$' unqualified-symbol-name template-arguments, in argument tables of its own.
    Name TemplateInstantiationName(unsigned remember)
    {
        const std::string_view start = mRest;
        mRest.remove_prefix(2);
        mTables.emplace_back();
        const Name identifier = UnqualifiedSymbolName(RememberSimple);
        const Length arguments = TemplateParameterList();
        mTables.pop_back();
        Name name;
        name.length = Plus(identifier.length, arguments);
        // A structor renders its class and a conversion operator its return type, both from
        // outside the decoration: such an instance is no function of its text.
        const bool selfContained = !identifier.isStructor && !identifier.isConversion;
        name.kind = selfContained ? NameKind::Template : NameKind::Other;
        name.text = start.substr(0, start.size() - mRest.size());
        if (identifier.kind == NameKind::Simple)
        {
            name.templateName = identifier.text;
        }
        name.isStructor = identifier.isStructor;
        name.isConversion = identifier.isConversion;
        if ((remember & RememberTemplate) != 0 && !Stopped())
        {
            Expect(!identifier.isStructor && !identifier.isConversion);
            // Rendered into text to be remembered.
            Spend(name.length);
            Table().RememberName(name);
        }
        return name;
    }

    // ( separator | argument )* '@'
    Length TemplateParameterList()
    {
        Length length = 0;
        while (!Stopped() && !StartsWith('@'))
        {
            if (Consume("$S") || Consume("$$V") || Consume("$$$V") || Consume("$$Z"))
            {
                continue;
            }
            length = Plus(length, Plus(TemplateArgument(), 2));
        }
        Pop();
        // "<" and " >"
        return Plus(length, 3);
    }

    Length TemplateArgument()
    {
        if (Consume("$$Y"))
        {
            return FullyQualifiedTypeName().length;
        }
        if (Consume("$$B"))
        {
            return DemangleType(QualifierMode::Drop).length;
        }
        if (Consume("$$C"))
        {
            return DemangleType(QualifierMode::Mangle).length;
        }
        if (StartsWith("$1") || StartsWith("$H") || StartsWith("$I") || StartsWith("$J"))
        {
            mRest.remove_prefix(1);
            const char inheritance = Pop();
            Length argument = TemplateArgumentText;
            if (StartsWith('?'))
            {
                const Symbol symbol = Parse();
                if (!Expect(symbol.hasName) || Stopped())
                {
                    return 0;
                }
                // The member's own name is rendered and remembered.
                Spend(symbol.unqualified.length);
                Table().RememberName(symbol.unqualified);
                argument = Plus(argument, symbol.length);
            }
            const int offsets = inheritance == 'J' ? 3 : inheritance == 'I' ? 2 : inheritance == 'H' ? 1 : 0;
            for (int i = 0; i < offsets; ++i)
            {
                Signed();
            }
            return argument;
        }
        if (StartsWith("$E?"))
        {
            mRest.remove_prefix(2);
            return Plus(Parse().length, TemplateArgumentText);
        }
        if (StartsWith("$F") || StartsWith("$G"))
        {
            mRest.remove_prefix(1);
            const int offsets = Pop() == 'G' ? 3 : 2;
            for (int i = 0; i < offsets; ++i)
            {
                Signed();
            }
            return TemplateArgumentText;
        }
        if (Consume("$0"))
        {
            DemangleNumber();
            return NumberText;
        }
        return DemangleType(QualifierMode::Drop).length;
    }

    // '?' ( '__' code | '_' code | code ): structors, conversion and other operators.
    Name FunctionIdentifierCode()
    {
        mRest.remove_prefix(1);
        Name name;
        name.length = OperatorText;
        enum class Group
        {
            Basic,
            Under,
            DoubleUnder,
        };
        const Group group = Consume("__") ? Group::DoubleUnder : Consume('_') ? Group::Under : Group::Basic;
        const char code = Pop();
        if (group == Group::Basic && (code == '0' || code == '1'))
        {
            name.isStructor = true;
            return name;
        }
        if (group == Group::Basic && code == 'B')
        {
            name.isConversion = true;
            return name;
        }
        if (group == Group::DoubleUnder && code == 'K')
        {
            // operator "" suffix
            name.length = Plus(SimpleString().size(), OperatorText);
            return name;
        }
        Expect(IsDigit(code) || (code >= 'A' && code <= 'Z'));
        return name;
    }

    // The text up to the next '@', which must not be empty.
    std::string_view SimpleString()
    {
        const std::size_t end = mRest.find('@');
        if (!Expect(end != std::string_view::npos && end != 0))
        {
            return {};
        }
        const std::string_view text = mRest.substr(0, end);
        mRest.remove_prefix(end + 1);
        return text;
    }

    Name SimpleName(bool remember)
    {
        Name name;
        name.text = SimpleString();
        name.length = name.text.size();
        name.kind = NameKind::Simple;
        if (remember && !Stopped())
        {
            Table().RememberName(name);
        }
        return name;
    }

    // '?A' key '@': renders as "`anonymous namespace'", but the key is what is remembered.
    Name AnonymousNamespaceName()
    {
        mRest.remove_prefix(2);
        Name name;
        name.length = SpecialNameText;
        const std::size_t end = mRest.find('@');
        if (!Expect(end != std::string_view::npos))
        {
            return name;
        }
        Name key;
        key.text = mRest.substr(0, end);
        key.length = key.text.size();
        key.kind = NameKind::Simple;
        Table().RememberName(key);
        mRest.remove_prefix(end + 1);
        return name;
    }

    // '?' digit '?' or '?' [B-P] [A-P]* '@?': a numbered scope inside a function.
    bool StartsWithLocalScopePattern() const
    {
        if (!StartsWith('?'))
        {
            return false;
        }
        const std::string_view rest = mRest.substr(1);
        const std::size_t end = rest.find('?');
        if (end == std::string_view::npos || end == 0)
        {
            return false;
        }
        std::string_view candidate = rest.substr(0, end);
        if (candidate.size() == 1)
        {
            return candidate[0] == '@' || IsDigit(candidate[0]);
        }
        if (candidate.back() != '@')
        {
            return false;
        }
        candidate.remove_suffix(1);
        if (candidate[0] < 'B' || candidate[0] > 'P')
        {
            return false;
        }
        return std::all_of(candidate.begin() + 1, candidate.end(), IsRebasedHexDigit);
    }

    // '?' number '?' symbol: the enclosing function, rendered into the name as it is parsed.
    Name LocallyScopedNamePiece()
    {
        mRest.remove_prefix(1);
        DemangleNumber();
        Consume('?');
        Name name;
        name.length = Plus(Parse().length, LocalScopeText);
        if (!Stopped())
        {
            Spend(name.length);
        }
        return name;
    }

    std::string_view mName;
    std::string_view mRest;
    Length mLimit;
    Length mWork = 0;
    bool mFailed = false;
    bool mOverLimit = false;
    bool mExact = true;
    // Symbols being read: the name's own, and those of local scopes and arguments inside it.
    unsigned mSymbolDepth = 0;
    std::size_t mNameLength = 0;
    // The tables of the symbol and of each template argument list being read, innermost last.
    std::vector<BackReferences> mTables;
};

} // namespace

DemangleWork EstimateDemangleWork(std::string_view name, std::uint64_t limit)
{
    return Walk(name, std::min(limit, Saturated - 1)).Run();
}

} // namespace Platform
