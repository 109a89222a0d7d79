// The constant evaluator of declarations, its symbol evaluator with `sizeof` and the cast remover.
#include "parser/constants/ConstantEvaluator.h"

#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/model/Members.h"
#include "parser/model/TypeBuilder.h"
#include "parser/platform/CharClass.h"
#include "parser/text/Scanners.h"
#include "vantrel/parser/Layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace Vantrel::Parser
{

namespace
{

// Words that may stand around the type word of `sizeof(...)` without changing its size. The tag
// keywords are there for `sizeof(struct tagPOINT)`, which array dimensions of real headers write.
constexpr std::array<std::u16string_view, 6> IgnoredSizeOfWords{
    u"const", u"volatile", u"struct", u"union", u"class", u"enum",
};

using Parsing::Trimmed;

General::ConstStringRange RangeOf(std::u16string_view text)
{
    return General::ConstStringRange(text.data(), text.data() + text.size());
}

// `range` continued at `position` (inside it).
General::ConstStringRange From(const General::ConstStringRange& range, const char16_t* position)
{
    return General::ConstStringRange(position, range.end());
}

// Any number of the modifier words at the start of `range`, stepped over; counts the "long"s and
// notes "signed" and "unsigned".
void SkipSizeOfModifiers(General::ConstStringRange& range, int& longCount, bool& hasSign)
{
    // Each pass consumes one word, and the first pass that matches nothing ends the loop, so the
    // modifiers may come in any order. `longCount` and `hasSign` are only added to, never reset,
    // which lets the caller run this before and after the type word and read one combined result.
    for (;;)
    {
        // Only there because `ParseWord` needs a flag to set; its value is not read.
        bool matched = false;
        if (ConstantSymbolEvaluator::ParseWord(range, u"long", matched))
        {
            ++longCount;
            continue;
        }
        if (ConstantSymbolEvaluator::ParseWord(range, u"unsigned", hasSign) ||
            ConstantSymbolEvaluator::ParseWord(range, u"signed", hasSign))
        {
            continue;
        }
        bool ignored = false;
        for (const std::u16string_view word : IgnoredSizeOfWords)
        {
            if (ConstantSymbolEvaluator::ParseWord(range, word, matched))
            {
                ignored = true;
                break;
            }
        }
        if (!ignored)
        {
            return;
        }
    }
}

// The words of the built-in integer types; a cast to a type of several of them is a cast too.
constexpr std::array<std::u16string_view, 11> BuiltInTypeWords{
    u"unsigned", u"signed",  u"long",    u"short",   u"int",   u"char",
    u"__int8",   u"__int16", u"__int32", u"__int64", u"const",
};

// True when `contents` are two or more words of built-in types and nothing else: `unsigned long`,
// as `MAKE_HRESULT` of d3dx9.h writes `((unsigned long)(1)<<31)`.
bool IsBuiltInTypeName(General::ConstStringRange contents)
{
    int words = 0;
    while (!contents.empty())
    {
        const General::WordString word(contents);
        // An empty word is not in the list either, so contents such as a `*` after the type words
        // end here with false and the loop cannot spin without moving on.
        if (std::find(BuiltInTypeWords.begin(), BuiltInTypeWords.end(), word.View()) ==
            BuiltInTypeWords.end())
        {
            return false;
        }
        ++words;
        contents = From(contents, word.end());
        General::StringParser::SkipWhitespace(contents);
    }
    // A single word is left to the one-word test in `GetCastRangeEnd`, which also takes names that
    // are not built in.
    return words > 1;
}

// The number `text` (ASCII, the whole of it) as a double; none when it does not read.
std::optional<double> ReadDouble(std::u16string_view text)
{
    // Bounds the stack buffer below; a longer text is refused rather than cut.
    constexpr std::size_t maxNumberLength = 64;
    if (text.empty() || text.size() > maxNumberLength)
    {
        return std::nullopt;
    }
    std::array<char, maxNumberLength> narrow{};
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // This has to come before the narrowing, which would otherwise turn a wide character into
        // some unrelated ASCII one.
        if (text[i] > 0x7F)
        {
            return std::nullopt;
        }
        narrow[i] = static_cast<char>(text[i]);
    }
    const char* begin = narrow.data();
    const char* const end = narrow.data() + text.size();
    // from_chars takes no leading '+', which the C library's conversion accepts.
    if (*begin == '+')
    {
        ++begin;
    }
    double value = 0;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    // The whole text must be consumed: `1.5` reads, while `1.5f` stops at the `f` and gives none.
    // A value out of range for a double, such as `1e999`, also gives none.
    if (read.ec != std::errc() || read.ptr != end)
    {
        return std::nullopt;
    }
    return value;
}

// Folds only ASCII `A` to `Z` and only in `text`; a capital letter in `lowerCase` would never
// match.
bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view lowerCase)
{
    if (text.size() != lowerCase.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
        if (c != lowerCase[i])
        {
            return false;
        }
    }
    return true;
}

} // namespace

