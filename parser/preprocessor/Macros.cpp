// The macro table, the `#define`/`#undef` row steps and macro expansion.
//
// Expansion rewrites a text word by word. A word that names an object-like macro is replaced by
// the macro's value, itself expanded with the name marked as visited so that a self-reference
// stays as it is. A function-like call has its arguments expanded first, then substituted into
// the value (a pass over the value against a table of the parameters, in which `##` joins its
// operands), and the result is rescanned with the macro's name visited. Text is appended to the
// output only once something has been expanded, so a row without macros costs one scan and one
// hash lookup per word, and the buffers used on the way are reused from call to call.
#include "parser/preprocessor/Macros.h"

#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/CharClass.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/Conditionals.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace CppPreprocessor2
{

struct MacroTable::Scratch
{
    // Strings handed out by ScratchFrame; the first `stringsInUse` are taken.
    std::vector<std::unique_ptr<std::u16string>> strings;
    std::size_t stringsInUse = 0;
    // The argument pieces of the calls being expanded, innermost last.
    std::vector<Parsing::StringRange> pieces;
    // The parameter table of the call whose value is being substituted.
    std::vector<MacroDefinition> arguments;
};

namespace
{

using Parsing::StringRange;

// A scratch string that grew past this is dropped rather than kept for the rest of the run.
constexpr std::size_t KeptScratchCapacity = 1u << 16;

bool IsSpace(char16_t c)
{
    return c <= 32;
}

// The word rule of Parsing::WordParser (whitespace, and punctuation other than `_` and `$`, end a
// word) as a table for the first 256 code units, since it runs for every character of every row.
const std::array<bool, 256> WordTerminators = []
{
    std::array<bool, 256> terminators{};
    for (unsigned c = 0; c < 256; ++c)
    {
        const auto unit = static_cast<char16_t>(c);
        terminators[c] = IsSpace(unit) || (unit != u'_' && unit != u'$' && Platform::IsWidePunct(unit));
    }
    return terminators;
}();

bool IsWordTerminator(char16_t c)
{
    return c < 256 ? WordTerminators[c] : Platform::IsWidePunct(c);
}

const char16_t* SkipSpace(const char16_t* p, const char16_t* end)
{
    while (p != end && IsSpace(*p))
    {
        ++p;
    }
    return p;
}

StringRange Trimmed(StringRange r)
{
    r.SkipLeadingWhitespace();
    r.TrimTrailingWhitespace();
    return r;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// The row starts with `#`, where every directive starts.
bool IsDirective(StringRange row)
{
    const char16_t* first = SkipSpace(row.begin, row.end);
    return first != row.end && *first == u'#';
}

bool StartsWithPaste(const char16_t* p, const char16_t* end)
{
    return end - p >= 2 && p[0] == u'#' && p[1] == u'#';
}

void Append(std::u16string& out, const char16_t* begin, const char16_t* end)
{
    out.append(begin, static_cast<std::size_t>(end - begin));
}

// The text between the brackets of the group that opens at `open` and ends before `closeEnd`,
// trimmed as Parsing::BracketParser gives it.
StringRange GroupContents(const char16_t* open, const char16_t* closeEnd)
{
    return Trimmed(StringRange(open + 1, closeEnd - 1));
}

[[noreturn]] void Raise(std::u16string message)
{
    throw CppPreprocessor2Exception(std::move(message));
}

std::u16string Quoted(StringRange name)
{
    return u"'" + name.ToString() + u"'";
}

// The names whose expansion is in progress: a chain through the stack frames of the expansion.
struct VisitedName
{
    std::u16string_view name;
    const VisitedName* outer;
};

bool IsVisited(const VisitedName* visited, std::u16string_view name)
{
    for (; visited != nullptr; visited = visited->outer)
    {
        if (visited->name == name)
        {
            return true;
        }
    }
    return false;
}

// The scratch space one call frame of the expansion takes, given back when the frame ends
// (also when an error unwinds it).
class ScratchFrame
{
public:
    explicit ScratchFrame(MacroTable::Scratch& scratch)
        : mScratch(scratch), mStrings(scratch.stringsInUse), mPieces(scratch.pieces.size()),
          mArguments(scratch.arguments.size())
    {
    }
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;
    ~ScratchFrame()
    {
        mScratch.stringsInUse = mStrings;
        mScratch.pieces.resize(mPieces);
        mScratch.arguments.resize(mArguments);
    }

    // An empty string that stays this frame's until the frame ends.
    std::u16string& AcquireString()
    {
        if (mScratch.stringsInUse == mScratch.strings.size())
        {
            mScratch.strings.push_back(std::make_unique<std::u16string>());
        }
        std::unique_ptr<std::u16string>& text = mScratch.strings[mScratch.stringsInUse++];
        if (text->capacity() > KeptScratchCapacity)
        {
            text = std::make_unique<std::u16string>();
        }
        text->clear();
        return *text;
    }

private:
    MacroTable::Scratch& mScratch;
    std::size_t mStrings;
    std::size_t mPieces;
    std::size_t mArguments;
};

// The run's macros, as the expander looks them up.
class GlobalMacros
{
public:
    explicit GlobalMacros(const MacroTable& table) : mTable(table) {}
    const MacroDefinition* Find(std::u16string_view name) const { return mTable.Find(name); }

private:
    const MacroTable& mTable;
};

// The parameters of one call, each an object-like macro whose value is its argument.
class ArgumentMacros
{
public:
    ArgumentMacros(std::span<const StringRange> parameters, std::span<const MacroDefinition> arguments)
        : mParameters(parameters), mArguments(arguments)
    {
    }
    const MacroDefinition* Find(std::u16string_view name) const
    {
        for (std::size_t i = 0; i < mParameters.size(); ++i)
        {
            if (mParameters[i].View() == name)
            {
                return &mArguments[i];
            }
        }
        return nullptr;
    }

private:
    std::span<const StringRange> mParameters;
    std::span<const MacroDefinition> mArguments;
};

// Where one pass over a text stands: everything before `copied` has been written to `out`, and
// scanning goes on at `pos`.
struct Cursor
{
    const char16_t* pos;
    const char16_t* copied;
    const char16_t* end;
    std::u16string& out;
};

// One top-level expansion, with the budget that keeps it finite.
class MacroExpander
{
public:
    explicit MacroExpander(const MacroTable& table) : mTable(table), mScratch(table.GetScratch()) {}

    bool Expand(StringRange text, std::u16string& out)
    {
        return ExpandRange(GlobalMacros(mTable), text, out, nullptr, false, 0);
    }

private:
    template <class Table>
    bool ExpandRange(const Table& table, StringRange text, std::u16string& out, const VisitedName* visited,
                     bool paste, std::uint32_t depth);
    template <class Table>
    bool ExpandWord(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                    std::uint32_t depth);
    template <class Table>
    void PasteChain(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                    std::uint32_t depth);
    void ExpandCall(const MacroDefinition& macro, StringRange name, StringRange arguments,
                    std::u16string& out, const VisitedName* self, std::uint32_t depth);
    void CountExpansion(StringRange name, std::uint32_t depth);
    static void CheckLength(const std::u16string& text, StringRange name);

    const MacroTable& mTable;
    MacroTable::Scratch& mScratch;
    std::uint32_t mExpansions = 0;
};

// Expands the words of `text` against `table`; in `paste` mode `##` joins its operands. True when
// anything changed, with the whole result appended to `out`; nothing is appended otherwise.
template <class Table>
bool MacroExpander::ExpandRange(const Table& table, StringRange text, std::u16string& out,
                                const VisitedName* visited, bool paste, std::uint32_t depth)
{
    Cursor cursor{text.begin, text.begin, text.end, out};
    bool changed = false;
    while (cursor.pos < cursor.end)
    {
        const char16_t* start = SkipSpace(cursor.pos, cursor.end);
        if (start == cursor.end)
        {
            break;
        }
        const char16_t* wordEnd = WordEnd(start, cursor.end);
        if (wordEnd == start)
        {
            cursor.pos = SkipSpace(start + 1, cursor.end);
            continue;
        }
        const StringRange word(start, wordEnd);
        if (paste && StartsWithPaste(SkipSpace(wordEnd, cursor.end), cursor.end))
        {
            PasteChain(table, cursor, word, visited, depth);
            changed = true;
        }
        else if (ExpandWord(table, cursor, word, visited, depth))
        {
            changed = true;
        }
        else
        {
            cursor.pos = wordEnd;
        }
    }
    if (changed)
    {
        Append(out, cursor.copied, cursor.end);
    }
    return changed;
}

// Replaces `word` when it names a macro of `table` that is not being expanded already (a
// function-like one only when an argument list follows). True with the cursor past the replaced
// text when it did.
template <class Table>
bool MacroExpander::ExpandWord(const Table& table, Cursor& cursor, StringRange word,
                               const VisitedName* visited, std::uint32_t depth)
{
    const MacroDefinition* macro = word.Empty() ? nullptr : table.Find(word.View());
    if (macro == nullptr || IsVisited(visited, word.View()))
    {
        return false;
    }
    const VisitedName self{word.View(), visited};
    if (!macro->IsFunctionLike())
    {
        CountExpansion(word, depth);
        const StringRange value = macro->value;
        Append(cursor.out, cursor.copied, word.begin);
        if (!ExpandRange(table, value, cursor.out, &self, false, depth + 1))
        {
            Append(cursor.out, value.begin, value.end);
        }
        CheckLength(cursor.out, word);
        cursor.copied = cursor.pos = word.end;
        return true;
    }
    const char16_t* open = SkipSpace(word.end, cursor.end);
    if (open == cursor.end || *open != u'(')
    {
        return false;
    }
    CountExpansion(word, depth);
    const char16_t* closeEnd = Parsing::FindMatchingBracket(StringRange(open, cursor.end), u'(', u')');
    if (closeEnd == nullptr)
    {
        Raise(u"No parameters defined for #define symbol " + Quoted(word));
    }
    Append(cursor.out, cursor.copied, word.begin);
    ExpandCall(*macro, word, GroupContents(open, closeEnd), cursor.out, &self, depth);
    CheckLength(cursor.out, word);
    cursor.copied = cursor.pos = closeEnd;
    return true;
}

// Expands the call of `macro` (called `name`) with the argument list `arguments` and appends the
// result to `out`. `self` is the visited chain with the name on top.
void MacroExpander::ExpandCall(const MacroDefinition& macro, StringRange name, StringRange arguments,
                               std::u16string& out, const VisitedName* self, std::uint32_t depth)
{
    ScratchFrame frame(mScratch);
    const std::size_t first = mScratch.pieces.size();
    Parsing::SplitTopLevelCommas(arguments, mScratch.pieces);
    const std::size_t count = mScratch.pieces.size() - first;
    if (count != macro.parameters.size())
    {
        Raise(u"Incorrect number of #define parameters for symbol " + Quoted(name));
    }
    // Arguments are expanded on their own first, with the caller's visited names.
    for (std::size_t i = 0; i < count; ++i)
    {
        const StringRange piece = mScratch.pieces[first + i];
        std::u16string& expanded = frame.AcquireString();
        if (ExpandRange(GlobalMacros(mTable), piece, expanded, self->outer, false, depth + 1))
        {
            CheckLength(expanded, name);
            mScratch.pieces[first + i] = StringRange(expanded);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        mScratch.arguments.push_back(MacroDefinition{mScratch.pieces[first + i], {}});
    }
    const ArgumentMacros parameters(macro.parameters,
                                    std::span<const MacroDefinition>(mScratch.arguments).last(count));
    std::u16string& body = frame.AcquireString();
    StringRange substituted = macro.value;
    if (ExpandRange(parameters, macro.value, body, nullptr, true, depth + 1))
    {
        CheckLength(body, name);
        substituted = StringRange(body);
    }
    if (!ExpandRange(GlobalMacros(mTable), substituted, out, self, true, depth + 1))
    {
        Append(out, substituted.begin, substituted.end);
    }
}

// Joins the operands of `word ## next [## ...]`: each operand is expanded when it is a macro (or
// parameter) and otherwise copied, without the `##` and the whitespace around it.
template <class Table>
void MacroExpander::PasteChain(const Table& table, Cursor& cursor, StringRange word,
                               const VisitedName* visited, std::uint32_t depth)
{
    for (;;)
    {
        const char16_t* hashes = SkipSpace(word.end, cursor.end);
        if (!StartsWithPaste(hashes, cursor.end))
        {
            break;
        }
        if (!ExpandWord(table, cursor, word, visited, depth))
        {
            // Only the whitespace before `##` goes: in `t x ## y` with `t` already replaced, the
            // space between `t` and `x` must stay or the two words would run together.
            StringRange left(cursor.copied, hashes);
            left.TrimTrailingWhitespace();
            Append(cursor.out, left.begin, left.end);
        }
        cursor.copied = cursor.pos = SkipSpace(hashes + 2, cursor.end);
        // An operand that is no word (`a ## (b)`) is empty; it joins nothing and the text after
        // it is scanned as usual.
        word = StringRange(cursor.copied, WordEnd(cursor.copied, cursor.end));
    }
    if (!ExpandWord(table, cursor, word, visited, depth))
    {
        cursor.pos = word.end;
    }
}

void MacroExpander::CountExpansion(StringRange name, std::uint32_t depth)
{
    if (depth >= MaxMacroExpansionDepth)
    {
        Raise(u"Macro expansion of symbol " + Quoted(name) + u" is nested more than " +
              Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansionDepth)) + u" levels deep");
    }
    if (++mExpansions > MaxMacroExpansions)
    {
        Raise(u"Macro expansion of symbol " + Quoted(name) + u" takes more than " +
              Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansions)) + u" expansions");
    }
}

