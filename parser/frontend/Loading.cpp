// The loading stage over the parse loop.
#include "parser/frontend/Loading.h"

#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/PositionedParserException.h"
#include "parser/text/Paths.h"

#include <algorithm>

namespace Vantrel::Parser
{

// The members initialize in their declared order, store first, because the registry is made from
// the store and the root from both. Moving the fields in the class would break this.
LoadedTree::LoadedTree(LayoutTarget target)
    : mStore(DefinitionStore::Create()), mRegistry(mStore->Make<TypeBuilder>(*mStore)),
      mRoot(mStore->Make<RootNamespace>(*mStore, *mRegistry))
{
    mRegistry->SetTarget(target);
    // The root needs the registry to be built, so the registry can learn of its root only now that
    // both exist.
    mRegistry->SetRoot(*mRoot);
}

std::shared_ptr<const IRootNamespace> LoadedTree::RootHandle() const
{
    return mStore->Share<IRootNamespace>(mRoot);
}

std::shared_ptr<TypeBuilder> LoadedTree::RegistryHandle() const
{
    // The handle points at the registry but shares ownership of the store, so holding it keeps the
    // root and every other definition alive too.
    return std::shared_ptr<TypeBuilder>(mStore, mRegistry);
}

ParseAndLoad::ParseAndLoad(LoadedTree& tree, const std::u16string& text,
                           const CppPreprocessor2::FileLineCollection& lines,
                           const ProgressInterface& progress, unsigned jobs, DiagnosticSink& diagnostics,
                           const ParsedRoundObserver& observer, const GuidMarks* guids,
                           const AnnotationMarks* annotations)
    : mTree(tree), mGuids(guids), mAnnotations(annotations), mTextData(text), mText(text.c_str()),
      mLines(lines), mProgress(progress), mDiagnostics(diagnostics)
{
    // Each pass that returns false has recorded a new failed declaration, joined start or
    // namespace block, which the next pass treats differently. That is what ends the loop.
    if (diagnostics.KeepGoing())
    {
        // The declarations parse the same in every pass: the observer sees the first.
        while (!LoadKeepingGoing(jobs, mPasses == 0 ? observer : ParsedRoundObserver()))
        {
        }
        return;
    }
    ElementLoader loader(tree.Registry());
    loader.SetGuidMarks(mGuids);
    loader.SetAnnotationMarks(mAnnotations);
    Scope& scope = tree.Root().InnerScope();
    // The top-level list's using level, as a load of the whole list holds it.
    const TypeBuilder::UsingLevel level(tree.Registry());
    const auto load = [&](const CppParser::ParserElementList& parsed)
    {
        // The observer runs ahead of the error check, so it still sees the rounds parsed after
        // loading has stopped.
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
            // The sum grows round by round, a failing round included, and FinishLoading adds its
            // own time to it.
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

namespace
{

// True for a block of declarations with no name of its own (`extern "C" { ... }`), which the loader
// loads member by member into the scope around it.
bool IsDeclarationBlock(const CppParser::ParserElement& element)
{
    return !element.GetScopeElements().empty() && !element.GetVariableType().IsMatch() &&
           !element.GetNamespace().IsMatch() && !element.GetFunction().IsMatch() &&
           !element.GetFunctionPointer().IsMatch();
}

} // namespace

// Blocks and namespaces recurse, so failures are recorded for single declarations only, keyed by
// where they start in the text. Parser objects differ from pass to pass, but the text stays put,
// so its addresses identify a declaration across passes.
void ParseAndLoad::LoadOrSkip(ElementLoader& loader, const CppParser::ParserElement& element, Scope& scope,
                              bool& whole)
{
    if (IsDeclarationBlock(element))
    {
        // As the loader loads the block, with the block's using level, but a bad member skips
        // only itself.
        const TypeBuilder::UsingLevel level(mTree.Registry());
        for (const CppParser::ParserElement* member : element.GetScopeElements())
        {
            LoadOrSkip(loader, *member, scope, whole);
        }
        return;
    }
    if (const CppParser::NamespaceParser& space = element.GetNamespace(); space.IsMatch())
    {
        // Member by member, with the body's using level, so that a bad member skips only itself.
        Scope& inner = loader.NamespaceScope(space.GetName().View(), scope, PositionOf(space));
        const TypeBuilder::UsingLevel level(mTree.Registry());
        for (const CppParser::ParserElement* member : space.GetElements())
        {
            LoadOrSkip(loader, *member, inner, whole);
        }
        return;
    }
    const char16_t* start = element.GetMatch().begin();
    // Loading a known failure again could leave the same partial definitions behind and ask for
    // yet another pass. A joined start is skipped here too, its error being among the parse
    // failures.
    if (mLoadFailures.contains(start) || mJoinedFailures.contains(start))
    {
        return;
    }
    const std::size_t made = mTree.DefinitionCount();
    try
    {
        // Only a positioned error is handled here. Any other exception goes up to the round's
        // handler, which stores it and stops the loading.
        loader.LoadTopLevel(element, scope);
    }
    catch (const PositionedParserException& error)
    {
        mLoadFailures.emplace(start, SkippedDeclaration{error.Position(), error.Message()});
        // A failure before the declaration made anything changed nothing.
        whole = whole && mTree.DefinitionCount() == made;
    }
}

Scope& ParseAndLoad::BlockScope(ElementLoader& loader, const char16_t* start, Scope& scope)
{
    Scope* target = &scope;
    // The map is ordered by first member, so an outer block comes before those inside it and each
    // match nests in the one before. With blocks at 100 to 900 and 300 to 500, a start of 350 goes
    // through both, while 600 takes the outer alone.
    for (const auto& [inside, block] : mNamespaceBlocks)
    {
        if (inside <= start && start < block.close)
        {
            target = &loader.NamespaceScope(block.name, *target,
                                            reinterpret_cast<std::uintptr_t>(block.declaration));
        }
    }
    return *target;
}

bool ParseAndLoad::LoadKeepingGoing(unsigned jobs, const ParsedRoundObserver& observer)
{
    if (mPasses != 0)
    {
        mProgress.OnProgress(u"Loading again without the declarations that failed...");
        // This replaces the contents of the caller's tree, so the loader, scope and using level
        // below must be taken after it; earlier ones would belong to the old tree.
        mTree = mTree.Renewed();
    }
    ++mPasses;
    // Every pass parses the whole text and meets these errors again, so keeping them would report
    // them twice. Load failures must persist, since later passes skip those declarations.
    mParseFailures.clear();
    bool whole = true;
    ElementLoader loader(mTree.Registry());
    loader.SetGuidMarks(mGuids);
    loader.SetAnnotationMarks(mAnnotations);
    Scope& scope = mTree.Root().InnerScope();
    const TypeBuilder::UsingLevel level(mTree.Registry());
    const auto load = [&](const CppParser::ParserElementList& parsed)
    {
        if (observer)
        {
            observer(parsed);
        }
        if (mLoadError)
        {
            return;
        }
        const StageTimer timer(mProgress);
        try
        {
            for (const CppParser::ParserElement* element : parsed)
            {
                LoadOrSkip(loader, *element, BlockScope(loader, element->GetMatch().begin(), scope), whole);
            }
        }
        catch (...)
        {
            mLoadError = std::current_exception();
        }
        mLoadSeconds += timer.GetSeconds();
    };
    const auto skip = [this, &whole](const ParseFailure& failure)
    {
        mParseFailures.push_back({reinterpret_cast<std::uintptr_t>(failure.position), failure.message});
        // Loaded already in this pass: the tree is made again without it.
        if (failure.joined != nullptr && mJoinedFailures.insert(failure.joined).second)
        {
            whole = false;
        }
    };
    ParseThreads threads;
    threads.jobs = jobs;
    // The passes after the first are the loading's: the host sees the parse stage once.
    const auto enter = [this, &whole](const EnteredNamespace& block)
    {
        // Its members went to the scope around it in this pass, and failed there if they did.
        if (mNamespaceBlocks.emplace(block.inside, block).second)
        {
            whole = false;
            // Those failures may come from loading the members into the wrong scope. Forgetting
            // them gives each member a new try inside its namespace.
            std::erase_if(mLoadFailures, [&block](const auto& failure)
                          { return failure.first >= block.inside && failure.first < block.close; });
        }
    };
    ParseLoadedFileOnThreads(mTextData, mLines, mPasses == 1 ? mProgress : ProgressInterface(), load, threads,
                             nullptr, skip, enter);
    // A stored error also ends the passes, since FinishLoading will throw it and another pass
    // could not clear it.
    return whole || mLoadError;
}

void ParseAndLoad::FinishLoading()
{
    mProgress.OnProgress(u"Processing parser elements...");
    const StageTimer timer(mProgress);
    if (mDiagnostics.KeepGoing())
    {
        FinishKeepingGoing();
        mProgress.OnTiming(u"Finished:", mLoadSeconds + timer.GetSeconds());
        return;
    }
    try
    {
        if (mLoadError)
        {
            // Thrown inside the try, a positioned loading error is reported just like one from the
            // completion steps below, which are then not run.
            std::rethrow_exception(mLoadError);
        }
        ElementLoader::PostProcessForwardDeclares(mTree.Root().InnerScope(), mTree.Registry());
        ElementLoader::EvaluateLateConstants(mTree.Root().InnerScope(), mTree.Registry());
        if (mGuids != nullptr)
        {
            ElementLoader::ApplyTypeUuids(*mGuids, mTree.Registry());
        }
    }
    catch (const PositionedParserException& error)
    {
        mDiagnostics.ReportError(error.Message(), SourceLocator(mLines, mText).Locate(error.Position()));
    }
    mProgress.OnTiming(u"Finished:", mLoadSeconds + timer.GetSeconds());
}

void ParseAndLoad::FinishKeepingGoing()
{
    if (mLoadError)
    {
        // This leaves before the skipped declarations are gathered, so none of them is reported in
        // this case.
        std::rethrow_exception(mLoadError);
    }
    std::vector<SkippedDeclaration> errors = std::move(mParseFailures);
    for (auto& [start, failure] : mLoadFailures)
    {
        errors.push_back(std::move(failure));
    }
    mLoadFailures.clear();
    try
    {
        ElementLoader::PostProcessForwardDeclares(mTree.Root().InnerScope(), mTree.Registry());
        ElementLoader::EvaluateLateConstants(mTree.Root().InnerScope(), mTree.Registry());
        if (mGuids != nullptr)
        {
            ElementLoader::ApplyTypeUuids(*mGuids, mTree.Registry());
        }
    }
    catch (const PositionedParserException& error)
    {
        // The first completion step to fail ends the rest, so they add at most one error to the
        // list.
        errors.push_back({error.Position(), error.Message()});
    }
    // Load failures come out of an unordered map, so sorting is what gives text order. Positions
    // are addresses within one text and compare as such; the message breaks ties, keeping the
    // order the same from run to run.
    std::sort(errors.begin(), errors.end(),
              [](const SkippedDeclaration& a, const SkippedDeclaration& b)
              { return a.position != b.position ? a.position < b.position : a.message < b.message; });
    const SourceLocator locator(mLines, mText);
    for (SkippedDeclaration& error : errors)
    {
        mDiagnostics.ReportError(std::move(error.message), locator.Locate(error.position));
    }
}

} // namespace Vantrel::Parser