const char16_t* CastRemover::GetCastRangeEnd(const General::ConstStringRange& range)
{
    // A cast's type is a word or a built-in type name, so it holds no bracket and no literal: the
    // scan stops at the first of them, and nested brackets cost no rescan (`((((1))))` is linear).
    if (range.begin() == range.end() || *range.begin() != u'(')
    {
        return range.end();
    }
    const char16_t* close = range.begin() + 1;
    while (close != range.end() && *close != u'(' && *close != u')' && *close != u'"' && *close != u'\'')
    {
        ++close;
    }
    if (close == range.end() || *close != u')')
    {
        return range.end();
    }
    const char16_t* first = range.begin() + 1;
    const char16_t* last = close;
    while (first != last && General::StringHelpers::IsSpace(*first))
    {
        ++first;
    }
    while (last != first && General::StringHelpers::IsSpace(*(last - 1)))
    {
        --last;
    }
    const General::ConstStringRange contents(first, last);
    const General::WordString word(contents);
    const bool oneWord =
        !word.empty() && word.size() == contents.size() && !Platform::IsWideDigit(*word.begin());
    if (!oneWord && !IsBuiltInTypeName(contents))
    {
        return range.end();
    }
    const char16_t* end = close + 1;
    while (end != range.end() && General::StringHelpers::IsSpace(*end))
    {
        ++end;
    }
    return end;
}

// Copies the stretches between casts into `buffer`, starting only when the first cast is found.
// For `(DWORD)-1` the cast ends at the `-`, the piece before it is empty, and the last append adds
// `-1`. `text` must not itself be a view of `buffer`, and a returned view of `buffer` holds only
// until the buffer changes.
std::u16string_view CastRemover::RemoveCasts(std::u16string_view text, std::u16string& buffer)
{
    const char16_t* const begin = text.data();
    const char16_t* const end = text.data() + text.size();
    const char16_t* pieceStart = begin;
    bool dropped = false;
    // A cast can start here: false right after a letter or digit, so that `sizeof(int)` and
    // `F(x)` keep their brackets.
    bool castMayStart = true;
    for (const char16_t* p = begin; p != end;)
    {
        if (*p == u'(' && castMayStart)
        {
            const char16_t* const castEnd = GetCastRangeEnd(General::ConstStringRange(p, end));
            if (castEnd != end)
            {
                if (!dropped)
                {
                    buffer.clear();
                    dropped = true;
                }
                buffer.append(pieceStart, p);
                pieceStart = castEnd;
                p = castEnd;
                // `castMayStart` stays true across a dropped cast, so casts in a row all go:
                // `(A)(B)1` becomes `1`.
                continue;
            }
        }
        // White space leaves the flag as it was, so `sizeof (int)` keeps its brackets just as
        // `sizeof(int)` does.
        if (!General::StringHelpers::IsSpace(*p))
        {
            castMayStart = !Platform::IsWideAlnum(*p);
        }
        ++p;
    }
    if (!dropped)
    {
        return text;
    }
    buffer.append(pieceStart, end);
    return buffer;
}

bool ConstantSymbolEvaluator::ParseWord(General::ConstStringRange& range, std::u16string_view word,
                                        bool& flag)
{
    const General::WordString found(range);
    // On a mismatch neither `range` nor `flag` is touched, so callers can try one word after
    // another on the same range.
    if (found.View() != word)
    {
        return false;
    }
    range = From(range, found.end());
    General::StringParser::SkipWhitespace(range);
    flag = true;
    return true;
}

bool ConstantSymbolEvaluator::SizeOfRegisteredType(std::u16string_view name, int& result) const
{
    const Definition* found = mTypeBuilder.FindType(TypeName(mStartNamespace, name), false);
    if (found == nullptr)
    {
        return false;
    }
    // A type of unknown layout has no size to give, and a size beyond what the 32-bit evaluation
    // holds gets no value rather than a wrong one.
    const std::optional<std::int64_t> size = DefinitionTypeSizer::GetKnownSize(*found, mTypeBuilder.Target());
    if (!size || *size > std::numeric_limits<int>::max())
    {
        return false;
    }
    result = static_cast<int>(*size);
    return true;
}