void MacroExpander::CheckLength(const std::u16string& text, StringRange name)
{
    if (text.size() > MaxMacroExpansionLength)
    {
        Raise(u"Macro expansion of symbol " + Quoted(name) + u" is longer than " +
              Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansionLength)) + u" characters");
    }
}

// Where the search for a `(` without its `)` goes on after the group [open, closeEnd) that the
// `(` at `open` closes. A `(` that the search finds in the group and that stands outside every
// literal of the group's bracket scan closes within the group, since its own scan runs like the
// group's from there; so the search may skip the group unless it finds a `(` inside a literal of
// the bracket scan (it looks into '...', and may see "..." differently), where it goes on.
const char16_t* ResumeAfterGroup(const char16_t* open, const char16_t* closeEnd)
{
    // The search's state: inside "..." (from `searchString` on), a backslash pending.
    const char16_t* searchString = nullptr;
    bool searchEscape = false;
    // The bracket scan's state: the quote of the literal it is in (0 outside), a backslash pending.
    char16_t literal = 0;
    bool literalEscape = false;
    for (const char16_t* p = open + 1; p != closeEnd; ++p)
    {
        const char16_t c = *p;
        if (searchString == nullptr)
        {
            if (c == u'"')
            {
                searchString = p;
            }
            else if (c == u'(' && literal != 0)
            {
                return p;
            }
        }
        else if (searchEscape)
        {
            searchEscape = false;
        }
        else if (c == u'\\')
        {
            searchEscape = true;
        }
        else if (c == u'"')
        {
            searchString = nullptr;
        }

        if (literal == 0)
        {
            if (c == u'"' || c == u'\'')
            {
                literal = c;
            }
        }
        else if (literalEscape)
        {
            literalEscape = false;
        }
        else if (c == u'\\')
        {
            literalEscape = true;
        }
        else if (c == literal)
        {
            literal = 0;
        }
    }
    // A string the search is still in goes on past the group: the search resumes at its quote.
    return searchString != nullptr ? searchString : closeEnd;
}

