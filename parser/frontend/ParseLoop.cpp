// The parse loop over the preprocessed text and the mapping of its failures to header and line.
#include "parser/frontend/ParseLoop.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

namespace Vantrel::Parser
{

namespace
{

// The error for a failure at `position` of the text that starts at `start`.
ParseLoadedFileException FailureAt(const std::u16string& message, const char16_t* start,
                                   const char16_t* position,
                                   const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    const auto index = static_cast<std::uint32_t>(position - start);
    return ParseLoadedFileException(
        message, static_cast<std::int32_t>(fileLineMapper.GetContainingFileLineNumberForIndex(index)),
        fileLineMapper.GetContainingFileForIndex(index));
}

} // namespace

ParseLoadedFileException::ParseLoadedFileException(std::u16string message, std::int32_t lineNumber,
                                                   std::u16string fileName)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message)),
      mLineNumber(lineNumber), mFileName(std::move(fileName))
{
}

void ParseLoadedFile(const char16_t* fileData, const CppPreprocessor2::FileLineCollection& fileLineMapper,
                     CppParser::ParserElementList& elements, const ProgressInterface& progress,
                     const ParseRoundObserver& afterRound)
{
    progress.OnProgress(u"Parsing headers...");
    const General::PerformanceTimer timer;
    // The observer's time is not the parse's: a caller that loads each round reports it as loading.
    double observerSeconds = 0;
    const char16_t* const start = fileData;
    const char16_t* position = fileData;
    while (*position != 0 && *position < 33)
    {
        ++position;
    }
    try
    {
        while (*position != 0)
        {
            if (!elements.Parse(position))
            {
                throw FailureAt(CppParser::UnableToParseLine, start, position, fileLineMapper);
            }
            if (afterRound)
            {
                const General::PerformanceTimer observerTimer;
                afterRound(elements);
                observerSeconds += observerTimer.GetSeconds();
            }
        }
    }
    catch (const CppParser::Exception& error)
    {
        // A parser error always names a position in the text; one without falls back to the start
        // of the declaration that raised it.
        const char16_t* where = error.GetPosition() != nullptr ? error.GetPosition() : position;
        throw FailureAt(error.What(), start, where, fileLineMapper);
    }
    progress.OnTiming(u"Finished:", timer.GetSeconds() - observerSeconds);
}

} // namespace Vantrel::Parser
