// The symbol evaluator of conditions and `#define` values, and the `#define` constant test, which
// settles the plain shapes of a value (a lone number, a value that cannot start an expression)
// without the expression evaluator.
//
// A macro name in an expression is worth what the macro's expansion evaluates to alone. Expanding
// it each time costs the whole chain of macros below it (`#define X1 (X0+1)`, `#define X2 (X1+1)`,
// ...), so the value of an object-like macro is kept in its table entry, composed from the kept
// values of the macros its value names, where that gives exactly what the expansion gives:
// - the value holds only numbers, operators, brackets and names of object-like macros whose own
//   expansions are each a lone number or one bracketed group with a value (an atom). Set in place
//   of its name, an atom is read and evaluated as one operand with that value, so the value text
//   evaluated with the kept values of its names is the expansion evaluated alone;
// - nothing else: a name that is no macro, a function-like macro, a name followed by `(` (which
//   the evaluator reads as one word with the group), a literal or other punctuation, a macro that
//   refers back to itself, or an expansion that would go past the expander's limits, is left to
//   the expansion, which raises the limit errors as before.
// MacroTable drops the kept values when a definition one of them used changes.
#include "parser/preprocessor/MacroValues.h"

#include "parser/expressions/ExpressionEvaluator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace CppPreprocessor2
{
namespace
{

using Parsing::StringRange;

constexpr std::u16string_view DefinedText = u"defined";

// Kept texts larger than this are released instead of being reused.
constexpr std::size_t KeptTextCapacity = 4096;

// How the evaluator would decide `value`, where that is plain from the text: a lone number is
// converted before any name is asked for; an empty value has no value; a value that starts with
// `"`, `{` or `}` starts with no expression word. -1 when only the evaluator can tell (names,
// operators, brackets, other literals).
int ObviousConstant(StringRange value)
{
    if (value.Empty() || *value.begin == u'"' || *value.begin == u'{' || *value.begin == u'}')
    {
        return 0;
    }
    return IsLoneNumber(value) ? 1 : -1;
}

bool IsWordCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           c == u'$';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The characters besides blanks and words that a composed value may hold: operators and brackets.
bool IsOperatorOrBracket(char16_t c)
{
    return std::u16string_view(u"()+-*/%<>=!&|^~").find(c) != std::u16string_view::npos;
}

// `text` is one group of round brackets, `(` first and its `)` last.
bool IsOneGroup(StringRange text)
{
    if (text.Empty() || *text.begin != u'(')
    {
        return false;
    }
    std::size_t depth = 0;
    for (const char16_t* p = text.begin; p != text.end; ++p)
    {
        if (*p == u'(')
        {
            ++depth;
        }
        else if (*p == u')' && --depth == 0)
        {
            return p + 1 == text.end;
        }
    }
    return false;
}

std::uint32_t Saturated(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
}

// The kept value of a name, for the evaluation of a value that composes kept values.
class KeptValues : public ExpressionEvaluation::SymbolEvaluator
{
public:
    explicit KeptValues(const MacroTable& table) : mTable(table) {}

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        const MacroTable::ValueLookup found = mTable.FindWithValue(symbol.View());
        if (found.slot == nullptr || found.slot->generation != mTable.ValueGeneration() || !found.slot->known)
        {
            return false;
        }
        result = found.slot->value;
        return true;
    }

private:
    const MacroTable& mTable;
};

// Fills `slot`, the value slot of the object-like macro `macro`, in the table's generation: with
// the exact value when it can be composed (see the head of the file), else marked not exact, so
// that the expansion decides. `nesting` counts the macros whose composition waits for this one.
void Compose(const MacroTable& table, const MacroDefinition& macro, MacroValueSlot& slot,
             std::uint32_t nesting)
{
    const std::uint32_t generation = table.ValueGeneration();
    // Marked before the names are looked at, so that a macro met again on the way (one that
    // refers to itself) is found not exact.
    slot = MacroValueSlot{generation, false, false, false, 0, 0, 0, 0, slot.usedIn};
    if (nesting > MaxMacroExpansionDepth)
    {
        return;
    }
    const StringRange value = macro.value;
    std::uint64_t levels = 1;
    std::uint64_t expansions = 1;
    std::uint64_t length = value.Size();
    const MacroValueSlot* onlyName = nullptr;
    std::size_t words = 0;
    for (const char16_t* p = value.begin; p != value.end;)
    {
        const char16_t c = *p;
        if (General::StringHelpers::IsSpace(c) || IsOperatorOrBracket(c))
        {
            ++p;
            continue;
        }
        if (!IsWordCharacter(c))
        {
            return;
        }
        const char16_t* wordEnd = p;
        while (wordEnd != value.end && IsWordCharacter(*wordEnd))
        {
            ++wordEnd;
        }
        const StringRange word(p, wordEnd);
        p = wordEnd;
        ++words;
        if (IsDigit(c))
        {
            // A number stays a number unless a macro has its name.
            if (!IsLoneNumber(word) || table.Find(word.View()) != nullptr)
            {
                return;
            }
            continue;
        }
        const char16_t* after = Parsing::SkipSpace(wordEnd, value.end);
        if (word.View().starts_with(u"defined") || (after != value.end && *after == u'('))
        {
            return;
        }
        const MacroTable::ValueLookup name = table.FindWithValue(word.View());
        if (name.definition == nullptr || name.definition->IsFunctionLike())
        {
            return;
        }
        if (name.slot->generation != generation)
        {
            Compose(table, *name.definition, *name.slot, nesting + 1);
        }
        if (!name.slot->exact || !name.slot->known || !name.slot->atomic)
        {
            return;
        }
        name.slot->usedIn = generation;
        onlyName = name.slot;
        levels = std::max<std::uint64_t>(levels, std::uint64_t(1) + name.slot->levels);
        expansions += name.slot->expansions;
        length = length - word.Size() + name.slot->length;
    }
    if (levels > MaxMacroExpansionDepth || expansions > MaxMacroExpansions ||
        length > MaxMacroExpansionLength)
    {
        return;
    }
    const KeptValues kept(table);
    thread_local std::u16string message;
    const int result = ExpressionEvaluation::ExpressionEvaluator::Evaluate(
        General::ConstStringRange(value.begin, value.end), message, &kept);
    slot.exact = true;
    slot.known = message.empty();
    slot.value = slot.known ? result : 0;
    // A value that is just the name of an atomic macro (`#define B A`) expands to that macro's atom;
    // `+A` does not, and `(X)+A` reads the `+` as binary.
    slot.atomic =
        IsLoneNumber(value) || IsOneGroup(value) ||
        (words == 1 && onlyName != nullptr && Parsing::WordEnd(value.begin, value.end) == value.end);
    slot.levels = Saturated(levels);
    slot.expansions = Saturated(expansions);
    slot.length = Saturated(length);
}

// The kept value of the macro named `symbol`, composed now when it has none in this generation;
// null when `symbol` is no object-like macro or only expanding it tells its value.
const MacroValueSlot* KeptValue(const MacroTable& table, const General::ConstStringRange& symbol)
{
    const std::u16string_view name = symbol.View();
    if (name.empty() || IsDigit(name.front()) || !std::all_of(name.begin(), name.end(), IsWordCharacter))
    {
        return nullptr;
    }
    const MacroTable::ValueLookup found = table.FindWithValue(name);
    if (found.definition == nullptr || found.definition->IsFunctionLike())
    {
        return nullptr;
    }
    if (found.slot->generation != table.ValueGeneration())
    {
        Compose(table, *found.definition, *found.slot, 0);
    }
    return found.slot->exact ? found.slot : nullptr;
}

// `result` := the value of `expanded`, the expansion of a name or call, evaluated alone without
// symbols; false when it has none.
bool EvaluateAlone(const std::u16string& expanded, int& result)
{
    // The evaluator wants trimmed text; `#define G E 1` with an empty E expands to ` 1`.
    General::ConstStringRange text(expanded);
    General::StringParser::SkipWhitespace(text);
    General::StringParser::TrimTrailingWhitespace(text);
    thread_local std::u16string message;
    message.clear();
    int value = 0;
    // The usual expansion is one number (`0x0601`): its only word needs no expression pass.
    if (IsLoneNumber(StringRange(text.begin(), text.end())))
    {
        ExpressionEvaluation::ExpressionEvaluator::EvaluateOperand(
            ExpressionEvaluation::ExpressionWord(text.begin(), text.end()), value, message, nullptr);
    }
    else
    {
        value = ExpressionEvaluation::ExpressionEvaluator::Evaluate(text, message, nullptr);
    }
    if (!message.empty())
    {
        return false;
    }
    result = value;
    return true;
}

// `value` is one word for the evaluator that is no literal, as a name or a call
// (`__MSABI_LONG(2U)`) is: the evaluator would hand it whole to the symbols.
bool IsOneWord(StringRange value)
{
    const char16_t first = *value.begin;
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') || first == u'_') ||
        (first == u'L' && value.Size() > 1 && value.begin[1] == u'\'') ||
        value.View().starts_with(DefinedText))
    {
        return false;
    }
    return ExpressionEvaluation::ExpressionWord(General::ConstStringRange(value.begin, value.end)).end() ==
           value.end;
}

} // namespace

