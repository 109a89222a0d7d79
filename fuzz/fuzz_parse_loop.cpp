// The parse loop on arbitrary text: every input either parses or ends in the loop's own error,
// never in a crash, a hang or a stack overflow. Each input byte becomes one code unit; a zero byte
// ends the text as it ends the preprocessed text.
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/ParseLoop.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text(data, data + size);
    const CppParser::ParserInitialise pools;
    const CppPreprocessor2::FileLineCollection lines;
    CppParser::ParserElementList elements;
    try
    {
        Vantrel::Parser::ParseLoadedFile(text.c_str(), lines, elements, Vantrel::Parser::ProgressInterface());
    }
    catch (const Vantrel::Parser::ParseLoadedFileException&)
    {
    }
    return 0;
}
