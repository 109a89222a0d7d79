// The three stages of the expression evaluator: the operator-precedence pass that turns the words
// into postfix order and drops C casts, the stack evaluation of the postfix sequence, and the
// values of numbers and character literals.
#include "parser/expressions/ExpressionEvaluator.h"

#include "parser/expressions/CastTypes.h"
#include "parser/expressions/EvaluatorMessages.h"
#include "parser/expressions/Literals.h"
#include "parser/expressions/NestedBuffer.h"
#include "parser/expressions/Operators.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ExpressionEvaluation
{

namespace
{

// The level of `?` and `:` on the operator stack: below every binary operator.
constexpr int ConditionalLevel = 11;

// An entry of the operator stack; `(` is kept with level 0, `?` and `:` with ConditionalLevel
// (a `?` becomes the `:` that completes it).
struct StackedOperator
{
    ExpressionWord word;
    int level;
    bool isUnary;
};

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A letter followed by letters, digits, `_` or `$`: what `(NAME)` needs to be taken for a cast.
bool IsCastName(std::u16string_view word)
{
    return !word.empty() && IsAsciiLetter(word.front()) &&
           std::ranges::all_of(word, General::WordString::IsWordCharacter);
}

// Whether `word` can be a key of the operator evaluators: those are made of operator characters,
// but for the unary `u+` and `u-`. Names and numbers thus skip the table.
bool MayBeEvaluatorKey(std::u16string_view word)
{
    return !word.empty() && (word.front() == u'u' || ExpressionWord::IsOperatorCharacter(word.front()));
}

// The conversion of both evaluations. With `KeepsCasts` (the typed evaluation of C) a cast is kept
// as one unary word and a bracketed name that is no type is an operand; otherwise (the 32-bit
// evaluation and `#if`) casts are dropped. With `HasConditional` (both typed evaluations) `a ? b :
// c` becomes `a b c :`, grouped from the right; the 32-bit evaluation knows no `?:`. A template,
// so that the 32-bit conversion has no test of its own to pass for what it never does.
template <bool KeepsCasts, bool HasConditional>
bool ConvertWords(const General::ConstStringRange& expression, const SymbolEvaluator* symbols,
                  [[maybe_unused]] std::uint8_t pointerBytes, std::vector<ExpressionWord>& postfix)
{
    const auto& levels = BinaryOperatorLevels();
    const auto& unaryOperators = UnaryOperators();
    const auto& evaluators = OperatorEvaluators();
    NestedBuffer<StackedOperator> lease;
    std::vector<StackedOperator>& operators = lease.Get();
    operators.reserve(TypicalWordCount);
    bool expectOperand = true;
    bool castPending = false;

    // The type of a pending cast is the last output word; the cast itself is dropped.
    const auto dropCastType = [&]
    {
        if (castPending)
        {
            postfix.pop_back();
            castPending = false;
        }
    };

    General::ConstStringRange rest = expression;
    while (!rest.empty())
    {
        const ExpressionWord word(rest);
        if (word.empty())
        {
            return false;
        }
        General::StringParser::Next(rest, word, true);
        const std::u16string_view text = word.View();

        if (text == u"(")
        {
            if (!expectOperand && !castPending)
            {
                return false;
            }
            dropCastType();
            if constexpr (KeepsCasts)
            {
                if (const std::optional<CastType> cast = ParseCastType(rest, symbols, pointerBytes))
                {
                    operators.push_back({ExpressionWord(word.begin(), cast->end), 0, true});
                    rest = General::ConstStringRange(cast->end, rest.end());
                    General::StringParser::SkipWhitespace(rest);
                    continue;
                }
            }
            operators.push_back({word, 0, false});
            expectOperand = true;
            continue;
        }
        if (text == u")")
        {
            if (expectOperand)
            {
                return false;
            }
            bool moved = false;
            while (!operators.empty() && operators.back().word.View() != u"(")
            {
                if (operators.back().word.View() == u"?")
                {
                    return false;
                }
                postfix.push_back(operators.back().word);
                operators.pop_back();
                moved = true;
            }
            if (operators.empty())
            {
                return false;
            }
            // (DWORD)-1: a bracketed lone name without a value is a cast.
            int ignored = 0;
            if (!KeepsCasts && !moved && !postfix.empty() && IsCastName(postfix.back().View()) &&
                (symbols == nullptr || !symbols->Evaluate(postfix.back(), ignored)))
            {
                castPending = true;
            }
            operators.pop_back();
            expectOperand = false;
            continue;
        }

        if (ExpressionWord::IsConditionalWord(text))
        {
            if (!HasConditional || expectOperand)
            {
                return false;
            }
            if (text == u"?")
            {
                // Right to left: a `?` or `:` on the stack waits for its own alternatives.
                while (!operators.empty() && operators.back().word.View() != u"(" &&
                       (operators.back().level < ConditionalLevel || operators.back().isUnary))
                {
                    postfix.push_back(operators.back().word);
                    operators.pop_back();
                }
                operators.push_back({word, ConditionalLevel, false});
            }
            else
            {
                // Everything back to the `?` this `:` completes, inner conditionals included.
                while (!operators.empty() && operators.back().word.View() != u"?")
                {
                    if (operators.back().word.View() == u"(")
                    {
                        return false;
                    }
                    postfix.push_back(operators.back().word);
                    operators.pop_back();
                }
                if (operators.empty())
                {
                    return false;
                }
                operators.back().word = word;
            }
            expectOperand = true;
            castPending = false;
            continue;
        }

        // Operators are made of operator characters; names and numbers need no table lookup.
        const bool mayBeOperator = ExpressionWord::IsOperatorCharacter(text.front());
        const auto level = mayBeOperator ? levels.find(text) : levels.end();
        const int wordLevel = level == levels.end() ? -1 : level->second;
        const bool isUnary = mayBeOperator && (castPending || expectOperand) && unaryOperators.contains(text);
        if (wordLevel == -1 && !isUnary)
        {
            if (!expectOperand && !castPending)
            {
                return false;
            }
            dropCastType();
            postfix.push_back(word);
            expectOperand = false;
        }
        else if (expectOperand && !isUnary)
        {
            return false;
        }
        else if (expectOperand || castPending)
        {
            dropCastType();
            std::u16string_view key = text;
            if (text == u"+" || text == u"-")
            {
                key = text == u"+" ? u"u+" : u"u-";
            }
            // The unary keys are held by the evaluators, so the stacked word can point at them.
            const auto evaluator = evaluators.find(key);
            const std::u16string& symbol = evaluator->second->Symbol();
            const ExpressionWord stacked =
                key == text ? word : ExpressionWord(symbol.data(), symbol.data() + symbol.size());
            operators.push_back({stacked, 0, true});
            expectOperand = true;
        }
        else
        {
            while (!operators.empty() && operators.back().word.View() != u"(" &&
                   (operators.back().level <= wordLevel || operators.back().isUnary))
            {
                postfix.push_back(operators.back().word);
                operators.pop_back();
            }
            operators.push_back({word, wordLevel, false});
            expectOperand = true;
        }
    }
    while (!operators.empty())
    {
        if (operators.back().word.View() == u"?")
        {
            return false;
        }
        postfix.push_back(operators.back().word);
        operators.pop_back();
    }
    return true;
}

} // namespace

int ExpressionEvaluator::Evaluate(const General::ConstStringRange& expression, std::u16string& message,
                                  const SymbolEvaluator* symbols)
{
    message.clear();
    NestedBuffer<ExpressionWord> lease;
    std::vector<ExpressionWord>& postfix = lease.Get();
    postfix.reserve(TypicalWordCount);
    if (!ConvertToPostfix(expression, symbols, postfix))
    {
        message = InvalidExpressionFormat;
        return 0;
    }
    return EvaluatePostfix(postfix, message, symbols);
}

bool ExpressionEvaluator::ConvertToPostfix(const General::ConstStringRange& expression,
                                           const SymbolEvaluator* symbols,
                                           std::vector<ExpressionWord>& postfix)
{
    return ConvertWords<false, false>(expression, symbols, 0, postfix);
}

bool ExpressionEvaluator::ConvertToTypedPostfix(const General::ConstStringRange& expression,
                                                const SymbolEvaluator* symbols, const TypedOptions& options,
                                                std::vector<ExpressionWord>& postfix)
{
    return options.preprocessor
               ? ConvertWords<false, true>(expression, symbols, 0, postfix)
               : ConvertWords<true, true>(expression, symbols, options.pointerBytes, postfix);
}

int ExpressionEvaluator::EvaluatePostfix(const std::vector<ExpressionWord>& postfix, std::u16string& message,
                                         const SymbolEvaluator* symbols)
{
    const auto& evaluators = OperatorEvaluators();
    NestedBuffer<int> lease;
    std::vector<int>& values = lease.Get();
    values.reserve(postfix.size());
    for (const ExpressionWord& word : postfix)
    {
        const auto found = values.empty() || !MayBeEvaluatorKey(word.View()) ? evaluators.end()
                                                                             : evaluators.find(word.View());
        if (found == evaluators.end())
        {
            int value = 0;
            if (!EvaluateOperand(word, value, message, symbols))
            {
                return 0;
            }
            values.push_back(value);
            continue;
        }
        const OperatorEvaluator& evaluator = *found->second;
        if (evaluator.IsUnary())
        {
            values.back() = evaluator.Evaluate(values.back(), 0);
            continue;
        }
        if (values.size() < 2)
        {
            message = InvalidOperatorFormat;
            return 0;
        }
        const int right = values.back();
        values.pop_back();
        values.back() = evaluator.Evaluate(values.back(), right);
    }
    if (values.size() != 1)
    {
        message = InvalidNumberOfValues;
        return 0;
    }
    return values.front();
}

} // namespace ExpressionEvaluation
