// The conditional-block handler and the `#if` condition with its `defined NAME` rewriting. A
// condition is evaluated in the typed arithmetic of `#if`: every value is intmax_t or uintmax_t.
#include "parser/preprocessor/Conditionals.h"

#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace CppPreprocessor2
{

namespace
{

using General::StringHelpers::IsSpace;
using Parsing::SkipSpace;
using Parsing::StringRange;

// The kind of a conditional keyword; None for any other word. Runs for every directive row, so it
// tells the keywords apart by length and first letter before comparing any text.
IfKeywordParser::Kind KeywordKind(std::u16string_view word)
{
    using namespace std::string_view_literals;
    if (word.size() < 2 || (word[0] != u'i' && word[0] != u'e'))
    {
        return IfKeywordParser::None;
    }
    const bool startsWithI = word[0] == u'i';
    switch (word.size())
    {
    case 2:
        return word == u"if"sv ? IfKeywordParser::If : IfKeywordParser::None;
    case 4:
        if (word == u"else"sv)
        {
            return IfKeywordParser::Else;
        }
        return word == u"elif"sv ? IfKeywordParser::Elif : IfKeywordParser::None;
    case 5:
        if (startsWithI)
        {
            return word == u"ifdef"sv ? IfKeywordParser::Ifdef : IfKeywordParser::None;
        }
        return word == u"endif"sv ? IfKeywordParser::Endif : IfKeywordParser::None;
    case 6:
        if (startsWithI)
        {
            return word == u"ifndef"sv ? IfKeywordParser::Ifndef : IfKeywordParser::None;
        }
        return word == u"elseif"sv ? IfKeywordParser::Elif : IfKeywordParser::None;
    default:
        return IfKeywordParser::None;
    }
}

StringRange TrimmedTrailing(StringRange r)
{
    r.TrimTrailingWhitespace();
    return r;
}

// Rewrites every `defined NAME` (one space after `defined`, any whitespace after that) into
// `defined(NAME)` in `source`, into `out`. False when a `defined ` has nothing after it: the
// condition is then false. `defined (NAME)` stays as it is; a `defined ` followed by something
// other than a name keeps the `(` alone, which the evaluation then rejects.
bool RewriteDefined(std::u16string_view source, std::u16string& out)
{
    constexpr std::u16string_view definedSpace = u"defined ";
    std::size_t copied = 0;
    std::size_t from = 0;
    for (std::size_t at; (at = source.find(definedSpace, from)) != std::u16string_view::npos;)
    {
        std::size_t p = at + definedSpace.size();
        while (p != source.size() && IsSpace(source[p]))
        {
            ++p;
        }
        if (p == source.size())
        {
            return false;
        }
        if (source[p] == u'(')
        {
            from = p;
            continue;
        }
        out.append(source.substr(copied, p - 1 - copied));
        out += u'(';
        std::size_t nameEnd = p;
        while (nameEnd != source.size() && General::WordString::IsWordCharacter(source[nameEnd]))
        {
            ++nameEnd;
        }
        out.append(source.substr(p, nameEnd - p));
        if (nameEnd != p)
        {
            out += u')';
        }
        copied = from = nameEnd;
    }
    out.append(source.substr(copied));
    return true;
}

// C evaluates `#if` in intmax_t and uintmax_t. No cast can occur there, so the pointer width
// does not matter.
constexpr ExpressionEvaluation::TypedOptions ConditionArithmetic{4, true};

// Kept texts larger than this are released instead of being reused.
constexpr std::size_t KeptTextCapacity = 4096;

// The names of a condition in the typed arithmetic of `#if`: `defined(NAME)` is 1 or 0 as the
// lenient DefinedSymbolEvaluator says, a macro is worth its expansion evaluated alone in that
// arithmetic, and a name without a constant value is 0.
class ConditionSymbols : public ExpressionEvaluation::SymbolEvaluator
{
public:
    explicit ConditionSymbols(MacroExpander& expander) : mExpander(expander), mLenient(expander, false) {}

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        return mLenient.Evaluate(symbol, result);
    }

    bool EvaluateTyped(const General::ConstStringRange& symbol,
                       ExpressionEvaluation::TypedValue& result) const override
    {
        if (symbol.View().starts_with(u"defined"))
        {
            return SymbolEvaluator::EvaluateTyped(symbol, result);
        }
        result = ExpressionEvaluation::TypedValue::Of(0, ExpressionEvaluation::ValueKind::LongLong);
        // Most macros in conditions are a number (`#define _WIN32_WINNT 0x0A00`): their value is
        // read without expanding them.
        const MacroDefinition* macro = mExpander.Table().Find(symbol.View());
        if (macro != nullptr && !macro->IsFunctionLike() && IsLoneNumber(macro->value))
        {
            EvaluateExpansion(General::ConstStringRange(macro->value.begin, macro->value.end), result);
            return true;
        }
        // Kept between calls, as most conditions name a macro. Neither the expansion nor the
        // evaluation below (which has no symbols) comes back here while they are in use.
        thread_local std::u16string expanded;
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
            EvaluateExpansion(text, result);
        }
        return true;
    }

private:
    // `result` := the value of `text` alone when it has one. The usual text is one number
    // (`0x0601`): its only word needs no expression pass.
    static void EvaluateExpansion(const General::ConstStringRange& text,
                                  ExpressionEvaluation::TypedValue& result)
    {
        using ExpressionEvaluation::ExpressionEvaluator;
        thread_local std::u16string message;
        if (IsLoneNumber(StringRange(text.begin(), text.end())))
        {
            ExpressionEvaluation::TypedValue value;
            if (ExpressionEvaluator::EvaluateTypedOperand(
                    ExpressionEvaluation::ExpressionWord(text.begin(), text.end()), value, message, nullptr,
                    ConditionArithmetic))
            {
                result = value;
            }
        }
        else if (const std::optional<ExpressionEvaluation::TypedValue> value =
                     ExpressionEvaluator::EvaluateTyped(text, message, nullptr, ConditionArithmetic))
        {
            result = *value;
        }
    }

    MacroExpander& mExpander;
    DefinedSymbolEvaluator mLenient;
};

