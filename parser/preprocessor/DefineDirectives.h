// The `#define` and `#undef` rows of the row loop: a definition is recorded in the macro table and
// its row becomes `const int NAME = VALUE;` when VALUE is an integer constant (the first time NAME
// gets one) or is emptied; an `#undef` removes the name.
#pragma once

#include "parser/text/Scanners.h"

namespace CppPreprocessor2
{

class MacroExpander;
class MacroTable;
class RowTextStore;
class TextFileRow;
struct ValueExpansion;

// '#' [ws] 'define' [ws] name [ '(' parameters ')' ] [ws] value
// A prefix test: `#defineX 1` defines X. The name range covers a directly following parameter
// list.
class DefineRowParser : public Parsing::ParserBase
{
public:
    Parsing::StringRange Parse(Parsing::StringRange input) override;
    void Reset() override;

    // The name, with its parameter list for a function-like macro (`F(a, b)`); empty when the row
    // is not a definition.
    const Parsing::StringRange& GetName() const { return mName; }
    // The replacement text, trimmed at both ends; possibly empty.
    const Parsing::StringRange& GetValue() const { return mValue; }
    // The macro's name alone, without its parameter list (`F` of `F(a, b)`).
    const Parsing::StringRange& GetMacroName() const { return mMacroName; }

private:
    Parsing::StringRange mName;
    Parsing::StringRange mValue;
    Parsing::StringRange mMacroName;
};

// '#' [ws] 'undef' name
class UndefParser : public Parsing::ParserBase
{
public:
    Parsing::StringRange Parse(Parsing::StringRange input) override;
    void Reset() override;

    // The name to remove; empty when the row is not an `#undef` with a name.
    const Parsing::StringRange& GetName() const { return mName; }

private:
    Parsing::StringRange mName;
};

// Defines the macro that a `#define` row names: `name` is the name, with its parameter list when
// one follows it directly, and `value` the replacement text. A redefinition silently replaces
// value and parameters.
void RegisterDefinition(MacroTable& table, Parsing::StringRange name, Parsing::StringRange value);

// The `#undef` step of the row loop: when `row` is `#undef NAME`, removes NAME from `table`,
// empties the row and returns true; otherwise returns false and leaves the row alone.
bool ProcessUndefRow(MacroTable& table, TextFileRow& row);

// The `#define` step of the row loop: when `row` is a definition, records it in `table` (the table
// `expander` expands with) and returns true. The row becomes `const int NAME = VALUE;` (VALUE as
// written, the text kept in `store`) when the macro is object-like, no such row was produced for
// NAME before and VALUE is an integer constant expression whose names are macros with constant
// values; otherwise it is emptied. Returns false and leaves the row alone when it is not a
// definition. Raises the errors of MacroExpander::Expand.
bool ProcessDefineRow(MacroTable& table, MacroExpander& expander, TextFileRow& row, RowTextStore& store);

// The value of the `const int` row that an object-like macro of value `value` gets: true with
// `text` set when `value` is an integer constant expression (under the table of `expander` as it
// is now), false otherwise. `text` is `value` as written, or its expansion, kept in `whole`, when
// it calls a function-like macro.
bool ConstantRowValue(MacroExpander& expander, Parsing::StringRange value, ValueExpansion& whole,
                      Parsing::StringRange& text);

} // namespace CppPreprocessor2
