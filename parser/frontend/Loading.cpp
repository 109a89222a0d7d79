// The loading stage over the parse loop.
#include "parser/frontend/Loading.h"

#include "parser/frontend/ParseLoop.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/PositionedParserException.h"
#include "parser/text/Paths.h"
#include "vantrel/parser/ParserException.h"

namespace Vantrel::Parser
{

LoadedTree::LoadedTree(LayoutTarget target)
    : mStore(DefinitionStore::Create()), mRegistry(mStore->Make<TypeBuilder>(*mStore)),
      mRoot(mStore->Make<RootNamespace>(*mStore, *mRegistry))
{
    mRegistry->SetTarget(target);
}

std::shared_ptr<const IRootNamespace> LoadedTree::RootHandle() const
{
    return mStore->Share<IRootNamespace>(mRoot);
}

std::shared_ptr<TypeBuilder> LoadedTree::RegistryHandle() const
{
    return std::shared_ptr<TypeBuilder>(mStore, mRegistry);
}

void RaiseAtPosition(const std::u16string& message, std::uintptr_t position, const char16_t* text,
                     const CppPreprocessor2::FileLineCollection& lines)
{
    const auto start = reinterpret_cast<std::uintptr_t>(text);
    // Every loading error names a declaration of the text; one without a position has no place.
    if (position < start)
    {
        throw ParserException(message, 0, {});
    }
    const auto index = static_cast<std::uint32_t>((position - start) / sizeof(char16_t));
    throw ParserException(message, lines.GetContainingFileLineNumberForIndex(index),
                          lines.GetContainingFileForIndex(index));
}

ParseAndLoad::ParseAndLoad(LoadedTree& tree, const std::u16string& text,
                           const CppPreprocessor2::FileLineCollection& lines,
                           const ProgressInterface& progress, unsigned jobs,
                           const ParsedRoundObserver& observer)
    : mTree(tree), mText(text.c_str()), mLines(lines), mProgress(progress)
{
    ElementLoader loader(tree.Registry());
    Scope& scope = tree.Root().InnerScope();
    // The top-level list's using level, as a load of the whole list holds it.
    const TypeBuilder::UsingLevel level(tree.Registry());
    const auto load = [&](const CppParser::ParserElementList& parsed)
    {
        if (observer)
        {
            observer(parsed);
        }
        if (!mLoadError)
        {
            const General::PerformanceTimer timer;
            try
            {
                for (const CppParser::ParserElement* element : parsed)
                {
                    loader.LoadTopLevel(*element, scope);
                }
            }
            catch (...)
            {
                // Raised in the loading stage, after the parse stage has succeeded, as when the
                // stages run one after the other: a later parse error wins over it.
                mLoadError = std::current_exception();
            }
            mLoadSeconds += timer.GetSeconds();
        }
    };
    try
    {
        ParseThreads threads;
        threads.jobs = jobs;
        ParseLoadedFileOnThreads(text, lines, progress, load, threads);
    }
    catch (const ParseLoadedFileException& error)
    {
        throw ParserException(error.Message(), error.LineNumber(), error.FileName());
    }
}

void ParseAndLoad::FinishLoading()
{
    mProgress.OnProgress(u"Processing parser elements...");
    const General::PerformanceTimer timer;
    try
    {
        if (mLoadError)
        {
            std::rethrow_exception(mLoadError);
        }
        ElementLoader::PostProcessForwardDeclares(mTree.Root().InnerScope(), mTree.Registry());
    }
    catch (const PositionedParserException& error)
    {
        RaiseAtPosition(error.Message(), error.Position(), mText, mLines);
    }
    mProgress.OnTiming(u"Finished:", mLoadSeconds + timer.GetSeconds());
}

} // namespace Vantrel::Parser
