// One function declaration parsed on arbitrary text, as a single declaration is parsed on request:
// the function parser and the function-pointer parser either match or fail, and every accessor of
// the result can be read, or the parser core raises its own error; never a crash, a hang or a stack
// overflow. Each input byte becomes one code unit; a zero byte ends the text.
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/Pools.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

// Reads every range of the parameters, so that a range outside the text is caught by the sanitizer.
std::size_t Touch(const CppParser::FunctionParameterParserList& parameters)
{
    std::size_t units = 0;
    for (const CppParser::FunctionParameterParser* parameter : parameters)
    {
        units += parameter->GetParameterType().GetVariableType().view().size();
        units +=
            parameter->GetParameterName().view().size() + parameter->GetParameterDefaultValue().view().size();
        units += parameter->GetPointersAndReferences().size() + parameter->GetArrays().size();
        units += parameter->GetFunctionPointerParameterType().GetName().view().size();
    }
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text(data, data + size);
    const CppParser::ParserInitialise pools;
    try
    {
        CppParser::FunctionDeclarationParser function;
        const char16_t* cursor = text.c_str();
        if (function.Parse(cursor))
        {
            volatile std::size_t units =
                function.GetFunctionName().view().size() + Touch(function.GetParameters()) +
                Touch(function.GetReturnFunctionParameters()) + function.GetNamespace().size();
            (void)units;
        }
        CppParser::FunctionPointerParser pointer;
        cursor = text.c_str();
        if (pointer.Parse(cursor))
        {
            volatile std::size_t units = pointer.GetName().view().size() + Touch(pointer.GetParameters()) +
                                         Touch(pointer.GetReturnFunctionParameters());
            (void)units;
        }
    }
    catch (const CppParser::Exception&)
    {
    }
    return 0;
}