bool ConstantSymbolEvaluator::EvaluateSizeOf(const General::ConstStringRange& symbol, int& result) const
{
    const General::WordString keyword(symbol);
    if (keyword.View() != u"sizeof")
    {
        return false;
    }
    General::ConstStringRange rest = From(symbol, keyword.end());
    General::StringParser::SkipWhitespace(rest);
    const General::BracketedString group(rest, u'(', u')');
    if (group.empty())
    {
        return false;
    }
    const General::ConstStringRange contents = group.GetContents();

    const General::QuotedString literal(contents, u'"');
    if (!literal.empty())
    {
        // Escapes are not decoded: `\n` counts as two characters.
        const int characters = static_cast<int>(literal.GetContents().size()) + 1;
        result = literal.IsUnicode() ? characters * 2 : characters;
        return true;
    }

    General::ConstStringRange scan = contents;
    int longCount = 0;
    bool hasSign = false;
    SkipSizeOfModifiers(scan, longCount, hasSign);
    const General::WordString typeWord(scan);
    scan = From(scan, typeWord.end());
    General::StringParser::SkipWhitespace(scan);
    SkipSizeOfModifiers(scan, longCount, hasSign);

    if (!scan.empty() && *scan.begin() == u'*')
    {
        result = PointerSize(mTypeBuilder.Target());
        return true;
    }
    if (typeWord.empty())
    {
        if (hasSign || longCount > 0)
        {
            result = longCount > 1 ? 8 : 4;
            return true;
        }
        return SizeOfRegisteredType(contents.View(), result);
    }
    if (const std::int32_t size = TypeSizes::GetSize(typeWord.View(), mTypeBuilder.Target()); size != 0)
    {
        result = size;
        return true;
    }
    return SizeOfRegisteredType(typeWord.View(), result);
}