bool DefinedSymbolEvaluator::Evaluate(const General::ConstStringRange& symbol, int& result) const
{
    const General::ParsedString defined(
        symbol, General::ConstStringRange(DefinedText.data(), DefinedText.data() + DefinedText.size()));
    if (!defined.empty())
    {
        General::ConstStringRange rest(defined.end(), symbol.end());
        General::StringParser::SkipWhitespace(rest);
        const General::BracketedString group(rest, u'(', u')');
        result = !group.empty() && mExpander.Table().Contains(group.GetContents().View()) ? 1 : 0;
        return true;
    }
    if (const MacroValueSlot* kept = KeptValue(mExpander.Table(), symbol))
    {
        result = kept->value;
        return kept->known || !mStrict;
    }
    // A symbol that expands to nothing else has no value: the evaluator asks for a symbol only
    // when it is no number or character literal, and evaluating the same word alone would fail
    // the same way.
    // Kept between calls, as a name is asked of nearly every macro value. Neither the expansion
    // nor the evaluation below (which has no symbols) comes back here while they are in use.
    thread_local std::u16string expanded;
    if (expanded.capacity() > KeptTextCapacity)
    {
        std::u16string().swap(expanded);
    }
    expanded.clear();
    int value = 0;
    if (mExpander.Expand(StringRange(symbol.begin(), symbol.end()), expanded) &&
        EvaluateAlone(expanded, value))
    {
        result = value;
        return true;
    }
    result = 0;
    return !mStrict;
}