// Appends to `buffer` the rows from `rows[index]` (whose text is `firstRow`) on until the bracket depth
// counted over them is back to 0, and returns the index of the last row taken. Rows are joined with a space,
// so that words on adjacent rows stay apart.
std::size_t CollectCallRows(StringRange firstRow, const std::vector<TextFileRow>& rows, std::size_t index,
                            std::u16string& buffer)
{
    int depth = 0;
    for (std::size_t i = index; i < rows.size(); ++i)
    {
        const StringRange text = i == index ? firstRow : rows[i].range;
        for (const char16_t* p = text.begin; p != text.end; ++p)
        {
            if (*p == u'(')
            {
                ++depth;
            }
            else if (*p == u')' && --depth < 0)
            {
                Raise(u"Mismatched () brackets");
            }
            else if (*p == u'"' || *p == u'\'')
            {
                const char16_t* close = p + 1;
                while (close != text.end && *close != *p)
                {
                    ++close;
                }
                if (close == text.end)
                {
                    Raise(*p == u'"' ? u"Mismatched \"\" quotation marks"
                                     : u"Mismatched '' single quotation marks");
                }
                p = close;
            }
        }
        if (!buffer.empty() && !text.Empty())
        {
            buffer += u' ';
        }
        Append(buffer, text.begin, text.end);
        if (depth <= 0)
        {
            return i;
        }
    }
    Raise(u"Mismatched () brackets");
}

