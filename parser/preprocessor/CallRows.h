// Calls of function-like macros whose argument list goes on over the following rows
// (`ADD(1,` then `2)`), and the expansion step of the row loop, which takes such rows in.
#pragma once

#include "parser/text/Scanners.h"

#include <cstddef>
#include <string>
#include <vector>

namespace CppPreprocessor2
{

class MacroCallRecorder;
class MacroExpander;
class MacroTable;
class RowTextStore;
class TextFileRow;

// True when `row` has a `(` outside double quotes whose `)` is not on the row, and the word just
// before the first such `(` names a function-like macro: the row opens a call that goes on over
// the following rows.
bool OpensUnfinishedCall(const MacroTable& table, Parsing::StringRange row);

// The expansion step of the row loop, with the buffers it reuses from row to row.
class RowExpander
{
public:
    // Expands with `expander`; new row texts are kept in `store`.
    RowExpander(MacroExpander& expander, RowTextStore& store) : mExpander(expander), mStore(store) {}
    RowExpander(const RowExpander&) = delete;
    RowExpander& operator=(const RowExpander&) = delete;

    // Expands `row`, the row loop's working copy of `rows[index]`, a row that is not a definition.
    // When the row opens a call of a function-like macro that it does not close, or ends with the
    // name of one whose `(` opens a later row after blank rows only, the following rows up to the
    // one that closes the call are taken in too, joined with a space, and the call's
    // expansion becomes the text of `row`; the following rows are only read. Otherwise the row's
    // text becomes its expansion, when anything was expanded. Returns the index of the last row
    // that a call over several rows took in, which the caller must treat as emptied (`index` when
    // none). Raises CppPreprocessor2Exception "Mismatched () brackets" or one of the
    // mismatched-quote messages for a call over several rows that does not close properly, and
    // the errors of MacroExpander::Expand.
    std::size_t ExpandRow(TextFileRow& row, const std::vector<TextFileRow>& rows, std::size_t index);
    // The rows' calls of the macros `recorder` watches go to it from now on (none when null).
    void SetRecorder(MacroCallRecorder* recorder) { mRecorder = recorder; }

private:
    MacroExpander& mExpander;
    RowTextStore& mStore;
    MacroCallRecorder* mRecorder = nullptr;
    std::u16string mExpanded;
    std::u16string mCall;
};

} // namespace CppPreprocessor2
