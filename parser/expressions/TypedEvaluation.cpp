// The typed evaluation: the postfix words of the shared conversion evaluated on a stack of typed
// values. Operators are found in the same table as for the 32-bit evaluation and computed by their
// kind; a cast word converts the value below it, and a `:` word picks one of the two values below
// it by the third. A fault stays with its value until the end, so that `&&`, `||` and `?:` can
// drop one of an operand C does not evaluate.
#include "parser/expressions/CastTypes.h"
#include "parser/expressions/EvaluatorMessages.h"
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/expressions/Literals.h"
#include "parser/expressions/NestedBuffer.h"
#include "parser/expressions/Operators.h"
#include "parser/expressions/TypedArithmetic.h"

#include <string_view>

namespace ExpressionEvaluation
{

namespace
{

// Whether `word` can be a key of the operator evaluators (see the 32-bit evaluation).
bool MayBeEvaluatorKey(std::u16string_view word)
{
    return !word.empty() && (word.front() == u'u' || ExpressionWord::IsOperatorCharacter(word.front()));
}

// A cast kept by the conversion: its brackets and what is between them.
bool IsCastWord(std::u16string_view word)
{
    return word.size() > 1 && word.front() == u'(' && word.back() == u')';
}

std::u16string_view FaultMessage(ValueFault fault)
{
    switch (fault)
    {
    case ValueFault::Overflow:
        return IntegerOverflow;
    case ValueFault::DivisionByZero:
        return DivisionByZero;
    case ValueFault::ShiftCount:
        return ShiftCountOutOfRange;
    default:
        return NotAnInteger;
    }
}

// In `#if` every value is long long or unsigned long long.
TypedValue Widened(const TypedValue& value, const TypedOptions& options)
{
    return options.preprocessor ? ConvertTo(value, WidestOf(Promoted(value.type))) : value;
}

} // namespace

std::optional<TypedValue> ExpressionEvaluator::EvaluateTyped(const General::ConstStringRange& expression,
                                                             std::u16string& message,
                                                             const SymbolEvaluator* symbols,
                                                             const TypedOptions& options)
{
    message.clear();
    NestedBuffer<ExpressionWord> lease;
    std::vector<ExpressionWord>& postfix = lease.Get();
    postfix.reserve(TypicalWordCount);
    if (!ConvertToTypedPostfix(expression, symbols, options, postfix))
    {
        message = InvalidExpressionFormat;
        return std::nullopt;
    }
    return EvaluateTypedPostfix(postfix, message, symbols, options);
}

std::optional<TypedValue>
ExpressionEvaluator::EvaluateTypedPostfix(const std::vector<ExpressionWord>& postfix, std::u16string& message,
                                          const SymbolEvaluator* symbols, const TypedOptions& options)
{
    const auto& evaluators = OperatorEvaluators();
    NestedBuffer<TypedValue> lease;
    std::vector<TypedValue>& values = lease.Get();
    values.reserve(postfix.size());
    for (const ExpressionWord& word : postfix)
    {
        const std::u16string_view text = word.View();
        if (!values.empty() && IsCastWord(text))
        {
            const std::optional<CastType> cast = ParseCastType(
                General::ConstStringRange(word.begin() + 1, word.end()), symbols, options.pointerBytes);
            if (cast)
            {
                values.back() = ConvertTo(values.back(), cast->type);
                values.back().castType = cast->text.View();
                continue;
            }
        }
        if (text == u":")
        {
            if (values.size() < 3)
            {
                message = InvalidOperatorFormat;
                return std::nullopt;
            }
            const TypedValue whenFalse = values.back();
            values.pop_back();
            const TypedValue whenTrue = values.back();
            values.pop_back();
            values.back() = Widened(ApplyConditional(values.back(), whenTrue, whenFalse), options);
            continue;
        }
        const auto found =
            values.empty() || !MayBeEvaluatorKey(text) ? evaluators.end() : evaluators.find(text);
        if (found == evaluators.end())
        {
            TypedValue value;
            if (!EvaluateTypedOperand(word, value, message, symbols, options))
            {
                return std::nullopt;
            }
            values.push_back(value);
            continue;
        }
        const OperatorEvaluator& evaluator = *found->second;
        if (evaluator.IsUnary())
        {
            values.back() =
                Widened(ApplyUnary(evaluator.Kind(), values.back(), options.preprocessor), options);
            continue;
        }
        if (values.size() < 2)
        {
            message = InvalidOperatorFormat;
            return std::nullopt;
        }
        const TypedValue right = values.back();
        values.pop_back();
        values.back() =
            Widened(ApplyBinary(evaluator.Kind(), values.back(), right, options.preprocessor), options);
    }
    if (values.size() != 1)
    {
        message = InvalidNumberOfValues;
        return std::nullopt;
    }
    if (!values.front().HasValue())
    {
        message = FaultMessage(values.front().fault);
        return std::nullopt;
    }
    return values.front();
}

} // namespace ExpressionEvaluation
