// Reading GUID calls: the eleven numbers of `DEFINE_GUID` and `__CRT_UUID_DECL` through the integer
// evaluator, the string of `MIDL_INTERFACE` and `DECLSPEC_UUID` through the GUID text parser, and the
// place of each call from its row and column.
#include "parser/frontend/GuidCalls.h"

#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/expressions/Literals.h"
#include "parser/text/Ranges.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantrel::Parser
{

namespace
{

// The macros that declare a GUID variable `name` of the eleven numbers after it.
constexpr std::u16string_view DefineGuid = u"DEFINE_GUID";
constexpr std::u16string_view DefineKnownFolder = u"DEFINE_KNOWN_FOLDER";
constexpr std::u16string_view ExternGuid = u"EXTERN_GUID";
// The macros that give a record its uuid.
constexpr std::u16string_view CrtUuidDecl = u"__CRT_UUID_DECL";
constexpr std::u16string_view MidlInterface = u"MIDL_INTERFACE";
constexpr std::u16string_view DeclspecUuid = u"DECLSPEC_UUID";

// The name and the eleven numbers.
constexpr std::size_t GuidArgumentCount = 12;

std::optional<std::uint32_t> Number(const std::u16string& text)
{
    if (text.empty())
    {
        return std::nullopt;
    }
    // Most arguments are one literal (`0x00000000L`, `0xc0`): read without the evaluator's passes.
    ExpressionEvaluation::TypedValue literal;
    if (ExpressionEvaluation::ConvertTypedLiteral(text, false, literal) ==
        ExpressionEvaluation::LiteralConversion::Converted)
    {
        return static_cast<std::uint32_t>(literal.Unsigned());
    }
    std::u16string message;
    const int value = ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(text),
                                                                          message, nullptr);
    if (!message.empty())
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The GUID of the numbers `arguments[1]` to `arguments[11]`.
std::optional<Guid> NumberedGuid(const std::vector<std::u16string>& arguments)
{
    if (arguments.size() != GuidArgumentCount)
    {
        return std::nullopt;
    }
    std::array<std::uint32_t, GuidArgumentCount - 1> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const std::optional<std::uint32_t> number = Number(arguments[i + 1]);
        if (!number)
        {
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    Guid guid;
    guid.data1 = numbers[0];
    guid.data2 = static_cast<std::uint16_t>(numbers[1]);
    guid.data3 = static_cast<std::uint16_t>(numbers[2]);
    for (std::size_t i = 0; i < guid.data4.size(); ++i)
    {
        guid.data4[i] = static_cast<std::uint8_t>(numbers[3 + i]);
    }
    return guid;
}

// The GUID of a call's one string argument, `"xxxxxxxx-..."`.
std::optional<Guid> QuotedGuid(const std::vector<std::u16string>& arguments)
{
    if (arguments.size() != 1)
    {
        return std::nullopt;
    }
    const std::u16string_view text = arguments.front();
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
    {
        return std::nullopt;
    }
    return Guid::Parse(text.substr(1, text.size() - 2));
}

} // namespace

std::vector<std::u16string> GuidMacroNames()
{
    return {std::u16string(DefineGuid),  std::u16string(DefineKnownFolder), std::u16string(ExternGuid),
            std::u16string(CrtUuidDecl), std::u16string(MidlInterface),     std::u16string(DeclspecUuid)};
}

GuidMarks ReadGuidCalls(const std::vector<CppPreprocessor2::MacroCall>& calls, const std::u16string& text,
                        const CppPreprocessor2::FileLineCollection& lines)
{
    GuidMarks marks;
    const auto& rows = lines.Lines();
    for (const CppPreprocessor2::MacroCall& call : calls)
    {
        if (call.row >= rows.size())
        {
            continue;
        }
        const std::size_t index = std::size_t(rows[call.row].startIndex) + call.column;
        const auto position = reinterpret_cast<std::uintptr_t>(text.data() + std::min(index, text.size()));
        const bool variable =
            call.name == DefineGuid || call.name == DefineKnownFolder || call.name == ExternGuid;
        if (variable || call.name == CrtUuidDecl)
        {
            const std::optional<Guid> guid = NumberedGuid(call.arguments);
            if (!guid || call.arguments.front().empty())
            {
                continue;
            }
            if (variable)
            {
                marks.AddVariable(call.arguments.front(), position, *guid);
            }
            else
            {
                marks.AddTypeName(call.arguments.front(), *guid);
            }
        }
        else if (call.name != MidlInterface && call.name != DeclspecUuid)
        {
            continue;
        }
        else if (const std::optional<Guid> guid = QuotedGuid(call.arguments))
        {
            marks.AddRecord(position, *guid);
        }
    }
    return marks;
}

} // namespace Vantrel::Parser
