// What the loader reads from a declarator beyond its name: the pointer text (one '*' per pointer
// mark and one '&' per reference mark) and the pointer sizes of the marks, the array dimensions
// evaluated as constants, and the target of a conversion operator, which the function parser does
// not report and which is read back from the declaration's text while it is alive.
#pragma once

#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/TypeParsers.h"
#include "parser/model/Definition.h"
#include "parser/model/PositionedParserException.h"
#include "parser/model/TypeName.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

class TypeBuilder;

class PointersAndReferencesHelper
{
public:
    // One '*' per pointer mark and one '&' per reference mark of `marks`, in order.
    static std::u16string GetText(const CppParser::VariablePointerOrReferenceParserList& marks);
    // True when `marks` holds a pointer mark.
    static bool HasPointer(const CppParser::VariablePointerOrReferenceParserList& marks);
    // True when any mark of `marks` carries `const`.
    static bool CarriesConst(const CppParser::VariablePointerOrReferenceParserList& marks);
    // 4 for a mark written with `__ptr32`, else 8 for one with `__ptr64`; none otherwise.
    static std::optional<std::int32_t> PointerWidth(const CppParser::VariablePointerOrReferenceParser& mark);
    // The width of the last mark of the pointer text: the element marks then the own marks; none when
    // that mark is no pointer or has no width.
    static std::optional<std::int32_t>
    LastPointerWidth(const CppParser::VariablePointerOrReferenceParserList& marks,
                     const CppParser::VariablePointerOrReferenceParserList& elementMarks);
    // The pointer text of a declarator: the array-element marks, then its own marks; with brackets,
    // the own marks lose their '&'s and an empty last bracket adds a '*'. `constMarks` gets bit i
    // set for each mark i of the text that carries const, `volatileMarks` for volatile.
    static std::u16string GetString(const CppParser::VariablePointerOrReferenceParserList& marks,
                                    const CppParser::VariablePointerOrReferenceParserList& elementMarks,
                                    const CppParser::SquareBracketParserList& brackets,
                                    std::uint32_t& constMarks, std::uint32_t& volatileMarks);
};

// A type specifier as the registry forms its lookup name from it.
class TypeSpecifierHelper
{
public:
    // The names of `qualifiers` joined by "::", without a leading "::"; empty for none.
    static std::u16string GetQualifiers(const CppParser::NamespaceResolutionParserList& qualifiers);
    // The specifier of `type`; `qualifiers` (GetQualifiers of its namespace) must outlive it.
    static TypeSpecifier GetSpecifier(const CppParser::VariableTypeParser& type,
                                      std::u16string_view qualifiers);
};

// The dimensions of one declarator, kept without a heap allocation for up to eight of them.
class DimensionBuffer
{
public:
    void Clear() { mCount = 0; }
    void Append(std::int32_t dimension);
    void DropLast() { --mCount; }
    std::span<const std::int32_t> Dimensions() const;

private:
    static constexpr std::size_t FixedCount = 8;
    std::array<std::int32_t, FixedCount> mFixed{};
    std::vector<std::int32_t> mMore;
    std::size_t mCount = 0;
};

class ArrayDimensionHelper
{
public:
    // The dimensions of `brackets` evaluated from `startNamespace`, held in `buffer`: none without
    // brackets; an empty bracket counts 0, and an empty last bracket is dropped (`a[]` is an array
    // without dimensions). Each is computed as C computes it. On failure none, with `error` set:
    // the constant evaluator's error, "Array dimension is negative", or "Array dimension is too
    // large" past the largest 32-bit value, at the brackets.
    static std::optional<std::span<const std::int32_t>>
    GetDimensions(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                  const CppParser::SquareBracketParserList& brackets, DimensionBuffer& buffer,
                  std::optional<PositionedParserException>& error);
    // The same; raises the error.
    static std::optional<std::span<const std::int32_t>>
    GetDimensions(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                  const CppParser::SquareBracketParserList& brackets, DimensionBuffer& buffer);
};

// What the function parser steps over, read from the declaration text, which must be alive (it is
// while the elements are loaded).
class DeclarationText
{
public:
    // True for a conversion operator, which the function parser reads without a return type and
    // without a name, like a constructor.
    static bool IsConversionOperator(const CppParser::FunctionDeclarationParser& function);
    // Where the `operator` keyword of a conversion operator stands; null when there is none before
    // the parameters.
    static const char16_t* ConversionOperatorStart(const CppParser::FunctionDeclarationParser& function);
};

} // namespace Vantrel::Parser
