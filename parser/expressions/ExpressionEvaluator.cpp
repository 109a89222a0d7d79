// The three stages of the expression evaluator: the operator-precedence pass that turns the words
// into postfix order and drops C casts, the stack evaluation of the postfix sequence, and the
// values of numbers and character literals.
#include "parser/expressions/ExpressionEvaluator.h"

#include "parser/expressions/Operators.h"
#include "parser/platform/CharClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace ExpressionEvaluation
{

namespace
{

constexpr std::u16string_view InvalidExpressionFormat = u"Invalid expression format";
constexpr std::u16string_view InvalidOperatorFormat = u"Invalid operator format";
constexpr std::u16string_view InvalidNumberOfValues = u"Invalid number of values";
constexpr std::u16string_view UnrecognisedSymbol = u"Unrecognised symbol : ";

// Room reserved up front, so that the short conditions of headers are converted without regrowing.
constexpr std::size_t TypicalWordCount = 16;

// An entry of the operator stack; `(` is kept with level 0.
struct StackedOperator
{
    ExpressionWord word;
    int level;
    bool isUnary;
};

// Buffers larger than this are released after use instead of being kept for the next call.
constexpr std::size_t KeptBufferCapacity = 1024;

// An empty vector of this thread kept between calls, one per nesting level (a symbol may evaluate
// an expression while another is being evaluated), so evaluations need no allocation of their own.
template <typename T> class NestedBuffer
{
public:
    NestedBuffer()
    {
        State& state = CurrentState();
        if (state.depth == state.buffers.size())
        {
            state.buffers.emplace_back();
        }
        mBuffer = &state.buffers[state.depth++];
        mBuffer->clear();
    }
    NestedBuffer(const NestedBuffer&) = delete;
    NestedBuffer& operator=(const NestedBuffer&) = delete;
    ~NestedBuffer()
    {
        if (mBuffer->capacity() > KeptBufferCapacity)
        {
            std::vector<T>().swap(*mBuffer);
        }
        --CurrentState().depth;
    }

    // The buffer, empty when the lease began.
    std::vector<T>& Get() { return *mBuffer; }

private:
    struct State
    {
        // A deque keeps the buffers in place while deeper levels are added.
        std::deque<std::vector<T>> buffers;
        std::size_t depth = 0;
    };

    static State& CurrentState()
    {
        thread_local State state;
        return state;
    }

    std::vector<T>* mBuffer;
};

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsOctalDigit(char16_t c)
{
    return c >= u'0' && c <= u'7';
}

int HexDigitValue(char16_t c)
{
    if (Platform::IsWideDigit(c))
    {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f')
    {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F')
    {
        return c - u'A' + 10;
    }
    return -1;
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

// `word` without its C integer suffix (`U`, `l`, `UL`, `ull`, ...). The value is evaluated in 32
// bits whatever the suffix says.
std::u16string_view WithoutSuffix(std::u16string_view word)
{
    word.remove_suffix(IntegerSuffixLength(word));
    return word;
}

// 0x1F, 0x1FU: the digits converted as unsigned base 16.
bool ConvertHex(std::u16string_view word, int& value)
{
    const std::u16string_view text = WithoutSuffix(word);
    if (text.size() < 3 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X') ||
        !std::ranges::all_of(text.substr(2), Platform::IsWideXDigit))
    {
        return false;
    }
    value = static_cast<int>(Platform::WideStrToUL(text.data(), text.data() + text.size(), nullptr, 16));
    return true;
}

// 0, 017, 017L: converted as unsigned base 8.
bool ConvertOctal(std::u16string_view word, int& value)
{
    word = WithoutSuffix(word);
    if (word.empty() || word[0] != u'0' || !std::ranges::all_of(word.substr(1), IsOctalDigit))
    {
        return false;
    }
    value = static_cast<int>(Platform::WideStrToUL(word.data(), word.data() + word.size(), nullptr, 8));
    return true;
}

// 12, -12, 12L: converted as signed base 10.
bool ConvertDecimal(std::u16string_view word, int& value)
{
    const std::u16string_view text = WithoutSuffix(word);
    const std::u16string_view digits = !text.empty() && text[0] == u'-' ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, Platform::IsWideDigit))
    {
        return false;
    }
    value = Platform::WideStrToL(text.data(), text.data() + text.size(), nullptr, 10);
    return true;
}

// The value of one escape after its backslash at `p`; advances `p` past it. False for an escape
// that is not known.
bool ConvertEscape(const char16_t*& p, const char16_t* end, bool isUnicode, std::uint32_t& code)
{
    const char16_t c = *p++;
    switch (c)
    {
    case u'"':
        code = 34;
        return true;
    case u'\'':
        code = 39;
        return true;
    case u'\\':
        code = 92;
        return true;
    case u'a':
        code = 7;
        return true;
    case u'b':
        code = 8;
        return true;
    case u'f':
        code = 12;
        return true;
    case u'n':
        code = 10;
        return true;
    case u'r':
        code = 13;
        return true;
    case u't':
        code = 9;
        return true;
    case u'v':
        code = 11;
        return true;
    case u'0':
        code = 0;
        return true;
    case u'x':
    {
        code = 0;
        const int maxDigits = isUnicode ? 4 : 2;
        for (int digits = 0; digits < maxDigits && p != end && HexDigitValue(*p) >= 0; ++digits, ++p)
        {
            code = code * 16 + static_cast<std::uint32_t>(HexDigitValue(*p));
        }
        return true;
    }
    default:
        return false;
    }
}

// [ 'L' ] '\'' up to four characters or escapes '\'': each adds its code to value * 256.
bool ConvertCharacterLiteral(std::u16string_view word, int& value)
{
    const char16_t* p = word.data();
    const char16_t* const end = p + word.size();
    const bool isUnicode = p != end && *p == u'L';
    if (isUnicode)
    {
        ++p;
    }
    if (p == end || *p != u'\'')
    {
        return false;
    }
    ++p;
    std::uint32_t result = 0;
    int count = 0;
    for (;;)
    {
        if (p == end)
        {
            return false;
        }
        if (*p == u'\'')
        {
            ++p;
            break;
        }
        if (count == 4)
        {
            return false;
        }
        std::uint32_t code = *p++;
        if (code == u'\\' && (p == end || !ConvertEscape(p, end, isUnicode, code)))
        {
            return false;
        }
        result = result * 256 + code;
        ++count;
    }
    if (p != end)
    {
        return false;
    }
    value = static_cast<int>(result);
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
            if (!moved && !postfix.empty() && IsCastName(postfix.back().View()) &&
                (symbols == nullptr || !symbols->Evaluate(postfix.back(), ignored)))
            {
                castPending = true;
            }
            operators.pop_back();
            expectOperand = false;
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
        postfix.push_back(operators.back().word);
        operators.pop_back();
    }
    return true;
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

bool ExpressionEvaluator::EvaluateOperand(const ExpressionWord& word, int& value, std::u16string& message,
                                          const SymbolEvaluator* symbols)
{
    const std::u16string_view text = word.View();
    if (ConvertHex(text, value) || ConvertOctal(text, value) || ConvertDecimal(text, value) ||
        ConvertCharacterLiteral(text, value))
    {
        return true;
    }
    if (symbols != nullptr && symbols->Evaluate(word, value))
    {
        return true;
    }
    message.assign(UnrecognisedSymbol).append(text);
    value = 0;
    return false;
}

} // namespace ExpressionEvaluation
