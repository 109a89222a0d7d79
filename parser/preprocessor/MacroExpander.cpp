// Macro expansion rewrites a text word by word. A word that names an object-like macro is
// replaced by the macro's value, itself expanded with the name marked as visited so that a
// self-reference stays as it is. A function-like call has its arguments expanded first, then
// substituted into the value (a pass over the value against a table of the parameters, in which
// `##` joins its operands), and the result is rescanned with the macro's name visited. A parameter
// next to `##` takes its argument as written, so that only the joined word is expanded, in the
// rescan. Text is appended to the output only once something has been expanded, so a row without
// macros costs one scan and one hash lookup per word, and the buffers used on the way are reused
// from call to call.
#include "parser/preprocessor/MacroExpander.h"

#include "parser/platform/Text.h"
#include "parser/preprocessor/MacroCallRecorder.h"
#include "parser/preprocessor/PreprocessorException.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace CppPreprocessor2
{

struct MacroExpander::Scratch
{
    // Strings handed out by ScratchFrame; the first `stringsInUse` are taken.
    std::vector<std::unique_ptr<std::u16string>> strings;
    std::size_t stringsInUse = 0;
    // The arguments of the calls being expanded, innermost last: each call's pieces as written,
    // then the same expanded.
    std::vector<Parsing::StringRange> pieces;
};

namespace
{

using Parsing::SkipSpace;
using Parsing::StringRange;
using Parsing::WordEnd;

// A scratch string that grew past this is dropped rather than kept for the rest of the run.
constexpr std::size_t KeptScratchCapacity = 1u << 16;

// The name of a variadic macro's arguments after the named ones.
constexpr std::u16string_view VariadicArguments = u"__VA_ARGS__";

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
    return Parsing::Trimmed(StringRange(open + 1, closeEnd - 1));
}

[[noreturn]] void Raise(std::u16string message)
{
    throw CppPreprocessor2Exception(std::move(message));
}

[[noreturn]] void RaiseLimit(std::u16string message)
{
    throw PreprocessorLimitError(std::move(message));
}

std::u16string Quoted(StringRange name)
{
    std::u16string quoted;
    quoted.reserve(name.Size() + 2);
    quoted += u'\'';
    quoted += name.View();
    quoted += u'\'';
    return quoted;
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
    explicit ScratchFrame(MacroExpander::Scratch& scratch)
        : mScratch(scratch), mStrings(scratch.stringsInUse), mPieces(scratch.pieces.size())
    {
    }
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;
    ~ScratchFrame()
    {
        mScratch.stringsInUse = mStrings;
        mScratch.pieces.resize(mPieces);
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
    MacroExpander::Scratch& mScratch;
    std::size_t mStrings;
    std::size_t mPieces;
};

// The run's macros, as the expander looks them up.
class GlobalMacros
{
public:
    explicit GlobalMacros(const MacroTable& table) : mTable(table) {}
    const MacroDefinition* Find(std::u16string_view name) const { return mTable.Find(name); }
    // Outside a macro's value nothing is a parameter: a pasted word is looked up as any other.
    const GlobalMacros& AsWritten() const { return *this; }
    // Outside a macro's value there are no variadic arguments.
    bool IsEmptyVariadic(std::u16string_view) const { return false; }
    bool IsVariadic(std::u16string_view) const { return false; }

private:
    const MacroTable& mTable;
};

// The parameters of one call, each an object-like macro whose value is its argument, expanded; the
// operands of `##` take the arguments as written instead. The `...` of a variadic macro is called
// `__VA_ARGS__`.
class ArgumentMacros
{
public:
    ArgumentMacros(const MacroDefinition& macro, std::span<const StringRange> arguments,
                   std::span<const StringRange> written)
        : mParameters(macro.parameters), mArguments(arguments), mWritten(written), mVariadic(macro.variadic)
    {
    }
    // The same parameters with their arguments as written.
    ArgumentMacros AsWritten() const { return ArgumentMacros(mParameters, mWritten, mVariadic); }
    // The argument of the parameter `name`, or null.
    const StringRange* Find(std::u16string_view name) const
    {
        const std::size_t named = mParameters.size() - (mVariadic ? 1 : 0);
        for (std::size_t i = 0; i < named; ++i)
        {
            if (mParameters[i].View() == name)
            {
                return &mArguments[i];
            }
        }
        return mVariadic && name == VariadicArguments ? &mArguments.back() : nullptr;
    }
    // True when `name` is `__VA_ARGS__` of a call that has no variadic arguments.
    bool IsEmptyVariadic(std::u16string_view name) const
    {
        return mVariadic && name == VariadicArguments && mArguments.back().Empty();
    }
    bool IsVariadic(std::u16string_view name) const { return mVariadic && name == VariadicArguments; }

private:
    ArgumentMacros(std::span<const StringRange> parameters, std::span<const StringRange> written,
                   bool variadic)
        : mParameters(parameters), mArguments(written), mWritten(written), mVariadic(variadic)
    {
    }

    std::span<const StringRange> mParameters;
    std::span<const StringRange> mArguments;
    std::span<const StringRange> mWritten;
    bool mVariadic;
};

// The replacement text of what a table finds: a macro's value, or a parameter's argument.
StringRange ValueOf(const MacroDefinition& macro)
{
    return macro.value;
}

StringRange ValueOf(StringRange argument)
{
    return argument;
}

// Makes the argument pieces of a call, `pieces` from `first` on, one per parameter of `macro`; false
// when their number does not fit. Empty brackets give a macro of one parameter one empty argument
// (`#define far NOTHING(/* nothing */)`). The arguments after the named parameters of a variadic
// macro become one piece, `__VA_ARGS__`, from the first of them to the last as written; none gives
// an empty one.
bool MatchParameters(const MacroDefinition& macro, StringRange arguments, std::vector<StringRange>& pieces,
                     std::size_t first)
{
    const std::size_t count = pieces.size() - first;
    const std::size_t named = macro.parameters.size() - (macro.variadic ? 1 : 0);
    const StringRange none(arguments.begin, arguments.begin);
    if (count == 0 && named == 1)
    {
        pieces.push_back(none);
    }
    if (!macro.variadic)
    {
        return pieces.size() - first == named;
    }
    if (pieces.size() - first < named)
    {
        return false;
    }
    if (pieces.size() - first == named)
    {
        pieces.push_back(none);
        return true;
    }
    const StringRange variadic(pieces[first + named].begin, pieces.back().end);
    pieces.resize(first + named);
    pieces.push_back(variadic);
    return true;
}

// Where one pass over a text stands: everything before `copied` has been written to `out`, and
// scanning goes on at `pos`.
struct Cursor
{
    const char16_t* pos;
    const char16_t* copied;
    const char16_t* end;
    std::u16string& out;
};

// The expansion of one text, with the budget that keeps it finite.
class Expansion
{
public:
    Expansion(const MacroTable& table, MacroExpander::Scratch& scratch, MacroExpander::Budget& run,
              MacroCallRecorder* recorder)
        : mTable(table), mScratch(scratch), mRun(run), mRecorder(recorder)
    {
    }

    bool Expand(StringRange text, std::u16string& out)
    {
        const std::size_t before = out.size();
        mTopOut = &out;
        mTopBegin = before;
        if (!ExpandRange(GlobalMacros(mTable), text, out, nullptr, false, 0))
        {
            return false;
        }
        ChargeCharacters(out.size() - before, mLastName);
        return true;
    }

private:
    template <class Table>
    bool ExpandRange(const Table& table, StringRange text, std::u16string& out, const VisitedName* visited,
                     bool paste, std::uint32_t depth);
    template <class Table>
    bool ExpandWord(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                    std::uint32_t depth);
    template <class Table>
    void ContinueTrailingCall(const Table& table, Cursor& cursor, std::size_t start, StringRange expanded,
                              const VisitedName* visited, std::uint32_t depth);
    template <class Table>
    void PasteChain(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                    std::uint32_t depth);
    template <class Table>
    static bool PasteVariadicComma(const Table& table, Cursor& cursor, const char16_t* comma);
    void ExpandCall(const MacroDefinition& macro, StringRange name, StringRange arguments,
                    std::u16string& out, const VisitedName* self, std::uint32_t depth);
    void CountExpansion(StringRange name, std::uint32_t depth);
    static void CheckLength(const std::u16string& text, StringRange name);
    // Adds `count` characters of expanded text to the run's total.
    void ChargeCharacters(std::size_t count, StringRange name);
    // Where in the text's expansion, as the output trims it, the text written so far to the
    // top-level output ends.
    std::size_t TopColumn() const;

    const MacroTable& mTable;
    MacroExpander::Scratch& mScratch;
    MacroExpander::Budget& mRun;
    std::uint32_t mExpansions = 0;
    // The macro expanded last, named when the run's budget runs out at the end of the text.
    StringRange mLastName;
    // Records the calls it watches; null when nothing is recorded.
    MacroCallRecorder* mRecorder;
    // The output of the whole text and its size before it; a call whose result goes there stands
    // where it begins, one in an argument where the outermost call around it does.
    const std::u16string* mTopOut = nullptr;
    std::size_t mTopBegin = 0;
    std::size_t mCallColumn = 0;
};

// Expands the words of `text` against `table`; in `paste` mode `##` joins its operands. True when
// anything changed, with the whole result appended to `out`; nothing is appended otherwise.
template <class Table>
bool Expansion::ExpandRange(const Table& table, StringRange text, std::u16string& out,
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
            if (paste && *start == u',' && PasteVariadicComma(table, cursor, start))
            {
                changed = true;
                continue;
            }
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
bool Expansion::ExpandWord(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                           std::uint32_t depth)
{
    const auto* macro = word.Empty() ? nullptr : table.Find(word.View());
    if (macro == nullptr || IsVisited(visited, word.View()))
    {
        return false;
    }
    const VisitedName self{word.View(), visited};
    if constexpr (std::is_same_v<Table, GlobalMacros>)
    {
        if (macro->IsFunctionLike())
        {
            const char16_t* open = SkipSpace(word.end, cursor.end);
            if (open == cursor.end || *open != u'(')
            {
                return false;
            }
            CountExpansion(word, depth);
            const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(open, cursor.end), u'(', u')');
            if (closeEnd == nullptr)
            {
                Raise(u"No parameters defined for #define symbol " + Quoted(word));
            }
            Append(cursor.out, cursor.copied, word.begin);
            const std::size_t start = cursor.out.size();
            ExpandCall(*macro, word, GroupContents(open, closeEnd), cursor.out, &self, depth);
            CheckLength(cursor.out, word);
            cursor.copied = cursor.pos = closeEnd;
            ContinueTrailingCall(table, cursor, start, word, visited, depth);
            return true;
        }
    }
    CountExpansion(word, depth);
    const StringRange value = ValueOf(*macro);
    Append(cursor.out, cursor.copied, word.begin);
    if constexpr (std::is_same_v<Table, GlobalMacros>)
    {
        if (mRecorder != nullptr && mRecorder->Watches(word.View()))
        {
            const bool top = &cursor.out == mTopOut;
            mRecorder->Record(word.View(), {}, top ? TopColumn() : mCallColumn, top);
        }
    }
    const std::size_t start = cursor.out.size();
    if (!ExpandRange(table, value, cursor.out, &self, false, depth + 1))
    {
        Append(cursor.out, value.begin, value.end);
    }
    CheckLength(cursor.out, word);
    cursor.copied = cursor.pos = word.end;
    ContinueTrailingCall(table, cursor, start, word, visited, depth);
    return true;
}

// The replacement of `expanded` just written to the output from `start` on is rescanned together
// with the text after it: when it ends in the name of a function-like macro and an argument list
// follows in the text (`#define ALIAS INNER` then `ALIAS(T1)`), that call is expanded too, and again
// for as long as a result ends so. Only the caller's visited names hold there, and the name just
// expanded, which its own replacement left as it is. The parameters of a value being substituted
// call nothing: their result is rescanned as a whole afterwards.
template <class Table>
void Expansion::ContinueTrailingCall(const Table& table, Cursor& cursor, std::size_t start,
                                     StringRange expanded, const VisitedName* visited, std::uint32_t depth)
{
    if constexpr (std::is_same_v<Table, GlobalMacros>)
    {
        const char16_t* open = SkipSpace(cursor.pos, cursor.end);
        if (open == cursor.end || *open != u'(')
        {
            return;
        }
        ScratchFrame frame(mScratch);
        std::u16string& name = frame.AcquireString();
        name.assign(expanded.View());
        for (; open != cursor.end && *open == u'('; open = SkipSpace(cursor.pos, cursor.end))
        {
            std::size_t nameBegin = cursor.out.size();
            while (nameBegin > start && !Parsing::IsWordTerminator(cursor.out[nameBegin - 1]))
            {
                --nameBegin;
            }
            const std::u16string_view trailing(cursor.out.data() + nameBegin, cursor.out.size() - nameBegin);
            if (trailing.empty() || (trailing.front() >= u'0' && trailing.front() <= u'9') ||
                trailing == name)
            {
                return;
            }
            const MacroDefinition* macro = table.Find(trailing);
            if (macro == nullptr || !macro->IsFunctionLike() || IsVisited(visited, trailing))
            {
                return;
            }
            name.assign(trailing);
            const StringRange nameRange(name);
            CountExpansion(nameRange, depth);
            const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(open, cursor.end), u'(', u')');
            if (closeEnd == nullptr)
            {
                Raise(u"No parameters defined for #define symbol " + Quoted(nameRange));
            }
            cursor.out.resize(nameBegin);
            const VisitedName self{name, visited};
            ExpandCall(*macro, nameRange, GroupContents(open, closeEnd), cursor.out, &self, depth);
            CheckLength(cursor.out, nameRange);
            cursor.copied = cursor.pos = closeEnd;
            start = nameBegin;
        }
    }
}

// Expands the call of `macro` (called `name`) with the argument list `arguments` and appends the
// result to `out`. `self` is the visited chain with the name on top.
void Expansion::ExpandCall(const MacroDefinition& macro, StringRange name, StringRange arguments,
                           std::u16string& out, const VisitedName* self, std::uint32_t depth)
{
    if (!macro.refusal.empty())
    {
        Raise(u"Unsupported " + std::u16string(macro.refusal) + u" in #define symbol " + Quoted(name));
    }
    ScratchFrame frame(mScratch);
    const std::size_t first = mScratch.pieces.size();
    Parsing::SplitTopLevelCommas(arguments, mScratch.pieces);
    if (!MatchParameters(macro, arguments, mScratch.pieces, first))
    {
        Raise(u"Incorrect number of #define parameters for symbol " + Quoted(name));
    }
    const std::size_t count = mScratch.pieces.size() - first;
    if (mRecorder != nullptr && &out == mTopOut)
    {
        mCallColumn = TopColumn();
    }
    // Arguments are expanded on their own first, with the caller's visited names, into a copy of the
    // pieces: those as written are the operands of `##`.
    const std::size_t expandedFirst = first + count;
    mScratch.pieces.resize(expandedFirst + count);
    std::copy_n(mScratch.pieces.begin() + static_cast<std::ptrdiff_t>(first), count,
                mScratch.pieces.begin() + static_cast<std::ptrdiff_t>(expandedFirst));
    for (std::size_t i = 0; i < count; ++i)
    {
        const StringRange piece = mScratch.pieces[expandedFirst + i];
        std::u16string& expanded = frame.AcquireString();
        if (ExpandRange(GlobalMacros(mTable), piece, expanded, self->outer, false, depth + 1))
        {
            CheckLength(expanded, name);
            ChargeCharacters(expanded.size(), name);
            mScratch.pieces[expandedFirst + i] = StringRange(expanded);
        }
    }
    const std::span<const StringRange> pieces(mScratch.pieces);
    if (mRecorder != nullptr && mRecorder->Watches(name.View()))
    {
        mRecorder->Record(name.View(), pieces.subspan(expandedFirst, count), mCallColumn, &out == mTopOut);
    }
    const ArgumentMacros parameters(macro, pieces.subspan(expandedFirst, count),
                                    pieces.subspan(first, count));
    std::u16string& body = frame.AcquireString();
    StringRange substituted = macro.value;
    if (ExpandRange(parameters, macro.value, body, nullptr, true, depth + 1))
    {
        CheckLength(body, name);
        ChargeCharacters(body.size(), name);
        substituted = StringRange(body);
    }
    if (!ExpandRange(GlobalMacros(mTable), substituted, out, self, true, depth + 1))
    {
        Append(out, substituted.begin, substituted.end);
    }
}

// `, ## __VA_ARGS__` at `comma` in the value of a variadic macro: the comma goes when the call has
// no variadic arguments, and otherwise stays while the `##` goes. False, with nothing done, when
// the comma starts no such text.
template <class Table>
bool Expansion::PasteVariadicComma(const Table& table, Cursor& cursor, const char16_t* comma)
{
    const char16_t* hashes = SkipSpace(comma + 1, cursor.end);
    if (!StartsWithPaste(hashes, cursor.end))
    {
        return false;
    }
    const char16_t* operand = SkipSpace(hashes + 2, cursor.end);
    const std::u16string_view word(operand, static_cast<std::size_t>(WordEnd(operand, cursor.end) - operand));
    if (!table.IsVariadic(word))
    {
        return false;
    }
    if (table.IsEmptyVariadic(word))
    {
        Append(cursor.out, cursor.copied, comma);
        cursor.copied = cursor.pos = operand + word.size();
    }
    else
    {
        Append(cursor.out, cursor.copied, comma + 1);
        cursor.copied = cursor.pos = operand;
    }
    return true;
}

// Joins the operands of `word ## next [## ...]`: each operand that is a parameter is replaced by
// its argument as written, a macro (in a rescan) is expanded, anything else is copied, without the
// `##` and the whitespace around it.
template <class Table>
void Expansion::PasteChain(const Table& table, Cursor& cursor, StringRange word, const VisitedName* visited,
                           std::uint32_t depth)
{
    for (;;)
    {
        const char16_t* hashes = SkipSpace(word.end, cursor.end);
        if (!StartsWithPaste(hashes, cursor.end))
        {
            break;
        }
        if (!ExpandWord(table.AsWritten(), cursor, word, visited, depth))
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
    if (!ExpandWord(table.AsWritten(), cursor, word, visited, depth))
    {
        cursor.pos = word.end;
    }
}

void Expansion::CountExpansion(StringRange name, std::uint32_t depth)
{
    if (depth >= MaxMacroExpansionDepth)
    {
        RaiseLimit(u"Macro expansion of symbol " + Quoted(name) + u" is nested more than " +
                   Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansionDepth)) + u" levels deep");
    }
    if (++mExpansions > MaxMacroExpansions)
    {
        RaiseLimit(u"Macro expansion of symbol " + Quoted(name) + u" takes more than " +
                   Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansions)) + u" expansions");
    }
    if (++mRun.expansions > mRun.ExpansionLimit())
    {
        RaiseLimit(u"Macro expansion of symbol " + Quoted(name) + u" takes the run past " +
                   Platform::Utf8ToUtf16(std::to_string(mRun.ExpansionLimit())) + u" expansions");
    }
    mLastName = name;
}