namespace
{

// The offset of the member `name` in `record`, looked for in the unnamed records it holds too
// (`union { short s; long l; };` makes `l` a member of the record around it); none when it has none.
// `depth` bounds the descent through records nested without end.
std::optional<std::int64_t> OffsetOfMember(const Definition& record, std::u16string_view name,
                                           LayoutTarget target, int depth)
{
    if (depth > 64)
    {
        return std::nullopt;
    }
    for (const MemberLayout& laidOut : RecordLayouts::GetRecordLayout(record, target).members)
    {
        if (laidOut.member->Name() == name)
        {
            return laidOut.offset;
        }
        if (!laidOut.member->Name().empty())
        {
            continue;
        }
        const Definition* held = ResolveTypedefs(&AsDefinition(*laidOut.member->Type()->Definition()));
        if (held != nullptr && held->IsRecord())
        {
            if (const std::optional<std::int64_t> inner = OffsetOfMember(*held, name, target, depth + 1))
            {
                return laidOut.offset + *inner;
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool ConstantSymbolEvaluator::EvaluateOffsetOf(const General::ConstStringRange& symbol, int& result) const
{
    const General::WordString keyword(symbol);
    if (keyword.View() != u"__builtin_offsetof" && keyword.View() != u"offsetof")
    {
        return false;
    }
    General::ConstStringRange rest = From(symbol, keyword.end());
    General::StringParser::SkipWhitespace(rest);
    const General::BracketedString group(rest, u'(', u')');
    if (group.empty())
    {
        return false;
    }
    const std::u16string_view contents = group.GetContents().View();
    const std::size_t comma = contents.find(u',');
    if (comma == std::u16string_view::npos)
    {
        return false;
    }
    std::u16string_view typeText = Parsing::Trimmed(contents.substr(0, comma));
    const std::u16string_view member = Parsing::Trimmed(contents.substr(comma + 1));
    for (const std::u16string_view tag : {u"struct ", u"union ", u"class "})
    {
        if (typeText.starts_with(tag))
        {
            typeText = Parsing::Trimmed(typeText.substr(tag.size()));
        }
    }
    const bool plainMember =
        !member.empty() && std::all_of(member.begin(), member.end(),
                                       [](char16_t c) { return Platform::IsWideAlnum(c) || c == u'_'; });
    const Definition* found = mTypeBuilder.FindType(TypeName(mStartNamespace, typeText), false);
    if (!plainMember || found == nullptr)
    {
        return false;
    }
    const Definition* record = ResolveTypedefs(found);
    if (record == nullptr || !record->IsRecord())
    {
        return false;
    }
    const std::optional<std::int64_t> offset = OffsetOfMember(*record, member, mTypeBuilder.Target(), 0);
    if (!offset || *offset > std::numeric_limits<int>::max())
    {
        return false;
    }
    result = static_cast<int>(*offset);
    return true;
}

bool ConstantSymbolEvaluator::Evaluate(const General::ConstStringRange& symbol, int& result) const
{
    if (EvaluateSizeOf(symbol, result) || EvaluateOffsetOf(symbol, result))
    {
        return true;
    }
    if (const std::optional<std::int32_t> value =
            mTypeBuilder.FindSymbolValue(TypeName(mStartNamespace, symbol.View())))
    {
        result = *value;
        return true;
    }
    return false;
}

namespace
{

// The value of `value` without its casts; `message` shows the evaluator's message, empty on success.
// Both buffers are kept per thread: a constant is evaluated for nearly every declaration.
int Evaluate(const TypeBuilder& typeBuilder, std::u16string_view startNamespace, std::u16string_view value,
             const std::u16string*& message)
{
    // `text` may be a view of `withoutCasts` and `message` points at `evaluatorMessage`, so both
    // hold only until the next evaluation on this thread. A nested call during the evaluation
    // would overwrite the text being read, and callers have to use the message before they
    // evaluate again.
    thread_local std::u16string withoutCasts;
    thread_local std::u16string evaluatorMessage;
    const std::u16string_view text = CastRemover::RemoveCasts(value, withoutCasts);
    const ConstantSymbolEvaluator symbols(typeBuilder, startNamespace);
    const int result =
        ExpressionEvaluation::ExpressionEvaluator::Evaluate(RangeOf(text), evaluatorMessage, &symbols);
    message = &evaluatorMessage;
    return result;
}

} // namespace

std::int32_t ConstantEvaluator::GetIntValue(const TypeBuilder& typeBuilder,
                                            std::u16string_view startNamespace, std::u16string_view value,
                                            std::uintptr_t itemStart,
                                            std::optional<PositionedParserException>& exception)
{
    exception.reset();
    const std::u16string* message = nullptr;
    const int result = Evaluate(typeBuilder, startNamespace, value, message);
    // The message decides, not the result, since 0 is an ordinary value of a constant expression.
    if (message->empty())
    {
        return result;
    }
    // Joining the strings copies the message out of the per-thread buffer, so the exception
    // outlives later evaluations. It quotes `value` with its casts, as the header wrote it.
    exception.emplace(u"Unable to evaluate value '" + std::u16string(value) + u"' : " + *message, itemStart);
    return 0;
}

std::int32_t ConstantEvaluator::GetIntValue(const TypeBuilder& typeBuilder,
                                            std::u16string_view startNamespace, std::u16string_view value,
                                            std::uintptr_t itemStart)
{
    std::optional<PositionedParserException> exception;
    const std::int32_t result = GetIntValue(typeBuilder, startNamespace, value, itemStart, exception);
    if (exception)
    {
        throw *exception;
    }
    return result;
}

VariableValue ConstantEvaluator::GetValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                          std::u16string_view value, StandardTypes type)
{
    if (value.empty())
    {
        return {};
    }
    switch (type)
    {
    case StandardTypes::BoolType:
    {
        // Only the two words count, in any letter case; a number such as `1` gives no value for a
        // bool.
        const std::u16string_view word = Trimmed(value);
        if (EqualsIgnoringCase(word, u"true"))
        {
            return true;
        }
        if (EqualsIgnoringCase(word, u"false"))
        {
            return false;
        }
        return {};
    }
    // The integer types share one 32-bit evaluation; the result is neither widened nor narrowed to
    // the declared type.
    case StandardTypes::ShortType:
    case StandardTypes::SizeType:
    case StandardTypes::IntType:
    case StandardTypes::Int32Type:
    case StandardTypes::Int64Type:
    case StandardTypes::LongType:
    case StandardTypes::ErrNoType:
    {
        // Text that does not evaluate gives no value; no error is made for it.
        const std::u16string* message = nullptr;
        const std::int32_t result = Evaluate(typeBuilder, startNamespace, value, message);
        if (!message->empty())
        {
            return {};
        }
        return result;
    }
    case StandardTypes::DoubleType:
        if (const std::optional<double> number = ReadDouble(Trimmed(value)))
        {
            return *number;
        }
        return {};
    case StandardTypes::FloatType:
    {
        std::u16string_view text = Trimmed(value);
        // `ReadDouble` must consume its whole text, so the suffix has to go first: `1.5f` is read
        // as `1.5` and then narrowed to float. A lone `f` leaves an empty text, which gives no
        // value.
        if (!text.empty() && text.back() == u'f')
        {
            text.remove_suffix(1);
        }
        if (const std::optional<double> number = ReadDouble(text))
        {
            return static_cast<float>(*number);
        }
        return {};
    }
    default:
        return {};
    }
}

} // namespace Vantrel::Parser