// Applies one row to `block`, the block the row belongs to (kind None: an ordinary row).
void Handle(IfBlock& block, IfKeywordParser::Kind kind, IfHandlerLineReader& row, MacroExpander& expander)
{
    if (block.dead)
    {
        row.Clear();
        return;
    }
    switch (kind)
    {
    case IfKeywordParser::If:
        block.active = block.taken = EvaluateIf(expander, TrimmedTrailing(block.expression));
        break;
    case IfKeywordParser::Ifdef:
        block.active = block.taken = expander.Table().Contains(TrimmedTrailing(block.expression).View());
        break;
    case IfKeywordParser::Ifndef:
        block.active = block.taken = !expander.Table().Contains(TrimmedTrailing(block.expression).View());
        break;
    case IfKeywordParser::Else:
        block.active = !block.taken;
        break;
    case IfKeywordParser::Elif:
        if (block.taken)
        {
            block.active = false;
        }
        else
        {
            block.active = block.taken = EvaluateIf(expander, TrimmedTrailing(block.expression));
        }
        break;
    case IfKeywordParser::None:
        if (!block.active)
        {
            row.Clear();
        }
        return;
    case IfKeywordParser::Endif:
        return;
    }
    row.Clear();
}

} // namespace

StringRange IfKeywordParser::Parse(StringRange input)
{
    if (input.Empty() || *input.begin != u'#')
    {
        return input;
    }
    const StringRange rest(SkipSpace(input.begin + 1, input.end), input.end);
    // Every keyword starts with `i` or `e`; `#define` and `#pragma` rows stop here.
    if (rest.Empty() || (*rest.begin != u'i' && *rest.begin != u'e'))
    {
        return input;
    }
    const char16_t* wordEnd = Parsing::WordEnd(rest.begin, rest.end);
    const Kind kind = KeywordKind(StringRange(rest.begin, wordEnd).View());
    if (kind == None)
    {
        return input;
    }
    mKind = kind;
    return StringRange(wordEnd, input.end);
}

