// The parse loop on arbitrary text: every input either parses or ends in the loop's own error,
// never in a crash, a hang or a stack overflow. Each input byte becomes one code unit; a zero byte
// ends the text as it ends the preprocessed text.
//
// The text is then parsed again without look-ahead (UngatedParse): the declarations must end where
// they ended before and the parse must stop at the same error, or the look-ahead changed a result.
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/ParseLoop.h"
#include "tests/declarations/GatedAndUngated.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Where each top-level declaration ended, and the message and position of the error that stopped
// the parse (empty when none did).
struct Outcome
{
    std::vector<const char16_t*> ends;
    std::u16string error;
    const char16_t* errorPosition = nullptr;

    bool operator==(const Outcome&) const = default;
};

Outcome ParseDeclarations(const char16_t* text)
{
    const CppParser::ParserInitialise pools;
    CppParser::ParserElementList elements;
    Outcome outcome;
    const char16_t* position = text;
    CppParser::SkipWhiteSpace(position);
    try
    {
        while (*position != 0)
        {
            if (!elements.Parse(position))
            {
                outcome.error = CppParser::UnableToParseLine;
                outcome.errorPosition = position;
                break;
            }
            outcome.ends.push_back(position);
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
    {
        const CppParser::ParserInitialise pools;
        const CppPreprocessor2::FileLineCollection lines;
        CppParser::ParserElementList elements;
        try
        {
            Vantrel::Parser::ParseLoadedFile(text.c_str(), lines, elements,
                                             Vantrel::Parser::ProgressInterface());
        }
        catch (const Vantrel::Parser::ParseLoadedFileException&)
        {
        }
    }
    const auto [gated, ungated] =
        DeclarationTest::GatedAndUngated([&] { return ParseDeclarations(text.c_str()); });
    if (!(gated == ungated))
    {
        std::abort();
    }
    return 0;
}
