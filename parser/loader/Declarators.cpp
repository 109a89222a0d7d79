// Pointer texts, array dimensions, and the facts read back from a declaration's text.
#include "parser/loader/Declarators.h"

#include "parser/constants/ConstantEvaluator.h"
#include "parser/model/Members.h"

namespace Vantrel::Parser
{

namespace
{

constexpr char16_t ArrayDimensionIsNegative[] = u"Array dimension is negative";

// True when `type` is a typedef whose chain of typedefs holds one of plain `void`.
bool StandsForVoidPointer(const Definition& type)
{
    bool found = false;
    FollowTypedefs(&type,
                   [&](const Typedef& typedefinition)
                   {
                       found = typedefinition.IsNoPointerVoidType();
                       return found;
                   });
    return found;
}

void DropFirstPointer(std::u16string& text)
{
    if (const std::size_t first = text.find(u'*'); first != std::u16string::npos)
    {
        text.erase(first, 1);
    }
}

// Moves `p` from an opening quote past its closing quote (escapes stepped over), or to `end`.
void SkipLiteral(const char16_t*& p, const char16_t* end)
{
    const char16_t quote = *p;
    for (++p; p != end && *p != quote; ++p)
    {
        if (*p == u'\\' && p + 1 != end)
        {
            ++p;
        }
    }
    if (p != end)
    {
        ++p;
    }
}

void SkipWhiteSpace(const char16_t*& p, const char16_t* end)
{
    while (p != end && CppParser::IsWhiteSpace(*p))
    {
        ++p;
    }
}

// The contents of the balanced parenthesis group at `p` (literals stepped over), and `p` after it;
// empty with `p` unchanged when no group opens there.
std::u16string_view TakeGroup(const char16_t*& p, const char16_t* end)
{
    if (p == end || *p != u'(')
    {
        return {};
    }
    const char16_t* const open = p;
    unsigned depth = 0;
    while (p != end)
    {
        if (*p == u'"' || *p == u'\'')
        {
            SkipLiteral(p, end);
            continue;
        }
        if (*p == u'(')
        {
            ++depth;
        }
        else if (*p == u')' && --depth == 0)
        {
            ++p;
            return std::u16string_view(open + 1, static_cast<std::size_t>(p - open - 2));
        }
        ++p;
    }
    p = open;
    return {};
}

std::u16string_view TakeWord(const char16_t*& p, const char16_t* end)
{
    const char16_t* const start = p;
    while (p != end && CppParser::IsIdentifierCharacter(*p))
    {
        ++p;
    }
    return std::u16string_view(start, static_cast<std::size_t>(p - start));
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && CppParser::IsWhiteSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && CppParser::IsWhiteSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// True when `text` occurs in [begin, end): the word scans below run only where it can matter.
bool Contains(const char16_t* begin, const char16_t* end, std::u16string_view text)
{
    return begin != nullptr && end > begin &&
           std::u16string_view(begin, static_cast<std::size_t>(end - begin)).find(text) !=
               std::u16string_view::npos;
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
            SkipLiteral(p, end);
        }
        else
        {
            ++p;
        }
    }
    return false;
}

} // namespace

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

std::u16string
PointersAndReferencesHelper::GetString(const CppParser::VariablePointerOrReferenceParserList& marks,
                                       const CppParser::VariablePointerOrReferenceParserList& elementMarks,
                                       const CppParser::SquareBracketParserList& brackets,
                                       const Definition& type)
{
    std::u16string own = GetText(marks);
    std::u16string element = GetText(elementMarks);
    if (StandsForVoidPointer(type))
    {
        DropFirstPointer(own);
        DropFirstPointer(element);
    }
    if (!brackets.empty())
    {
        std::erase(own, u'&');
        if ((*brackets.rbegin())->GetValue().IsEmpty())
        {
            own += u'*';
        }
    }
    return element + own;
}

std::u16string TypeSpecifierHelper::GetQualifiers(const CppParser::NamespaceResolutionParserList& qualifiers)
{
    std::u16string joined;
    for (const CppParser::NamespaceResolutionParser* qualifier : qualifiers)
    {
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
    specifier.isLong = type.IsLong();
    specifier.typeText = type.GetVariableType().View();
    specifier.qualifiers = qualifiers;
    return specifier;
}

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
            mMore.assign(mFixed.begin(), mFixed.end());
        }
        mMore.resize(mCount);
        mMore.push_back(dimension);
    }
    ++mCount;
}

