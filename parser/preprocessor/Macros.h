// The macro table of a preprocessor run and everything done with it: recording `#define` rows
// (integer-valued object-like macros become `const int NAME = VALUE;` rows), removing names on
// `#undef`, and expanding macros in every other row, with argument substitution, token pasting
// (`##`) and function-like calls whose argument list continues over several rows. There is no
// stringizing and there are no predefined macros.
//
// Expansion runs once per word of every row, so the table is a hash table keyed by views into the
// loaded texts, and nothing is allocated or copied for a word that is not a macro. Expansion is
// bounded: too deep a nesting, too many expansions or too long a result for one row raise a
// CppPreprocessor2Exception instead of exhausting the stack or the memory.
#pragma once

#include "parser/text/Scanners.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CppPreprocessor2
{

class RowTextStore;
class TextFileRow;

// Deeper nesting of macro expansions (macro within macro, call within argument) than this is an
// error.
inline constexpr std::uint32_t MaxMacroExpansionDepth = 200;
// More expansions than this while expanding one text is an error.
inline constexpr std::uint32_t MaxMacroExpansions = 1u << 20;
// An expansion result, or any text built on the way to it, longer than this is an error.
inline constexpr std::size_t MaxMacroExpansionLength = std::size_t(1) << 22;

// One macro: its replacement text and, for a function-like macro, its parameter names. Both are
// views into texts that outlive the table.
struct MacroDefinition
{
    // The replacement text, trimmed of whitespace at both ends.
    Parsing::StringRange value;
    // The parameter names; non-empty exactly for a function-like macro (`#define F() x` is
    // object-like).
    std::vector<Parsing::StringRange> parameters;

    bool IsFunctionLike() const { return !parameters.empty(); }
};

// A multiplicative hash over four code units at a time.
struct MacroNameHash
{
    std::size_t operator()(std::u16string_view name) const noexcept;
};

// The macros of one run, by case-sensitive name. Names and values are views into the row texts
// where they were defined; the file cache keeps those alive for the whole run. An open-addressing
// hash table: a lookup of a word that is no macro touches one or two slots of a compact array.
class MacroTable
{
public:
    MacroTable();
    ~MacroTable();
    MacroTable(const MacroTable&) = delete;
    MacroTable& operator=(const MacroTable&) = delete;

    // The macro called `name`, or null. The pointer stays valid until the table changes.
    const MacroDefinition* Find(std::u16string_view name) const;
    bool Contains(std::u16string_view name) const { return Find(name) != nullptr; }
    // Defines `name`, replacing an earlier definition of it.
    void Set(std::u16string_view name, MacroDefinition definition);
    // Removes `name`; nothing happens when it is not defined.
    void Remove(std::u16string_view name);
    std::size_t Size() const { return mSize; }

    // Buffers that expansion reuses from call to call, so that expanding does not allocate once
    // they have grown. Only expansion uses them.
    struct Scratch;
    Scratch& GetScratch() const { return *mScratch; }

private:
    struct Entry
    {
        std::u16string_view name;
        MacroDefinition definition;
    };
    // A slot of the hash array: the name's hash and 1 + the index of its entry, 0 when free.
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;
    };

    // The slot that holds `name`, or the free slot where it would go.
    std::size_t SlotOf(std::u16string_view name, std::uint32_t hash) const;
    void Grow();

    std::vector<Slot> mSlots;
    std::vector<Entry> mEntries;
    std::vector<std::uint32_t> mFreeEntries;
    std::size_t mSize = 0;
    std::unique_ptr<Scratch> mScratch;
};

// The names for which a `const int` row has been produced in a run. Asked once per `#define`, so
// it is a flat open-addressing table of views like the macro table, not a set of nodes.
class EmittedConstantSet
{
public:
    EmittedConstantSet();

