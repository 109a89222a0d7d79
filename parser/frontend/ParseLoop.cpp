// The parse loop over the preprocessed text and the mapping of its failures to header and line, on
// the calling thread or over worker threads (the run board and the worker team of
// RunBoard.h and WorkerTeam.h, over the split points of TopLevelSplitter.h).
#include "parser/frontend/ParseLoop.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/frontend/RunBoard.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/frontend/TopLevelSplitter.h"
#include "parser/frontend/WorkerTeam.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace Vantrel::Parser
{

namespace
{

// The error for `failure` in the text that starts at `start`.
ParseLoadedFileException ErrorFor(const ParseFailure& failure, const char16_t* start,
                                  const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    return ParseLoadedFileException(failure.message,
                                    SourceLocator(fileLineMapper, start).Locate(failure.position));
}

} // namespace

ParseLoadedFileException::ParseLoadedFileException(std::u16string message, General::SourceLocation location)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message)),
      mLocation(std::move(location))
{
}

ParseFailure FailureOf(const CppParser::Exception& error, const char16_t* declaration)
{
    return {error.What(), error.GetPosition() != nullptr ? error.GetPosition() : declaration};
}

void ParseLoadedFile(const char16_t* fileData, const CppPreprocessor2::FileLineCollection& fileLineMapper,
                     CppParser::ParserElementList& elements, const ProgressInterface& progress,
                     const ParseRoundObserver& afterRound, const ParseFailureObserver& onFailure,
                     const EnteredNamespaceObserver& onNamespace)
{
    progress.OnProgress(u"Parsing headers...");
    const StageTimer timer(progress);
    // The observer's time is not the parse's: a caller that loads each round reports it as loading.
    double observerSeconds = 0;
    const char16_t* const start = fileData;
    const char16_t* position = fileData;
    // Blanks and control characters (code units 1 to 32) before the first declaration.
    CppParser::SkipWhiteSpace(position);
    // The end of the text, for the skips of a keep-going parse; found at the first.
    const char16_t* end = nullptr;
    std::optional<ParseFailure> failure;
    EnteredBlocks openBlocks;
    // The start of the declaration parsed last.
    const char16_t* parsed = nullptr;
    while (*position != 0)
    {
        const char16_t* const declaration = position;
        if (!openBlocks.Empty() && *position == u'}')
        {
            if (const std::optional<EnteredNamespace> left = openBlocks.Leave(position); left && onNamespace)
            {
                onNamespace(*left);
            }
            ++position;
            CppParser::SkipWhiteSpace(position);
            continue;
        }
        try
        {
            if (!elements.Parse(position))
            {
                failure = ParseFailure{CppParser::UnableToParseLine, position};
            }
            else if (afterRound)
            {
                const StageTimer observerTimer(progress);
                afterRound(elements);
                observerSeconds += observerTimer.GetSeconds();
            }
            if (!failure)
            {
                parsed = declaration;
            }
        }
        catch (const CppParser::Exception& error)
        {
            failure = FailureOf(error, position);
        }
        if (!failure)
        {
            continue;
        }
        if (!onFailure)
        {
            throw ErrorFor(*failure, start, fileLineMapper);
        }
        if (end == nullptr)
        {
            end = position + std::char_traits<char16_t>::length(position);
        }
        if (const char16_t* inside = openBlocks.Enter(position, end))
        {
            position = inside;
        }
        else
        {
            if (parsed != nullptr && ContinuesIntoFailure(parsed, position))
            {
                failure->joined = parsed;
            }
            onFailure(*failure);
            position = SkipFailedDeclaration(position, failure->position, end);
        }
        failure.reset();
        parsed = nullptr;
    }
    progress.OnTiming(u"Finished:", timer.GetSeconds() - observerSeconds);
}

void ParseLoadedFileOnThreads(std::u16string_view fileData,
                              const CppPreprocessor2::FileLineCollection& fileLineMapper,
                              const ProgressInterface& progress, const ParsedRunObserver& afterRun,
                              const ParseThreads& threads, ParseThreadsStatistics* statistics,
                              const ParseFailureObserver& onFailure,
                              const EnteredNamespaceObserver& onNamespace)
{
    const char16_t* const start = fileData.data();
    const char16_t* const end = start + fileData.size();
    const char16_t* first = start;
    while (first != end && CppParser::IsWhiteSpace(*first))
    {
        ++first;
    }
    const std::size_t runLength = std::max<std::size_t>(threads.runLength, 1);
    // A text of one run gains nothing from a thread: it parses here, round by round.
    const std::size_t runs = static_cast<std::size_t>(end - first) / runLength + 1;
    const std::size_t workers =
        std::min<std::size_t>({threads.jobs > 1 ? threads.jobs - 1 : 0, ParseThreads::MaxWorkers, runs});
    // The parse on the calling thread alone, round by round.
    const auto parseHere = [&]
    {
        CppParser::ParserElementList elements;
        ParseLoadedFile(
            start, fileLineMapper, elements, progress,
            [&afterRun](CppParser::ParserElementList& parsed)
            {
                afterRun(parsed);
                parsed.ResetMatch();
            },
            onFailure, onNamespace);
    };
    if (workers == 0 || runs < 2)
    {
        parseHere();
        return;
    }

    const StageTimer timer(progress);
    double observerSeconds = 0;
    RunBoard board(first, end, threads, workers, static_cast<bool>(onFailure));
    {
        const WorkerTeam team(board, workers);
        if (team.Size() == 0)
        {
            // Not one thread to be had.
            parseHere();
            return;
        }
        progress.OnProgress(u"Parsing headers...");
        // Recorded on every way out, a failure's included.
        const auto record = [&]
        {
            if (statistics != nullptr)
            {
                statistics->workers = team.Size();
                statistics->runs = board.RunCount();
                statistics->runsParsedAgain = board.RunsParsedAgain();
            }
        };
        for (TextRun* run = board.NextParsed(nullptr); run != nullptr; run = board.NextParsed(run))
        {
            if (run->elements && !run->elements->empty())
            {
                const StageTimer observerTimer(progress);
                afterRun(*run->elements);
                observerSeconds += observerTimer.GetSeconds();
            }
            for (const ParseFailure& skipped : run->failures)
            {
                onFailure(skipped);
            }
            for (const EnteredNamespace& entered : run->namespaces)
            {
                if (onNamespace)
                {
                    onNamespace(entered);
                }
            }
            board.Done(*run);
            if (run->error)
            {
                record();
                std::rethrow_exception(run->error);
            }
            if (run->failure)
            {
                record();
                throw ErrorFor(*run->failure, start, fileLineMapper);
            }
        }
        record();
    }
    progress.OnTiming(u"Finished:", timer.GetSeconds() - observerSeconds);
}

} // namespace Vantrel::Parser