void IfKeywordParser::Reset()
{
    mKind = None;
}

StringRange TextFileRowIfHandlerLineReader::GetRange() const
{
    return mRow.range;
}

void TextFileRowIfHandlerLineReader::Clear()
{
    mRow.Clear();
}

std::uint32_t TextFileRowIfHandlerLineReader::GetLineNumber() const
{
    return mRow.lineNumber;
}

bool IsConditionalDirective(StringRange row)
{
    row.begin = SkipSpace(row.begin, row.end);
    IfKeywordParser keyword;
    keyword.Parse(row);
    return keyword.GetKind() != IfKeywordParser::None;
}

bool EvaluateIf(MacroExpander& expander, StringRange expression)
{
    std::u16string condition;
    if (!RewriteDefined(expression.View(), condition))
    {
        return false;
    }
    const ConditionSymbols symbols(expander);
    std::u16string message;
    const std::optional<ExpressionEvaluation::TypedValue> value =
        ExpressionEvaluation::ExpressionEvaluator::EvaluateTyped(General::ConstStringRange(condition),
                                                                 message, &symbols, ConditionArithmetic);
    if (!value)
    {
        throw CppPreprocessor2Exception(u"Error in #if expression - " + message);
    }
    return !value->IsZero();
}

void IfBlockHandler::Process(IfHandlerLineReader& row, MacroExpander& expander)
{
    StringRange range = row.GetRange();
    range.begin = SkipSpace(range.begin, range.end);
    // Only rows that start with `#` can be directives; the innermost block decides every other row,
    // as it is active only when every enclosing one is (only the innermost block changes state
    // while it is open).
    if (range.Empty() || *range.begin != u'#')
    {
        if (!mBlocks.empty())
        {
            Handle(mBlocks.back(), IfKeywordParser::None, row, expander);
        }
        return;
    }
    // What Parsing::TryParse gives, without its token: the rest after the keyword, whitespace
    // skipped.
    IfKeywordParser keyword;
    StringRange rest = keyword.Parse(range);
    rest.begin = SkipSpace(rest.begin, rest.end);
    switch (keyword.GetKind())
    {
    case IfKeywordParser::If:
    case IfKeywordParser::Ifdef:
    case IfKeywordParser::Ifndef:
    {
        const bool enclosingActive = mBlocks.empty() || (!mBlocks.back().dead && mBlocks.back().active);
        mBlocks.push_back(IfBlock{rest, row.GetLineNumber(), !enclosingActive, false, false});
        Handle(mBlocks.back(), keyword.GetKind(), row, expander);
        return;
    }
    case IfKeywordParser::Else:
    case IfKeywordParser::Elif:
        if (mBlocks.empty())
        {
            throw CppPreprocessor2Exception(u"Unmatched #elseif/#else/#elif");
        }
        // An `#elif` is decided by its own condition.
        if (keyword.GetKind() == IfKeywordParser::Elif)
        {
            mBlocks.back().expression = rest;
        }
        Handle(mBlocks.back(), keyword.GetKind(), row, expander);
        return;
    case IfKeywordParser::Endif:
        if (mBlocks.empty())
        {
            throw CppPreprocessor2Exception(u"Unmatched #endif");
        }
        mBlocks.pop_back();
        row.Clear();
        return;
    case IfKeywordParser::None:
        if (!mBlocks.empty())
        {
            Handle(mBlocks.back(), IfKeywordParser::None, row, expander);
        }
        return;
    }
}

} // namespace CppPreprocessor2
