// The loading stage over the parse loop.
#include "parser/frontend/Loading.h"

#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/PositionedParserException.h"
#include "parser/text/Paths.h"

namespace Vantrel::Parser
{

LoadedTree::LoadedTree(LayoutTarget target)
    : mStore(DefinitionStore::Create()), mRegistry(mStore->Make<TypeBuilder>(*mStore)),
      mRoot(mStore->Make<RootNamespace>(*mStore, *mRegistry))
{
    mRegistry->SetTarget(target);
    mRegistry->SetRoot(*mRoot);
}

std::shared_ptr<const IRootNamespace> LoadedTree::RootHandle() const
{
    return mStore->Share<IRootNamespace>(mRoot);
}

std::shared_ptr<TypeBuilder> LoadedTree::RegistryHandle() const
{
    return std::shared_ptr<TypeBuilder>(mStore, mRegistry);
}

ParseAndLoad::ParseAndLoad(LoadedTree& tree, const std::u16string& text,
                           const CppPreprocessor2::FileLineCollection& lines,
                           const ProgressInterface& progress, unsigned jobs, DiagnosticSink& diagnostics,
                           const ParsedRoundObserver& observer)
    : mTree(tree), mText(text.c_str()), mLines(lines), mProgress(progress), mDiagnostics(diagnostics)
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
            const StageTimer timer(progress);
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
        mDiagnostics.ReportError(error.Message(), error.Location());
    }
}

void ParseAndLoad::FinishLoading()
{
    mProgress.OnProgress(u"Processing parser elements...");
    const StageTimer timer(mProgress);
    try
    {
        if (mLoadError)
        {
            std::rethrow_exception(mLoadError);
        }
        ElementLoader::PostProcessForwardDeclares(mTree.Root().InnerScope(), mTree.Registry());
        ElementLoader::EvaluateLateConstants(mTree.Root().InnerScope(), mTree.Registry());
    }
    catch (const PositionedParserException& error)
    {
        mDiagnostics.ReportError(error.Message(), SourceLocator(mLines, mText).Locate(error.Position()));
    }
    mProgress.OnTiming(u"Finished:", mLoadSeconds + timer.GetSeconds());
}

} // namespace Vantrel::Parser
