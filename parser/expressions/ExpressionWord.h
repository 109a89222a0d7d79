// The words of a constant expression and the callback that gives names their values. A word is a
// number, a character literal, a bracket, an operator or a name (a name followed by a balanced
// `(...)` group takes the group along, so `defined(X)` and `FOO(1, 2)` are single words).
#pragma once

#include "parser/expressions/TypedValue.h"
#include "parser/text/Ranges.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace ExpressionEvaluation
{

// The values of the names in an expression.
class SymbolEvaluator
{
public:
    virtual ~SymbolEvaluator() = default;

    // True with `result` set when `symbol` has a value.
    virtual bool Evaluate(const General::ConstStringRange& symbol, int& result) const = 0;

    // The typed evaluation asks this: true with `result` set when `symbol` has a value. The
    // default gives the value of Evaluate as an int; an enumerator is an int too, `sizeof` would
    // give the target's size_t.
    virtual bool EvaluateTyped(const General::ConstStringRange& symbol, TypedValue& result) const;

    // The typed evaluation asks this of a name in a cast: the type `name` denotes when it is a
    // type, such as a typedef of an integer or pointer type (a pointer's width is taken from the
    // evaluation) or Other for any other type; nullopt when it is no type. The default knows none.
    virtual std::optional<ValueType> TypeOf(const General::ConstStringRange& name) const;
};

// number | character-literal | '(' | ')' | '?' | ':' | operator | name [ '(' ... ')' ]
class ExpressionWord : public General::ConstStringRange
{
public:
    ExpressionWord() = default;
    // The word at the start of `rest`; empty when none can be formed there.
    explicit ExpressionWord(const General::ConstStringRange& rest);
    // A word over text the caller holds, such as an operator key.
    ExpressionWord(const char16_t* begin, const char16_t* end) : ConstStringRange(begin, end) {}

    // True for the characters operators are made of: punctuation but `:`, `_`, `$` and `'`.
    static bool IsOperatorCharacter(char16_t c);

    // True for the two words of the conditional operator, `?` and a lone `:`.
    static bool IsConditionalWord(std::u16string_view word) { return word == u"?" || word == u":"; }
};

// The length of the C integer suffix that `text` ends with: an optional `u` and an optional `l` or
// `ll`, in either order and either case (`U`, `l`, `UL`, `ull`, `LLU`); 0 when it ends with none.
std::size_t IntegerSuffixLength(std::u16string_view text);
// The same for a suffix that `text` begins with.
std::size_t LeadingIntegerSuffixLength(std::u16string_view text);

// The length of the MSVC sized-integer suffix that `text` ends with: `i` or `ui` in either case
// and a width of 8, 16, 32 or 64 (`i64`, `UI32`); 0 when it ends with none. Its width is in
// `width` and whether it is unsigned in `isUnsigned`.
std::size_t SizedIntegerSuffixLength(std::u16string_view text, unsigned& width, bool& isUnsigned);
// The length of such a suffix that `text` begins with; 0 when it begins with none.
std::size_t LeadingSizedIntegerSuffixLength(std::u16string_view text);

} // namespace ExpressionEvaluation
