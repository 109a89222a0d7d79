// The loading stage of the pipeline, run over the parse loop: each top-level declaration becomes
// definitions as soon as it is parsed, and its parser objects go back to the pools, so a parse never
// holds the elements of the whole text. What the host sees is the sequence of stages of a parse
// that loads after parsing: "Parsing headers..." and its "Finished:" (the parse alone), then
// "Processing parser elements..." and its "Finished:" (the loading, summed, and the completion of
// forward declarations); a parse error anywhere wins over a loading error, which is reported in the
// loading stage, as when the stages run one after the other.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/frontend/Diagnostics.h"
#include "parser/frontend/Progress.h"
#include "parser/frontend/TopLevelSplitter.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeBuilder.h"
#include "parser/preprocessor/Output.h"
#include "vantrel/parser/Layout.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel::Parser
{

class AnnotationMarks;
class ElementLoader;
class GuidMarks;

// The tree a parse builds and the registry it fills.
class LoadedTree
{
public:
    // A fresh store with an empty registry (sizes for `target`) and root.
    explicit LoadedTree(LayoutTarget target);

    RootNamespace& Root() const { return *mRoot; }
    TypeBuilder& Registry() const { return *mRegistry; }
    // Handles that keep the whole tree alive.
    std::shared_ptr<const IRootNamespace> RootHandle() const;
    std::shared_ptr<TypeBuilder> RegistryHandle() const;
    // How many definitions the tree holds, built-in types and parameters included.
    std::size_t DefinitionCount() const { return mStore->DefinitionCount(); }
    // Where the tree's definitions were declared, for as long as the tree lives.
    void SetPlaces(std::shared_ptr<const DefinitionPlaces> places)
    {
        mPlaces = places;
        mStore->SetPlaces(std::move(places));
    }
    // A fresh tree for the same target and places.
    LoadedTree Renewed() const
    {
        LoadedTree tree(mRegistry->Target());
        tree.SetPlaces(mPlaces);
        return tree;
    }

private:
    std::shared_ptr<DefinitionStore> mStore;
    std::shared_ptr<const DefinitionPlaces> mPlaces;
    TypeBuilder* mRegistry;
    RootNamespace* mRoot;
};

// Called with the declarations of each round before they are loaded (the check counts them).
using ParsedRoundObserver = std::function<void(const CppParser::ParserElementList&)>;

// Parses `text` (its line map `lines`) over `jobs` threads and loads every declaration into `tree`,
// in text order on the calling thread; one job parses on the calling thread alone. Reports a parse
// error with header and line to `diagnostics` (the registry is then not the caller's concern: `tree`
// is dropped). Returns when the parse stage has succeeded; the loading stage's report and its
// error, if loading failed, come from FinishLoading.
//
// With a keep-going sink, a declaration that does not parse or load is skipped and the parse goes
// on. A declaration whose loading fails may have left definitions behind (a struct registered
// before a member failed): the tree is then made again from the start, by a new pass over the text
// whole. A bad member of an `extern "C"` block or of a namespace skips only itself (the parse
// enters a block that does not parse, a block is loaded member by member, and the members of a
// namespace so entered go into the namespace from the next pass on). A
// declaration that names a skipped one then fails in its turn, and no definition of the tree refers to one
// that is not there; each new pass is reported as "Loading again without the declarations that failed...".
// The parse and load errors reach the sink in FinishLoading, in text order.
class ParseAndLoad
{
public:
    // `guids` (may be null; it must outlive the loading) places the GUIDs of the parse's macro calls,
    // `annotations` (the same) its parameter annotations.
    ParseAndLoad(LoadedTree& tree, const std::u16string& text,
                 const CppPreprocessor2::FileLineCollection& lines, const ProgressInterface& progress,
                 unsigned jobs, DiagnosticSink& diagnostics, const ParsedRoundObserver& observer = {},
                 const GuidMarks* guids = nullptr, const AnnotationMarks* annotations = nullptr);

    // Reports "Processing parser elements...", reports the first loading error (with the header
    // and line of its declaration) to the diagnostics or completes the forward declarations, and
    // reports "Finished:" with the loading time. Keep-going: reports every error in text order.
    void FinishLoading();

    // The passes over the text a keep-going parse took (1 when no loading failed midway).
    std::size_t Passes() const { return mPasses; }

private:
    // An error of a keep-going parse, at its position in the text.
    struct SkippedDeclaration
    {
        std::uintptr_t position;
        std::u16string message;
    };

    // One pass of a keep-going parse over the text into a fresh tree; false when a declaration
    // failed to load after it had made definitions, so that the tree must be made again.
    bool LoadKeepingGoing(unsigned jobs, const ParsedRoundObserver& observer);
    // Loads `element` into `scope` unless it failed before, and records its failure; clears
    // `whole` when the failure may have left definitions behind. The members of an `extern "C"`
    // block go one by one, so that a bad member skips only itself.
    void LoadOrSkip(ElementLoader& loader, const CppParser::ParserElement& element, Scope& scope,
                    bool& whole);
    // The scope that a top-level declaration starting at `start` goes into: that of the namespace
    // blocks around it that the parse entered, innermost, else `scope`.
    Scope& BlockScope(ElementLoader& loader, const char16_t* start, Scope& scope);
    // FinishLoading of a keep-going parse: the forward declarations, then every error in text order.
    void FinishKeepingGoing();

    LoadedTree& mTree;
    const GuidMarks* mGuids;
    const AnnotationMarks* mAnnotations;
    const std::u16string& mTextData;
    const char16_t* mText;
    const CppPreprocessor2::FileLineCollection& mLines;
    ProgressInterface mProgress;
    DiagnosticSink& mDiagnostics;
    std::exception_ptr mLoadError;
    double mLoadSeconds = 0;
    std::size_t mPasses = 0;
    // Keep-going: the parse failures of the last pass, and the declarations that failed to load
    // by their start, with the first error of each.
    std::vector<SkippedDeclaration> mParseFailures;
    std::unordered_map<const char16_t*, SkippedDeclaration> mLoadFailures;
    // Keep-going: the starts of declarations that parsed but began one that failed (`int broken`
    // of `int broken(;`), skipped in every later pass without an error of their own.
    std::unordered_set<const char16_t*> mJoinedFailures;
    // Keep-going: the namespace blocks the parse entered, by their first member; each block's
    // members are loaded into its namespace from the pass after the one that found it.
    std::map<const char16_t*, EnteredNamespace> mNamespaceBlocks;
};

} // namespace Vantrel::Parser
