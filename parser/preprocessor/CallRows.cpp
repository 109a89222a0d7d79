// Macro calls whose argument list goes on over the following rows, and the expansion step of the
// row loop that takes such rows in. A row is searched for an unclosed call only when its brackets
// do not pair up, so nearly every row costs one scan.
#include "parser/preprocessor/CallRows.h"

#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"

#include <cstddef>
#include <string>
#include <utility>

namespace CppPreprocessor2
{
namespace
{

using Parsing::StringRange;

// Kept buffers larger than this are released instead of being reused.
constexpr std::size_t KeptBufferCapacity = 1u << 16;

[[noreturn]] void Raise(std::u16string message)
{
    throw CppPreprocessor2Exception(std::move(message));
}

// An empty buffer for this row, released first when a long row left it large.
std::u16string& Fresh(std::u16string& buffer)
{
    if (buffer.capacity() > KeptBufferCapacity)
    {
        std::u16string().swap(buffer);
    }
    buffer.clear();
    return buffer;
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
        buffer.append(text.begin, text.Size());
        if (depth <= 0)
        {
            return i;
        }
    }
    Raise(u"Mismatched () brackets");
}

// The index of the row after `index` on which a call opens with its `(`, when `text`, the row at
// `index`, ends with the name of a function-like macro (or of one that names one), and only blank
// rows lie between; `index` otherwise. A line break is white space between a macro's name and its
// arguments.
std::size_t CallOpensOnLaterRow(const MacroTable& table, StringRange text,
                                const std::vector<TextFileRow>& rows, std::size_t index)
{
    const char16_t* wordEnd = text.end;
    while (wordEnd != text.begin && General::StringHelpers::IsSpace(wordEnd[-1]))
    {
        --wordEnd;
    }
    const char16_t* wordBegin = wordEnd;
    while (wordBegin != text.begin && !Parsing::IsWordTerminator(wordBegin[-1]))
    {
        --wordBegin;
    }
    if (wordBegin == wordEnd || !NameTakesArguments(table, StringRange(wordBegin, wordEnd).View()))
    {
        return index;
    }
    for (std::size_t next = index + 1; next < rows.size(); ++next)
    {
        const char16_t* p = rows[next].range.begin;
        while (p != rows[next].range.end && General::StringHelpers::IsSpace(*p))
        {
            ++p;
        }
        if (p != rows[next].range.end)
        {
            return *p == u'(' ? next : index;
        }
    }
    return index;
}

} // namespace

bool OpensUnfinishedCall(const MacroTable& table, StringRange text)
{
    // Without quotes the brackets of a row pair up as on a stack, a `)` with no open `(` being
    // ignored: every `(` has its `)` exactly when none is left open at the end. That settles
    // nearly every row without the search below.
    std::ptrdiff_t open = 0;
    bool quoted = false;
    for (const char16_t* p = Parsing::FindFirstOf<u'(', u')', u'"', u'\''>(text.begin, text.end);
         p != text.end; p = Parsing::FindFirstOf<u'(', u')', u'"', u'\''>(p + 1, text.end))
    {
        if (*p == u'(')
        {
            ++open;
        }
        else if (*p == u')')
        {
            open -= open > 0 ? 1 : 0;
        }
        else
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
            while (wordEnd != text.begin && General::StringHelpers::IsSpace(wordEnd[-1]))
            {
                --wordEnd;
            }
            const char16_t* wordBegin = wordEnd;
            while (wordBegin != text.begin && !Parsing::IsWordTerminator(wordBegin[-1]))
            {
                --wordBegin;
            }
            return NameTakesArguments(table, StringRange(wordBegin, wordEnd).View());
        }
        from = ResumeAfterGroup(open, closeEnd);
    }
    return false;
}

std::size_t RowExpander::ExpandRow(TextFileRow& row, const std::vector<TextFileRow>& rows, std::size_t index)
{
    if (row.IsEmpty())
    {
        return index;
    }
    std::u16string& expanded = Fresh(mExpanded);
    if (OpensUnfinishedCall(mExpander.Table(), row.range))
    {
        std::u16string& call = Fresh(mCall);
        const std::size_t last = CollectCallRows(row.range, rows, index, call);
        if (!mExpander.Expand(StringRange(call), expanded, mRecorder))
        {
            return index;
        }
        row.SetText(mStore, expanded);
        return last;
    }
    if (const std::size_t opening = CallOpensOnLaterRow(mExpander.Table(), row.range, rows, index);
        opening != index)
    {
        std::u16string& call = Fresh(mCall);
        call.append(row.range.begin, row.range.Size());
        const std::size_t last = CollectCallRows(rows[opening].range, rows, opening, call);
        if (!mExpander.Expand(StringRange(call), expanded, mRecorder))
        {
            return index;
        }
        row.SetText(mStore, expanded);
        return last;
    }
    if (mExpander.Expand(row.range, expanded, mRecorder))
    {
        row.SetText(mStore, expanded);
    }
    return index;
}

} // namespace CppPreprocessor2
