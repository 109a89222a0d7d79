// The symbol evaluator of conditions and `#define` values, and the `#define` constant test, which
// settles the plain shapes of a value (a lone number, a value that cannot start an expression)
// without the expression evaluator.
#include "parser/preprocessor/MacroValues.h"

#include "parser/expressions/ExpressionEvaluator.h"

#include <algorithm>
#include <cstddef>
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
        result = !group.empty() && mExpander.Table().Contains(group.GetContents().view()) ? 1 : 0;
        return true;
    }
    // A symbol that expands to nothing else has no value: the evaluator asks for a symbol only
    // when it is no number or character literal, and evaluating the same word alone would fail
    // the same way.
    // Kept between calls, as a name is asked of nearly every macro value. Neither the expansion
    // nor the evaluation below (which has no symbols) comes back here while they are in use.
    thread_local std::u16string expanded;
    thread_local std::u16string message;
    if (expanded.capacity() > KeptTextCapacity)
    {
        std::u16string().swap(expanded);
    }
    expanded.clear();
    if (mExpander.Expand(StringRange(symbol.begin(), symbol.end()), expanded))
    {
        // The evaluator wants trimmed text; `#define G E 1` with an empty E expands to ` 1`.
        General::ConstStringRange text(expanded);
        General::StringParser::SkipWhitespace(text);
        General::StringParser::TrimTrailingWhitespace(text);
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
        if (message.empty())
        {
            result = value;
            return true;
        }
    }
    result = 0;
    return !mStrict;
}

bool IsLoneNumber(StringRange text)
{
    const char16_t* p = text.begin;
    const char16_t* end = text.end;
    if (p != end && (end[-1] == u'L' || end[-1] == u'U'))
    {
        --end;
    }
    const auto isDecimal = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (end - p > 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
    {
        return std::all_of(p + 2, end,
                           [&](char16_t c)
                           { return isDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
    }
    return p != end && std::all_of(p, end, isDecimal);
}

bool IsIntegerConstant(MacroExpander& expander, StringRange value)
{
    if (const int obvious = ObviousConstant(value); obvious >= 0)
    {
        return obvious == 1;
    }
    const DefinedSymbolEvaluator strict(expander, true);
    // Most values that are no constant fail here; a kept message spares building a new one each time.
    thread_local std::u16string message;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(value.begin, value.end),
                                                        message, &strict);
    return message.empty();
}

} // namespace CppPreprocessor2