// The macro name at the start of a `#define` name range (`F` of `F(a, b)`).
StringRange MacroName(StringRange name)
{
    const char16_t* first = SkipSpace(name.begin, name.end);
    return StringRange(first, WordEnd(first, name.end));
}

// How the evaluator would decide `value`, where that is plain from the text: a lone number is
// converted before any name is asked for; an empty value has no value; a value that starts with
// `"`, `{` or `}` starts with no expression word. -1 when only the evaluator can tell (names,
// operators, brackets, other literals).
int ObviousConstant(StringRange value)
{
    if (value.Empty() || *value.begin == u'"' || *value.begin == u'{' || *value.begin == u'}')
    {
        return 0;
    }
    return IsLoneNumber(value) ? 1 : -1;
}

// The value is an integer constant expression whose names are macros with constant values.
bool IsIntegerConstant(const MacroTable& table, StringRange value)
{
    if (const int obvious = ObviousConstant(value); obvious >= 0)
    {
        return obvious == 1;
    }
    const DefinedSymbolEvaluator strict(table, true);
    // Most values that are no constant fail here; a kept message spares building a new one each time.
    thread_local std::u16string message;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(value.begin, value.end),
                                                        message, &strict);
    return message.empty();
}

} // namespace

bool OpensUnfinishedCall(const MacroTable& table, StringRange text)
{
    // Without quotes the brackets of a row pair up as on a stack, a `)` with no open `(` being
    // ignored: every `(` has its `)` exactly when none is left open at the end. That settles
    // nearly every row without the search below.
    std::ptrdiff_t open = 0;
    bool quoted = false;
    for (const char16_t c : text.View())
    {
        if (c == u'(')
        {
            ++open;
        }
        else if (c == u')')
        {
            open -= open > 0 ? 1 : 0;
        }
        else if (c == u'"' || c == u'\'')
        {
            quoted = true;
            break;
        }
    }
    if (!quoted && open == 0)
    {
        return false;
    }
    const char16_t* from = text.begin;
    while (const char16_t* open = Parsing::FindText(StringRange(from, text.end), u"(", true))
    {
        const char16_t* closeEnd = Parsing::FindMatchingBracket(StringRange(open, text.end), u'(', u')');
        if (closeEnd == nullptr)
        {
            const char16_t* wordEnd = open;
            while (wordEnd != text.begin && IsSpace(wordEnd[-1]))
            {
                --wordEnd;
            }
            const char16_t* wordBegin = wordEnd;
            while (wordBegin != text.begin && !IsWordTerminator(wordBegin[-1]))
            {
                --wordBegin;
            }
            const MacroDefinition* macro = table.Find(StringRange(wordBegin, wordEnd).View());
            return macro != nullptr && macro->IsFunctionLike();
        }
        from = ResumeAfterGroup(open, closeEnd);
    }
    return false;
}

