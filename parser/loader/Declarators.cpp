// Pointer texts and widths, array dimensions, and the conversion operator read back from a
// declaration's text.
#include "parser/loader/Declarators.h"

#include "parser/constants/ConstantEvaluator.h"
#include "parser/constants/TypedConstants.h"
#include "parser/model/Members.h"
#include "parser/text/Scanners.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Parser
{

namespace
{

constexpr char16_t ArrayDimensionIsNegative[] = u"Array dimension is negative";
constexpr char16_t ArrayDimensionIsTooLarge[] = u"Array dimension is too large";

// One mark of a pointer text and whether it carries const and volatile.
struct Mark
{
    char16_t text;
    bool isConst;
    bool isVolatile;
};

// Marks that are neither pointer nor reference are dropped together with their qualifiers, so each
// entry in `out` stands for exactly one character of the text GetString builds.
void AppendMarks(const CppParser::VariablePointerOrReferenceParserList& marks, std::vector<Mark>& out)
{
    for (const CppParser::VariablePointerOrReferenceParser* mark : marks)
    {
        if (mark->IsPointer())
        {
            out.push_back({u'*', mark->IsConst(), mark->IsVolatile()});
        }
        else if (mark->IsReference())
        {
            out.push_back({u'&', mark->IsConst(), mark->IsVolatile()});
        }
    }
}

// The result is a view into the scanned text, not a copy, so its data() can serve as a source
// position. It is empty when `p` is not on an identifier character; ForEachWord calls it only when
// it is, which guarantees progress.
std::u16string_view TakeWord(const char16_t*& p, const char16_t* end)
{
    const char16_t* const start = p;
    while (p != end && CppParser::IsIdentifierCharacter(*p))
    {
        ++p;
    }
    return std::u16string_view(start, static_cast<std::size_t>(p - start));
}

// Calls `onWord(word, p)` for each word of [begin, end) outside literals, with `p` after the word;
// `onWord` may move `p` on. Stops early when `onWord` returns true, and then returns true.
template <class OnWord> bool ForEachWord(const char16_t* begin, const char16_t* end, const OnWord& onWord)
{
    for (const char16_t* p = begin; p != end;)
    {
        if (CppParser::IsIdentifierCharacter(*p))
        {
            const std::u16string_view word = TakeWord(p, end);
            if (onWord(word, p))
            {
                return true;
            }
        }
        else if (*p == u'"' || *p == u'\'')
        {
            // The literal is skipped whole so that a word inside quotes is not reported. An
            // unclosed one runs to `end`, which also ends the loop.
            p = Parsing::SkipLiteral(p, end, Parsing::UnclosedLiteral::RunsToEnd);
        }
        else
        {
            ++p;
        }
    }
    return false;
}

} // namespace

// Gives the marks alone; unlike GetString it takes no account of const, volatile or brackets.
std::u16string
PointersAndReferencesHelper::GetText(const CppParser::VariablePointerOrReferenceParserList& marks)
{
    std::u16string text;
    for (const CppParser::VariablePointerOrReferenceParser* mark : marks)
    {
        if (mark->IsPointer())
        {
            text += u'*';
        }
        else if (mark->IsReference())
        {
            text += u'&';
        }
    }
    return text;
}

bool PointersAndReferencesHelper::HasPointer(const CppParser::VariablePointerOrReferenceParserList& marks)
{
    for (const CppParser::VariablePointerOrReferenceParser* mark : marks)
    {
        if (mark->IsPointer())
        {
            return true;
        }
    }
    return false;
}

// The kind of mark does not matter here: a const on any entry of the list counts, not just on the
// last one.
bool PointersAndReferencesHelper::CarriesConst(const CppParser::VariablePointerOrReferenceParserList& marks)
{
    for (const CppParser::VariablePointerOrReferenceParser* mark : marks)
    {
        if (mark->IsConst())
        {
            return true;
        }
    }
    return false;
}

// An empty result means the mark names no width itself, which leaves the choice to the caller.
std::optional<std::int32_t>
PointersAndReferencesHelper::PointerWidth(const CppParser::VariablePointerOrReferenceParser& mark)
{
    // `* __ptr64 __ptr32`: the qualifier written last counts.
    if (mark.IsPtr32())
    {
        return 4;
    }
    if (mark.IsPtr64())
    {
        return 8;
    }
    return std::nullopt;
}

std::optional<std::int32_t> PointersAndReferencesHelper::LastPointerWidth(
    const CppParser::VariablePointerOrReferenceParserList& marks,
    const CppParser::VariablePointerOrReferenceParserList& elementMarks)
{
    // The declarator's own marks follow those of the element type, so the element's last mark
    // decides only when the declarator has none. A reference in last place gives no width, even
    // with a sized pointer before it.
    const CppParser::VariablePointerOrReferenceParserList& last = marks.empty() ? elementMarks : marks;
    if (last.empty() || !(*last.rbegin())->IsPointer())
    {
        return std::nullopt;
    }
    return PointerWidth(**last.rbegin());
}

// Builds the text with the element marks first and the declarator's own after them. Bit n of each
// mask belongs to character n of the text: `* const *` gives `**` with constMarks 1, and `* *
// const` gives `**` with constMarks 2.
std::u16string
PointersAndReferencesHelper::GetString(const CppParser::VariablePointerOrReferenceParserList& marks,
                                       const CppParser::VariablePointerOrReferenceParserList& elementMarks,
                                       const CppParser::SquareBracketParserList& brackets,
                                       std::uint32_t& constMarks, std::uint32_t& volatileMarks)
{
    std::vector<Mark> all;
    AppendMarks(elementMarks, all);
    const std::size_t ownStart = all.size();
    AppendMarks(marks, all);
    if (!brackets.empty())
    {
        // With brackets present, `&` is removed from the declarator's own marks only; those of the
        // element type, before `ownStart`, stay. This has to precede the mask loop, since removing
        // a mark shifts the bit numbers of the marks after it.
        all.erase(std::remove_if(all.begin() + static_cast<std::ptrdiff_t>(ownStart), all.end(),
                                 [](const Mark& mark) { return mark.text == u'&'; }),
                  all.end());
        // An empty last bracket pair turns into a pointer: `[]` adds `*`, while `[3]` adds
        // nothing. GetDimensions drops the same pair from the dimensions, so the two must agree on
        // this rule.
        if ((*brackets.rbegin())->GetValue().IsEmpty())
        {
            all.push_back({u'*', false, false});
        }
    }
    std::u16string text;
    constMarks = 0;
    volatileMarks = 0;
    for (const Mark& mark : all)
    {
        // text.size() is the index of the mark about to be appended, so the append comes last in
        // the loop. The limit avoids shifting a 32-bit value by 32 or more; later marks still
        // enter the text, but without their qualifiers.
        if (mark.isConst && text.size() < 32)
        {
            constMarks |= 1U << text.size();
        }
        if (mark.isVolatile && text.size() < 32)
        {
            volatileMarks |= 1U << text.size();
        }
        text += mark.text;
    }
    return text;
}

std::u16string TypeSpecifierHelper::GetQualifiers(const CppParser::NamespaceResolutionParserList& qualifiers)
{
    std::u16string joined;
    for (const CppParser::NamespaceResolutionParser* qualifier : qualifiers)
    {
        // The separator is written only between names: A and B give `A::B`, with nothing in front
        // or behind.
        if (!joined.empty())
        {
            joined += u"::";
        }
        joined += qualifier->GetName().View();
    }
    return joined;
}

TypeSpecifier TypeSpecifierHelper::GetSpecifier(const CppParser::VariableTypeParser& type,
                                                std::u16string_view qualifiers)
{
    TypeSpecifier specifier;
    specifier.isUserDefined = type.IsUserDefined();
    specifier.isUnsigned = type.IsUnsigned();
    // Recorded for `char` only, because `signed char` is a type distinct from plain `char`, while
    // `signed int` is the same as `int`. An unsigned mark takes precedence.
    specifier.isSigned = type.IsSigned() && !type.IsUnsigned() && type.GetVariableType() == u"char";
    specifier.isLong = type.IsLong();
    specifier.typeText = type.GetVariableType().View();
    specifier.qualifiers = qualifiers;
    return specifier;
}

// Stores the first FixedCount entries in mFixed and moves to mMore only when one more arrives.
void DimensionBuffer::Append(std::int32_t dimension)
{
    if (mCount < FixedCount)
    {
        mFixed[mCount] = dimension;
    }
    else
    {
        if (mCount == FixedCount)
        {
            // The first overflow copies the fixed entries across, so mMore holds the full sequence
            // and Dimensions can return one contiguous span. The assignment also discards whatever
            // mMore held before.
            mMore.assign(mFixed.begin(), mFixed.end());
        }
        // Cuts off entries beyond the current count, so that push_back places the new one at index
        // mCount.
        mMore.resize(mCount);
        mMore.push_back(dimension);
    }
    ++mCount;
}

std::span<const std::int32_t> DimensionBuffer::Dimensions() const
{
    // mFixed keeps its values after an overflow, so it is right to read it again once the count
    // falls back to FixedCount. The span points into this buffer and must not be used after a
    // further Append or beyond the buffer's lifetime.
    if (mCount <= FixedCount)
    {
        return std::span<const std::int32_t>(mFixed.data(), mCount);
    }
    return std::span<const std::int32_t>(mMore.data(), mCount);
}

// An empty optional has two meanings, no brackets or a failure, and only `error` tells them apart.
// A lone `[]` gives a span with no entries instead, `[2][]` gives {2}, and `[][3]` gives {0, 3}.
// The span refers to `buffer`, which must outlive it.
std::optional<std::span<const std::int32_t>>
ArrayDimensionHelper::GetDimensions(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                    const CppParser::SquareBracketParserList& brackets,
                                    DimensionBuffer& buffer, std::optional<PositionedParserException>& error)
{
    error.reset();
    buffer.Clear();
    if (brackets.empty())
    {
        return std::nullopt;
    }
    // The address of the bracket text serves as the position, so an error in any of the dimensions
    // is reported at the start of the whole list.
    const auto position = reinterpret_cast<std::uintptr_t>(brackets.GetMatch().begin());
    bool lastEmpty = false;
    for (const CppParser::SquareBracketParser* bracket : brackets)
    {
        const std::u16string_view text = bracket->GetValue().View();
        // Overwritten on every pass, so after the loop it speaks for the last pair only.
        lastEmpty = text.empty();
        if (lastEmpty)
        {
            buffer.Append(0);
            continue;
        }
        // As C computes it; the 32-bit evaluation only for what C gives no integer value.
        std::int64_t dimension = 0;
        if (const std::optional<ExpressionEvaluation::TypedValue> value =
                TypedConstants::EvaluateInteger(typeBuilder, startNamespace, text))
        {
            // Compared according to signedness, so a huge unsigned value is refused as too large
            // and not read as a negative number by Signed() below. 2147483647 still passes,
            // 2147483648 does not.
            if (value->type.IsSigned() ? value->Signed() > std::numeric_limits<std::int32_t>::max()
                                       : value->Unsigned() > std::numeric_limits<std::int32_t>::max())
            {
                error.emplace(ArrayDimensionIsTooLarge, position);
                return std::nullopt;
            }
            dimension = value->Signed();
        }
        else
        {
            dimension = ConstantEvaluator::GetIntValue(typeBuilder, startNamespace, text, position, error);
            if (error)
            {
                return std::nullopt;
            }
        }
        // Applies to both ways of evaluating, and together with the upper limit makes the
        // narrowing cast below lossless. Zero passes, so a written `[0]` stays as a dimension.
        if (dimension < 0)
        {
            error.emplace(ArrayDimensionIsNegative, position);
            return std::nullopt;
        }
        buffer.Append(static_cast<std::int32_t>(dimension));
    }
    if (lastEmpty)
    {
        // Takes back the 0 appended for the empty last pair, which GetString expresses as a `*`.
        buffer.DropLast();
    }
    return buffer.Dimensions();
}

std::optional<std::span<const std::int32_t>>
ArrayDimensionHelper::GetDimensions(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                    const CppParser::SquareBracketParserList& brackets,
                                    DimensionBuffer& buffer)
{
    std::optional<PositionedParserException> error;
    std::optional<std::span<const std::int32_t>> dimensions =
        GetDimensions(typeBuilder, startNamespace, brackets, buffer, error);
    // Tested before returning, because the empty result alone could also mean that there were no
    // brackets.
    if (error)
    {
        throw *error;
    }
    return dimensions;
}

const char16_t* DeclarationText::ConversionOperatorStart(const CppParser::FunctionDeclarationParser& function)
{
    const char16_t* const begin = function.GetMatch().begin();
    const char16_t* const end = function.GetParameters().GetMatch().begin();
    // Without a valid range in front of the parameter list there is nothing to scan.
    if (begin == nullptr || end == nullptr || end < begin)
    {
        return nullptr;
    }
    const char16_t* start = nullptr;
    ForEachWord(begin, end,
                [&start](std::u16string_view word, const char16_t*&)
                {
                    if (word == u"operator")
                    {
                        start = word.data();
                    }
                    // Returning false keeps the scan going, so the last `operator` before the
                    // parameters wins. The pointer leads into the source text itself.
                    return false;
                });
    return start;
}

// Recognises a declaration such as `operator int()`, which the parser reports as a constructor
// with an empty name. The flags are tested first, so the text is scanned only for nameless
// constructors.
bool DeclarationText::IsConversionOperator(const CppParser::FunctionDeclarationParser& function)
{
    return function.IsConstructor() && !function.IsDestructor() && function.GetFunctionName().IsEmpty() &&
           ConversionOperatorStart(function) != nullptr;
}

} // namespace Vantrel::Parser