void Expansion::ChargeCharacters(std::size_t count, StringRange name)
{
    mRun.characters += count;
    if (mRun.characters > mRun.LengthLimit())
    {
        RaiseLimit(u"Macro expansion of symbol " + Quoted(name) + u" takes the run past " +
                   Platform::Utf8ToUtf16(std::to_string(mRun.LengthLimit())) +
                   u" characters of expanded text");
    }
}

std::size_t Expansion::TopColumn() const
{
    const std::u16string_view written = std::u16string_view(*mTopOut).substr(mTopBegin);
    std::size_t leading = 0;
    while (leading < written.size() && General::StringHelpers::IsSpace(written[leading]))
    {
        ++leading;
    }
    return written.size() - leading;
}

void Expansion::CheckLength(const std::u16string& text, StringRange name)
{
    if (text.size() > MaxMacroExpansionLength)
    {
        RaiseLimit(u"Macro expansion of symbol " + Quoted(name) + u" is longer than " +
                   Platform::Utf8ToUtf16(std::to_string(MaxMacroExpansionLength)) + u" characters");
    }
}

} // namespace

MacroExpander::MacroExpander(const MacroTable& table) : mTable(table), mScratch(std::make_unique<Scratch>())
{
}

MacroExpander::~MacroExpander() = default;