bool IsLoneNumber(StringRange text)
{
    const char16_t* p = text.begin;
    const char16_t* end = text.end - ExpressionEvaluation::IntegerSuffixLength(
                                         std::u16string_view(p, static_cast<std::size_t>(text.end - p)));
    const auto isDecimal = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (end - p > 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
    {
        return std::all_of(p + 2, end,
                           [&](char16_t c)
                           { return isDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
    }
    return p != end && std::all_of(p, end, isDecimal);
}

bool IsIntegerConstant(MacroExpander& expander, StringRange value, ValueExpansion* whole)
{
    if (const int obvious = ObviousConstant(value); obvious >= 0)
    {
        return obvious == 1;
    }
    // The commonest values left are one word, which the evaluator would only hand to the strict
    // symbols: a name, or a call (`__MSABI_LONG(2U)`, `_HRESULT_TYPEDEF_(0x80004005L)`), which has no
    // kept value, so the symbols expand it and evaluate the expansion alone.
    const bool oneWord = IsOneWord(value);
    if (oneWord && std::all_of(value.begin, value.end, IsWordCharacter))
    {
        int result = 0;
        return DefinedSymbolEvaluator(expander, true)
            .Evaluate(General::ConstStringRange(value.begin, value.end), result);
    }
    if (oneWord)
    {
        ValueExpansion local;
        ValueExpansion& expansion = whole != nullptr ? *whole : local;
        expansion.text.clear();
        expansion.made = true;
        expansion.changed = expander.Expand(value, expansion.text);
        int result = 0;
        return expansion.changed && EvaluateAlone(expansion.text, result);
    }
    const DefinedSymbolEvaluator strict(expander, true);
    // Most values that are no constant fail here; a kept message spares building a new one each time.
    thread_local std::u16string message;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(value.begin, value.end),
                                                        message, &strict);
    return message.empty();
}

} // namespace CppPreprocessor2