bool IsLoneNumber(StringRange text)
{
    const char16_t* p = text.begin;
    const char16_t* end = text.end;
    if (p != end && (end[-1] == u'L' || end[-1] == u'U'))
    {
        --end;
    }
    const auto isDecimal = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (end - p > 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
    {
        return std::all_of(p + 2, end,
                           [&](char16_t c)
                           { return isDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
    }
    return p != end && std::all_of(p, end, isDecimal);
}

const char16_t* WordEnd(const char16_t* p, const char16_t* end)
{
    while (p != end && !IsWordTerminator(*p))
    {
        ++p;
    }
    return p;
}

std::size_t MacroNameHash::operator()(std::u16string_view name) const noexcept
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = name.size() * multiplier;
    const char16_t* p = name.data();
    std::size_t left = name.size();
    for (; left >= 4; p += 4, left -= 4)
    {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        hash = (hash ^ chunk) * multiplier;
        hash ^= hash >> 29;
    }
    if (left != 0)
    {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, left * sizeof(char16_t));
        hash = (hash ^ chunk) * multiplier;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

MacroTable::MacroTable() : mSlots(1024), mScratch(std::make_unique<Scratch>()) {}

MacroTable::~MacroTable() = default;

std::size_t MacroTable::SlotOf(std::u16string_view name, std::uint32_t hash) const
{
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = mSlots[i];
        if (slot.entry == 0 || (slot.hash == hash && SameName(mEntries[slot.entry - 1].name, name)))
        {
            return i;
        }
    }
}

const MacroDefinition* MacroTable::Find(std::u16string_view name) const
{
    const Slot& slot = mSlots[SlotOf(name, static_cast<std::uint32_t>(MacroNameHash()(name)))];
    return slot.entry == 0 ? nullptr : &mEntries[slot.entry - 1].definition;
}

void MacroTable::Set(std::u16string_view name, MacroDefinition definition)
{
    const auto hash = static_cast<std::uint32_t>(MacroNameHash()(name));
    std::size_t i = SlotOf(name, hash);
    if (mSlots[i].entry != 0)
    {
        mEntries[mSlots[i].entry - 1].definition = std::move(definition);
        return;
    }
    // At most half of the slots are taken, so that a miss ends after a slot or two.
    if ((mSize + 1) * 2 > mSlots.size())
    {
        Grow();
        i = SlotOf(name, hash);
    }
    std::uint32_t entry;
    if (mFreeEntries.empty())
    {
        mEntries.push_back(Entry{name, std::move(definition)});
        entry = static_cast<std::uint32_t>(mEntries.size());
    }
    else
    {
        entry = mFreeEntries.back();
        mFreeEntries.pop_back();
        mEntries[entry - 1] = Entry{name, std::move(definition)};
    }
    mSlots[i] = Slot{hash, entry};
    ++mSize;
}

void MacroTable::Remove(std::u16string_view name)
{
    std::size_t i = SlotOf(name, static_cast<std::uint32_t>(MacroNameHash()(name)));
    if (mSlots[i].entry == 0)
    {
        return;
    }
    const std::uint32_t entry = mSlots[i].entry;
    mEntries[entry - 1] = Entry{};
    mFreeEntries.push_back(entry);
    --mSize;
    // Backward-shift deletion: move up every later slot of the probe run that may live in the
    // hole, so that no lookup stops early at it.
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t j = (i + 1) & mask; mSlots[j].entry != 0; j = (j + 1) & mask)
    {
        const std::size_t home = mSlots[j].hash & mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between)
        {
            mSlots[i] = mSlots[j];
            i = j;
        }
    }
    mSlots[i] = Slot{};
}

