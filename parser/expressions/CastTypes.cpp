// Reading the words of a cast type: specifiers are counted as they come, in any order, and the
// combination is checked at the `)`. A word that can be no part of a type ends the attempt at
// once, so a bracketed expression costs a look at its first word only.
#include "parser/expressions/CastTypes.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace ExpressionEvaluation
{

namespace
{

// The base type a specifier word names.
enum class Base : std::uint8_t
{
    None,
    Char,
    Short,
    Int,
    Int8,
    Int16,
    Int32,
    Int64,
    Bool,
    Void,
    // Set only through Add, once the symbol lookup has given a type; BaseOf never returns it.
    Named,
    Struct,
    Enum,
};

// `signed`, `unsigned` and `long` are absent from the table because Add counts them apart from the
// base. None therefore means "no base word", and Add goes on to try the word as a name.
Base BaseOf(std::u16string_view word)
{
    using enum Base;
    static constexpr std::pair<std::u16string_view, Base> specifiers[] = {
        {u"char", Char},     {u"short", Short},   {u"int", Int},       {u"__int8", Int8},
        {u"__int16", Int16}, {u"__int32", Int32}, {u"__int64", Int64}, {u"_Bool", Bool},
        {u"void", Void},     {u"struct", Struct}, {u"union", Struct},  {u"enum", Enum}};
    for (const auto& [text, base] : specifiers)
    {
        if (word == text)
        {
            return base;
        }
    }
    return None;
}

// Keywords pass this test too, so Add compares a word with the specifiers before it asks here.
bool IsName(std::u16string_view word)
{
    return !word.empty() && !(word.front() >= u'0' && word.front() <= u'9') &&
           std::ranges::all_of(word, General::WordString::IsWordCharacter);
}

// The words of a cast type as they are met.
class TypeWords
{
public:
    TypeWords(const SymbolEvaluator* symbols, std::uint8_t pointerBytes)
        : mSymbols(symbols), mPointerBytes(pointerBytes)
    {
    }

    // Takes one word before the `)`; false when it cannot be part of the type here.
    bool Add(const ExpressionWord& word)
    {
        const std::u16string_view text = word.View();
        if (mExpectTag)
        {
            // The word after `struct`, `union` or `enum` is taken without a symbol lookup, so an
            // unknown tag is accepted. The flag holds for one word only.
            mExpectTag = false;
            return IsName(text);
        }
        // Tested before the pointer check below, so that `int* const` is accepted. A qualifier is
        // not counted as a specifier, so `(const)` alone names no type.
        if (text == u"const" || text == u"volatile")
        {
            return true;
        }
        if (text == u"*")
        {
            ++mPointers;
            // A star needs a specifier before it: `(*p)` fails at its first word and is left to be
            // read as an expression.
            return HasSpecifier();
        }
        // After a star only further stars and qualifiers may follow, so `int* x` ends here.
        if (mPointers > 0)
        {
            return false;
        }
        if (text == u"signed" || text == u"unsigned")
        {
            const bool wasSet = mSigned || mUnsigned;
            (text == u"signed" ? mSigned : mUnsigned) = true;
            return !wasSet;
        }
        if (text == u"long")
        {
            // The limit of two also keeps `mLongs` a valid index into the three-entry kind tables
            // in Type().
            return ++mLongs <= 2;
        }
        const Base base = BaseOf(text);
        if (base != Base::None)
        {
            mExpectTag = base == Base::Struct || base == Base::Enum;
            return SetBase(base);
        }
        // A name counts as a type only while no specifier has been read: in `unsigned T` the `T`
        // is refused. Without symbols no name can be resolved, and only the built-in words and
        // tags remain.
        if (HasSpecifier() || !IsName(text) || mSymbols == nullptr)
        {
            return false;
        }
        mNamed = mSymbols->TypeOf(word);
        return mNamed.has_value() && SetBase(Base::Named);
    }

    // The type the words name, at the `)`.
    std::optional<ValueType> Type() const
    {
        // Refuses a type made of qualifiers alone, and a `struct` or `enum` still waiting for its
        // tag.
        if (!HasSpecifier() || mExpectTag)
        {
            return std::nullopt;
        }
        // One star is enough: what is pointed to and how many stars there are do not change the
        // result.
        if (mPointers > 0)
        {
            return ValueType(ValueKind::Pointer, mPointerBytes);
        }
        const bool sign = mSigned || mUnsigned;
        switch (mBase)
        {
        case Base::Named:
            // `mNamed` holds a value here, since Add sets the base to Named only after a
            // successful lookup. A pointer type is rebuilt so that it gets this parser's pointer
            // size.
            return mNamed->IsPointer() ? ValueType(ValueKind::Pointer, mPointerBytes) : *mNamed;
        case Base::Struct:
            return ValueType(ValueKind::Other);
        case Base::Enum:
            return ValueType(ValueKind::Int);
        case Base::Void:
            return sign || mLongs != 0 ? std::nullopt : std::optional(ValueType(ValueKind::Other));
        case Base::Bool:
            return sign || mLongs != 0 ? std::nullopt : std::optional(ValueType(ValueKind::Bool));
        case Base::Char:
        case Base::Int8:
            if (mLongs != 0)
            {
                return std::nullopt;
            }
            // Plain `char` keeps a kind of its own, while for the other integer types `signed`
            // changes nothing.
            return ValueType(mUnsigned ? ValueKind::UnsignedChar
                             : mSigned ? ValueKind::SignedChar
                                       : ValueKind::Char);
        case Base::Short:
        case Base::Int16:
            return mLongs != 0
                       ? std::nullopt
                       : std::optional(ValueType(mUnsigned ? ValueKind::UnsignedShort : ValueKind::Short));
        case Base::Int32:
            return mLongs != 0
                       ? std::nullopt
                       : std::optional(ValueType(mUnsigned ? ValueKind::UnsignedInt : ValueKind::Int));
        case Base::Int64:
            return mLongs != 0 ? std::nullopt
                               : std::optional(ValueType(mUnsigned ? ValueKind::UnsignedLongLong
                                                                   : ValueKind::LongLong));
        case Base::None:
        case Base::Int:
            // Reached with `int` or with no base word at all, so the sign and the `long`s decide:
            // `unsigned` gives UnsignedInt, and `long int long` has `mLongs` 2 and gives LongLong.
            break;
        }
        static constexpr ValueKind signedKinds[] = {ValueKind::Int, ValueKind::Long, ValueKind::LongLong};
        static constexpr ValueKind unsignedKinds[] = {ValueKind::UnsignedInt, ValueKind::UnsignedLong,
                                                      ValueKind::UnsignedLongLong};
        return ValueType(mUnsigned ? unsignedKinds[mLongs] : signedKinds[mLongs]);
    }

private:
    bool HasSpecifier() const { return mBase != Base::None || mSigned || mUnsigned || mLongs != 0; }

    // Checks base words against each other only. `long short` passes here and is refused in
    // Type(), where the `long`s are known.
    bool SetBase(Base base)
    {
        // `short int` and `int short` are short; `long int` counts its `long`s apart.
        if ((mBase == Base::Short && base == Base::Int) || (mBase == Base::Int && base == Base::Short))
        {
            mBase = Base::Short;
            return true;
        }
        if (mBase != Base::None)
        {
            return false;
        }
        if (base == Base::Named && (mSigned || mUnsigned || mLongs != 0))
        {
            return false;
        }
        mBase = base;
        return true;
    }

    const SymbolEvaluator* mSymbols;
    std::uint8_t mPointerBytes;
    Base mBase = Base::None;
    std::optional<ValueType> mNamed;
    int mLongs = 0;
    int mPointers = 0;
    bool mSigned = false;
    bool mUnsigned = false;
    bool mExpectTag = false;
};

} // namespace

// Works on a copy of `rest`, which starts inside the bracket. With `unsigned long )x` the result
// holds UnsignedLong, the text `unsigned long` and the position of `x`.
std::optional<CastType> ParseCastType(const General::ConstStringRange& rest, const SymbolEvaluator* symbols,
                                      std::uint8_t pointerBytes)
{
    TypeWords words(symbols, pointerBytes);
    General::ConstStringRange r = rest;
    General::StringParser::SkipWhitespace(r);
    const char16_t* const first = r.begin();
    const char16_t* last = first;
    while (!r.empty())
    {
        const ExpressionWord word(r);
        if (word.empty())
        {
            return std::nullopt;
        }
        if (word.View() == u")")
        {
            const std::optional<ValueType> type = words.Type();
            if (!type)
            {
                return std::nullopt;
            }
            return CastType{*type, General::ConstStringRange(first, last), word.end()};
        }
        if (!words.Add(word))
        {
            return std::nullopt;
        }
        // Trails the last accepted word, so white space before the `)` stays out of the type's
        // text.
        last = word.end();
        General::StringParser::Next(r, word, true);
    }
    // The input ended before a `)`, so even a complete type such as `int` is no cast.
    return std::nullopt;
}

} // namespace ExpressionEvaluation