std::span<const std::int32_t> DimensionBuffer::Dimensions() const
{
    if (mCount <= FixedCount)
    {
        return std::span<const std::int32_t>(mFixed.data(), mCount);
    }
    return std::span<const std::int32_t>(mMore.data(), mCount);
}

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
    const auto position = reinterpret_cast<std::uintptr_t>(brackets.GetMatch().begin());
    bool lastEmpty = false;
    for (const CppParser::SquareBracketParser* bracket : brackets)
    {
        const std::u16string_view text = bracket->GetValue().View();
        lastEmpty = text.empty();
        if (lastEmpty)
        {
            buffer.Append(0);
            continue;
        }
        const std::int32_t dimension =
            ConstantEvaluator::GetIntValue(typeBuilder, startNamespace, text, position, error);
        if (error)
        {
            return std::nullopt;
        }
        if (dimension < 0)
        {
            error.emplace(ArrayDimensionIsNegative, position);
            return std::nullopt;
        }
        buffer.Append(dimension);
    }
    if (lastEmpty)
    {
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
    if (error)
    {
        throw *error;
    }
    return dimensions;
}

bool DeclarationText::HasStaticSpecifier(const char16_t* begin, const char16_t* end)
{
    if (!Contains(begin, end, u"static"))
    {
        return false;
    }
    return ForEachWord(begin, end,
                       [end](std::u16string_view word, const char16_t*& p)
                       {
                           if (word == u"__declspec")
                           {
                               SkipWhiteSpace(p, end);
                               TakeGroup(p, end);
                               return false;
                           }
                           return word == u"static";
                       });
}

std::u16string_view DeclarationText::DeclaredAlignmentText(const char16_t* begin, const char16_t* end)
{
    std::u16string_view alignment;
    if (!Contains(begin, end, u"__declspec"))
    {
        return alignment;
    }
    ForEachWord(begin, end,
                [end, &alignment](std::u16string_view word, const char16_t*& p)
                {
                    if (word != u"__declspec")
                    {
                        return false;
                    }
                    SkipWhiteSpace(p, end);
                    // `__declspec(align(16))`, also among other modifiers: `__declspec(dllimport align(8))`.
                    const std::u16string_view modifiers = TakeGroup(p, end);
                    const char16_t* const modifiersEnd = modifiers.data() + modifiers.size();
                    ForEachWord(modifiers.data(), modifiersEnd,
                                [&](std::u16string_view modifier, const char16_t*& q)
                                {
                                    if (modifier == u"align")
                                    {
                                        SkipWhiteSpace(q, modifiersEnd);
                                        const std::u16string_view value = Trimmed(TakeGroup(q, modifiersEnd));
                                        if (!value.empty())
                                        {
                                            alignment = value;
                                        }
                                    }
                                    return false;
                                });
                    return false;
                });
    return alignment;
}

std::optional<std::int32_t>
DeclarationText::PointerWidth(const CppParser::VariablePointerOrReferenceParser& mark)
{
    std::optional<std::int32_t> width;
    const CppParser::StringRange& match = mark.GetMatch();
    ForEachWord(match.begin(), match.end(),
                [&width](std::u16string_view word, const char16_t*&)
                {
                    if (word == u"__ptr64")
                    {
                        width = 8;
                    }
                    else if (word == u"__ptr32")
                    {
                        width = 4;
                    }
                    return false;
                });
    return width;
}

std::optional<std::int32_t>
DeclarationText::LastPointerWidth(const CppParser::VariablePointerOrReferenceParserList& marks,
                                  const CppParser::VariablePointerOrReferenceParserList& elementMarks)
{
    const CppParser::VariablePointerOrReferenceParserList& last = marks.empty() ? elementMarks : marks;
    if (last.empty() || !(*last.rbegin())->IsPointer())
    {
        return std::nullopt;
    }
    return PointerWidth(**last.rbegin());
}

const char16_t* DeclarationText::ConversionOperatorStart(const CppParser::FunctionDeclarationParser& function)
{
    const char16_t* const begin = function.GetMatch().begin();
    const char16_t* const end = function.GetParameters().GetMatch().begin();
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
                    return false;
                });
    return start;
}

bool DeclarationText::IsConversionOperator(const CppParser::FunctionDeclarationParser& function)
{
    return function.IsConstructor() && !function.IsDestructor() && function.GetFunctionName().IsEmpty() &&
           ConversionOperatorStart(function) != nullptr;
}

} // namespace Vantrel::Parser