void MacroTable::Grow()
{
    std::vector<Slot> old(mSlots.size() * 2);
    old.swap(mSlots);
    const std::size_t mask = mSlots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.entry != 0)
        {
            std::size_t i = slot.hash & mask;
            while (mSlots[i].entry != 0)
            {
                i = (i + 1) & mask;
            }
            mSlots[i] = slot;
        }
    }
}

EmittedConstantSet::EmittedConstantSet() : mSlots(1024) {}

std::size_t EmittedConstantSet::SlotOf(std::u16string_view name, std::uint32_t hash) const
{
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = mSlots[i];
        if (!slot.used || (slot.hash == hash && SameName(slot.name, name)))
        {
            return i;
        }
    }
}

bool EmittedConstantSet::Contains(std::u16string_view name) const
{
    return mSlots[SlotOf(name, static_cast<std::uint32_t>(MacroNameHash()(name)))].used;
}

void EmittedConstantSet::Insert(std::u16string_view name)
{
    const auto hash = static_cast<std::uint32_t>(MacroNameHash()(name));
    std::size_t i = SlotOf(name, hash);
    if (mSlots[i].used)
    {
        return;
    }
    // At most half of the slots are taken, so that a miss ends after a slot or two.
    if ((mSize + 1) * 2 > mSlots.size())
    {
        std::vector<Slot> old(mSlots.size() * 2);
        old.swap(mSlots);
        for (const Slot& slot : old)
        {
            if (slot.used)
            {
                mSlots[SlotOf(slot.name, slot.hash)] = slot;
            }
        }
        i = SlotOf(name, hash);
    }
    mSlots[i] = Slot{name, hash, true};
    ++mSize;
}

StringRange DefineRowParser::Parse(StringRange input)
{
    const char16_t* p = input.begin;
    if (p == input.end || *p != u'#')
    {
        return input;
    }
    p = SkipSpace(p + 1, input.end);
    if (!StringRange(p, input.end).StartsWith(u"define"))
    {
        return input;
    }
    p = SkipSpace(p + 6, input.end);
    const char16_t* nameEnd = WordEnd(p, input.end);
    if (nameEnd == p)
    {
        return input;
    }
    if (nameEnd != input.end && *nameEnd == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(nameEnd, input.end), u'(', u')'))
        {
            nameEnd = closeEnd;
        }
    }
    mName = StringRange(p, nameEnd);
    mValue = Trimmed(StringRange(nameEnd, input.end));
    return StringRange(input.end, input.end);
}

