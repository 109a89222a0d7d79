// The split points of a preprocessed text for the parse over threads: where a top-level declaration
// can end; also where a keep-going parse goes on after a declaration that failed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

// Where a top-level declaration of a preprocessed text can end: after a ";", or after a "}" that
// nothing of a declarator follows, outside brackets, braces and string and character literals
// (which end at a line break at the latest). The split points are the first code units after the
// white space there. A split point may still lie inside a declaration that the parse reads
// further (`struct S { int a; } *p`), and then costs a second parse, never a different result.
class TopLevelSplitter
{
public:
    // Splits [begin, end), where `begin` is the start of the first declaration.
    TopLevelSplitter(const char16_t* begin, const char16_t* end);

    // The first split point at least `length` code units after the last one returned (after
    // `begin` at first), or `end` when there is none.
    const char16_t* Next(std::size_t length);

private:
    const char16_t* mLast;
    const char16_t* mCursor;
    const char16_t* mEnd;
    // Brackets and braces open at mCursor.
    std::size_t mDepth = 0;
};

// Where the parse goes on after the top-level declaration at `declaration` failed at `failure`
// (keep-going): the first split point after `declaration` and not before `failure`, or `end`, the
// split points found as TopLevelSplitter finds them but with brackets not counted (in a text that
// failed, an unclosed one would hide every later end). They depend on the text alone, so the parse
// on one thread and over several goes on at the same place.
// A "}" that closes nothing stops the skip in front of it, since it may close the block the
// declaration stands in (EnterExternCBlock); one that is the declaration is skipped alone.
const char16_t* SkipFailedDeclaration(const char16_t* declaration, const char16_t* failure,
                                      const char16_t* end);

// True when the declaration parsed from `declaration` up to `next` is the start of the one that fails
// at `next` (keep-going): it ends with neither ";" nor "}", and what follows can only go on with it
// ("(", "[", ",", "=", ")"), as `int broken` of `int broken(;`.
bool ContinuesIntoFailure(const char16_t* declaration, const char16_t* next);

// The first declaration inside the block that `extern "C" {` opens at `position`, past the blanks;
// null when no such block opens there. A keep-going parse enters a block that failed to parse, so
// that its bad member skips only itself: the members are loaded as the block's loading loads them.
const char16_t* EnterExternCBlock(const char16_t* position, const char16_t* end);

// A namespace block that a keep-going parse entered because it failed to parse: its members were
// parsed as top-level declarations, and belong to the namespace.
struct EnteredNamespace
{
    // The namespace's name; empty for an unnamed one.
    std::u16string_view name;
    // The "namespace" keyword, its first member, and the "}" that closes it.
    const char16_t* declaration = nullptr;
    const char16_t* inside = nullptr;
    const char16_t* close = nullptr;
};

// The blocks a keep-going parse has entered and not yet left, innermost last: `extern "C" {` and
// `namespace N {` blocks whose declaration failed, so that a bad member skips only itself.
class EnteredBlocks
{
public:
    bool Empty() const { return mBlocks.empty(); }
    // Enters the block that the failed declaration at `position` opens, and gives its first
    // member past the blanks; null (nothing entered) when it opens none.
    const char16_t* Enter(const char16_t* position, const char16_t* end);
    // Leaves the innermost block at its "}" at `close`; the namespace it was, if it was one.
    std::optional<EnteredNamespace> Leave(const char16_t* close);

private:
    // For an `extern "C"` block, a namespace without a declaration.
    std::vector<EnteredNamespace> mBlocks;
};

} // namespace Vantrel::Parser
