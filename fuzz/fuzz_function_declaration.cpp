// One function declaration parsed on arbitrary text, as a single declaration is parsed on request:
// the function parser and the function-pointer parser either match or fail, and every accessor of
// the result can be read, or the parser core raises its own error; never a crash, a hang or a stack
// overflow. Each input byte becomes one code unit; a zero byte ends the text.
//
// Both parses run again without look-ahead (UngatedParse) and must end where they ended before, with
// the same names and parameter counts, or the look-ahead changed a result.
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/Pools.h"
#include "tests/declarations/GatedAndUngated.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Reads every range of the parameters, so that a range outside the text is caught by the sanitizer.
std::size_t Touch(const CppParser::FunctionParameterParserList& parameters)
{
    std::size_t units = 0;
    for (const CppParser::FunctionParameterParser* parameter : parameters)
    {
        units += parameter->GetParameterType().GetVariableType().View().size();
        units +=
            parameter->GetParameterName().View().size() + parameter->GetParameterDefaultValue().View().size();
        units += parameter->GetPointersAndReferences().size() + parameter->GetArrays().size();
        units += parameter->GetFunctionPointerParameterType().GetName().View().size();
    }
    return units;
}

// What the two parsers made of the text: where each stopped, its name, its parameter counts and the
// error, when one was raised.
struct Outcome
{
    const char16_t* functionEnd = nullptr;
    const char16_t* functionName = nullptr;
    std::size_t functionParameters = 0;
    const char16_t* pointerEnd = nullptr;
    const char16_t* pointerName = nullptr;
    std::size_t pointerParameters = 0;
    std::u16string error;
    const char16_t* errorPosition = nullptr;

    bool operator==(const Outcome&) const = default;
};

Outcome Parse(const std::u16string& text)
{
    const CppParser::ParserInitialise pools;
    Outcome outcome;
    try
    {
        CppParser::FunctionDeclarationParser function;
        const char16_t* cursor = text.c_str();
        if (function.Parse(cursor))
        {
            volatile std::size_t units =
                function.GetFunctionName().View().size() + Touch(function.GetParameters()) +
                Touch(function.GetReturnFunctionParameters()) + function.GetNamespace().size();
            (void)units;
            outcome.functionEnd = cursor;
            outcome.functionName = function.GetFunctionName().begin();
            outcome.functionParameters = function.GetParameters().size();
        }
        CppParser::FunctionPointerParser pointer;
        cursor = text.c_str();
        if (pointer.Parse(cursor))
        {
            volatile std::size_t units = pointer.GetName().View().size() + Touch(pointer.GetParameters()) +
                                         Touch(pointer.GetReturnFunctionParameters());
            (void)units;
            outcome.pointerEnd = cursor;
            outcome.pointerName = pointer.GetName().begin();
            outcome.pointerParameters = pointer.GetParameters().size();
        }
    }
    catch (const CppParser::Exception& error)
    {
        outcome.error = error.What();
        outcome.errorPosition = error.GetPosition();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text(data, data + size);
    const auto [gated, ungated] = DeclarationTest::GatedAndUngated([&] { return Parse(text); });
    if (!(gated == ungated))
    {
        std::abort();
    }
    return 0;
}