void DefineRowParser::Reset()
{
    mName = StringRange();
    mValue = StringRange();
}

StringRange UndefParser::Parse(StringRange input)
{
    const char16_t* p = input.begin;
    if (p == input.end || *p != u'#')
    {
        return input;
    }
    p = SkipSpace(p + 1, input.end);
    const char16_t* keywordEnd = WordEnd(p, input.end);
    if (!StringRange(p, keywordEnd).Equals(u"undef"))
    {
        return input;
    }
    p = SkipSpace(keywordEnd, input.end);
    const char16_t* nameEnd = WordEnd(p, input.end);
    if (nameEnd == p)
    {
        return input;
    }
    mName = StringRange(p, nameEnd);
    return StringRange(nameEnd, input.end);
}

void UndefParser::Reset()
{
    mName = StringRange();
}

void RegisterDefinition(MacroTable& table, StringRange name, StringRange value)
{
    const StringRange macroName = MacroName(name);
    if (macroName.Empty())
    {
        return;
    }
    MacroDefinition definition{value, {}};
    if (macroName.end != name.end && *macroName.end == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(macroName.end, name.end), u'(', u')'))
        {
            Parsing::SplitTopLevelCommas(GroupContents(macroName.end, closeEnd), definition.parameters);
        }
    }
    table.Set(macroName.View(), std::move(definition));
}

bool ExpandText(const MacroTable& table, StringRange text, std::u16string& out)
{
    MacroExpander expander(table);
    return expander.Expand(text, out);
}

bool ProcessUndefRow(MacroTable& table, TextFileRow& row)
{
    if (!IsDirective(row.range))
    {
        return false;
    }
    UndefParser undef;
    Parsing::TryParse(undef, row.range);
    if (undef.GetName().Empty())
    {
        return false;
    }
    table.Remove(undef.GetName().View());
    row.Clear();
    return true;
}

bool ProcessDefineRow(MacroTable& table, EmittedConstantSet& emittedConstants, TextFileRow& row,
                      RowTextStore* store)
{
    if (!IsDirective(row.range))
    {
        return false;
    }
    DefineRowParser define;
    Parsing::TryParse(define, row.range);
    if (define.GetName().Empty())
    {
        return false;
    }
    RegisterDefinition(table, define.GetName(), define.GetValue());
    const StringRange name = MacroName(define.GetName());
    const MacroDefinition* macro = table.Find(name.View());
    if (macro == nullptr || macro->IsFunctionLike() || emittedConstants.Contains(name.View()) ||
        !IsIntegerConstant(table, define.GetValue()))
    {
        row.Clear();
        return true;
    }
    emittedConstants.Insert(name.View());
    std::u16string declaration;
    declaration.reserve(name.Size() + define.GetValue().Size() + 14);
    declaration += u"const int ";
    declaration += name.View();
    declaration += u" = ";
    declaration += define.GetValue().View();
    declaration += u';';
    ReplaceRowText(row, declaration, store);
    return true;
}

void ExpandRows(const MacroTable& table, std::vector<TextFileRow>& rows, std::size_t index,
                RowTextStore* store)
{
    const std::size_t last = ExpandRow(table, rows[index], rows, index, store);
    for (std::size_t i = index + 1; i <= last; ++i)
    {
        rows[i].Clear();
    }
}

std::size_t ExpandRow(const MacroTable& table, TextFileRow& row, const std::vector<TextFileRow>& rows,
                      std::size_t index, RowTextStore* store)
{
    if (row.IsEmpty())
    {
        return index;
    }
    ScratchFrame frame(table.GetScratch());
    std::u16string& expanded = frame.AcquireString();
    if (OpensUnfinishedCall(table, row.range))
    {
        std::u16string& call = frame.AcquireString();
        const std::size_t last = CollectCallRows(row.range, rows, index, call);
        if (!ExpandText(table, StringRange(call), expanded))
        {
            return index;
        }
        ReplaceRowText(row, expanded, store);
        return last;
    }
    if (ExpandText(table, row.range, expanded))
    {
        ReplaceRowText(row, expanded, store);
    }
    return index;
}

} // namespace CppPreprocessor2