    bool Contains(std::u16string_view name) const;
    // Adds `name`; nothing happens when it is there already.
    void Insert(std::u16string_view name);
    std::size_t Size() const { return mSize; }

private:
    struct Slot
    {
        std::u16string_view name;
        std::uint32_t hash = 0;
        bool used = false;
    };

    // The slot that holds `name`, or the free slot where it would go.
    std::size_t SlotOf(std::u16string_view name, std::uint32_t hash) const;

    std::vector<Slot> mSlots;
    std::size_t mSize = 0;
};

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

private:
    Parsing::StringRange mName;
    Parsing::StringRange mValue;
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

// One past the word that starts at `p`, or `p` when none does: the word rule of
// Parsing::WordParser (whitespace, and punctuation other than `_` and `$`, end a word), kept
// cheap for the loops that run over every character of every row.
const char16_t* WordEnd(const char16_t* p, const char16_t* end);

// True when `text` is one decimal or hexadecimal literal with at most one `L` or `U` after it
// (`10`, `0x1FL`): the expression evaluator reads it as a single number word and converts it.
bool IsLoneNumber(Parsing::StringRange text);

// Defines the macro that a `#define` row names: `name` is the name, with its parameter list when
// one follows it directly, and `value` the replacement text. A redefinition silently replaces
// value and parameters.
void RegisterDefinition(MacroTable& table, Parsing::StringRange name, Parsing::StringRange value);

// Expands every macro in `text`. True when anything was expanded, with `out` holding the whole
// expanded text; false with `out` unchanged otherwise. Raises CppPreprocessor2Exception for a
// call whose argument list does not close or has the wrong number of arguments, and when
// expansion goes past the limits above.
bool ExpandText(const MacroTable& table, Parsing::StringRange text, std::u16string& out);

// The `#undef` step of the row loop: when `row` is `#undef NAME`, removes NAME from `table`,
// empties the row and returns true; otherwise returns false and leaves the row alone.
bool ProcessUndefRow(MacroTable& table, TextFileRow& row);

// The `#define` step of the row loop: when `row` is a definition, records it and returns true.
// The row becomes `const int NAME = VALUE;` (VALUE as written) when the macro is object-like, no
// such row was produced for NAME before (NAME is then added to `emittedConstants`) and VALUE is an
// integer constant expression whose names are macros with constant values; otherwise it is
// emptied. Returns false and leaves the row alone when it is not a definition.
// The new text is kept in `store` when there is one, else in the row.
bool ProcessDefineRow(MacroTable& table, EmittedConstantSet& emittedConstants, TextFileRow& row,
                      RowTextStore* store = nullptr);

// True when `row` has a `(` outside double quotes whose `)` is not on the row, and the word just
// before the first such `(` names a function-like macro: the row opens a call that goes on over
// the following rows.
bool OpensUnfinishedCall(const MacroTable& table, Parsing::StringRange row);

// The expansion step of the row loop for `rows[index]`, a row that is not a definition. When the
// row opens a call of a function-like macro that it does not close, the following rows up to the
// one that closes it are taken in too: the call's expansion becomes the text of `rows[index]` and
// the rows taken in are emptied. Otherwise the row's text becomes its expansion, when anything
// was expanded. Raises CppPreprocessor2Exception "Mismatched () brackets" or one of the
// mismatched-quote messages for a call over several rows that does not close properly, and the
// errors of ExpandText. New texts are kept in `store` when there is one, else in the row.
void ExpandRows(const MacroTable& table, std::vector<TextFileRow>& rows, std::size_t index,
                RowTextStore* store = nullptr);

// The same step without changing `rows`: `row` is the row loop's working copy of `rows[index]`
// and gets the expansion; the following rows are only read. Returns the index of the last row that
// a call over several rows took in, which the caller must treat as emptied (`index` when none).
std::size_t ExpandRow(const MacroTable& table, TextFileRow& row, const std::vector<TextFileRow>& rows,
                      std::size_t index, RowTextStore* store);

} // namespace CppPreprocessor2