std::uint64_t MacroExpander::Budget::ExpansionLimit() const
{
    return std::max(MaxRunMacroExpansions, RunMacroExpansionsPerInputCharacter * input);
}

std::uint64_t MacroExpander::Budget::LengthLimit() const
{
    return std::max(MaxRunMacroExpansionLength, RunMacroExpansionLengthPerInputCharacter * input);
}

bool MacroExpander::Expand(StringRange text, std::u16string& out, MacroCallRecorder* recorder)
{
    if (mCountsInput)
    {
        mRun.input += text.Size();
    }
    Expansion expansion(mTable, *mScratch, mRun, recorder);
    return expansion.Expand(text, out);
}

bool MacroExpander::TakesArguments(std::u16string_view name)
{
    const MacroDefinition* macro = mTable.Find(name);
    if (macro == nullptr || macro->IsFunctionLike())
    {
        return macro != nullptr;
    }
    std::u16string expanded;
    if (!Expand(StringRange(name.data(), name.data() + name.size()), expanded))
    {
        return false;
    }
    std::size_t begin = expanded.size();
    while (begin > 0 && !Parsing::IsWordTerminator(expanded[begin - 1]))
    {
        --begin;
    }
    const MacroDefinition* last =
        begin == expanded.size() ? nullptr : mTable.Find(std::u16string_view(expanded).substr(begin));
    return last != nullptr && last->IsFunctionLike();
}

} // namespace CppPreprocessor2
