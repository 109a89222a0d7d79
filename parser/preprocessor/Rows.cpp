// Loading a file into rows: splitting at line feeds, removing comments, joining continued lines,
// and the file cache that prepares each file once per run and implements `#pragma once`.
#include "parser/preprocessor/Rows.h"

#include "parser/platform/Text.h"
#include "parser/preprocessor/Pragmas.h"
#include "parser/preprocessor/PreprocessorException.h"

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CppPreprocessor2
{
namespace
{

using Parsing::Trimmed;

// What one pass over a file's text tells: its line feeds, and whether it holds a NUL or a CR.
struct TextShape
{
    std::size_t lineFeeds = 0;
    bool hasNull = false;
    bool hasCarriageReturn = false;
};

// The shape of [p, end), eight code units a step where SSE2 is there.
TextShape ShapeOf(const char16_t* p, const char16_t* end)
{
    TextShape shape;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(static_cast<short>(u'\n'));
    const __m128i carriageReturn = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i zero = _mm_setzero_si128();
    __m128i nulls = _mm_setzero_si128();
    __m128i carriageReturns = _mm_setzero_si128();
    while (end - p >= 8)
    {
        // Each lane counts its matches (a match compares as -1) until it might overflow.
        __m128i lanes = _mm_setzero_si128();
        for (int steps = 0; steps < 0x7FFF && end - p >= 8; ++steps, p += 8)
        {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(units, lineFeed));
            nulls = _mm_or_si128(nulls, _mm_cmpeq_epi16(units, zero));
            carriageReturns = _mm_or_si128(carriageReturns, _mm_cmpeq_epi16(units, carriageReturn));
        }
        alignas(16) std::uint16_t counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (const std::uint16_t lane : counts)
        {
            shape.lineFeeds += lane;
        }
    }
    shape.hasNull = _mm_movemask_epi8(nulls) != 0;
    shape.hasCarriageReturn = _mm_movemask_epi8(carriageReturns) != 0;
#endif
    for (; p != end; ++p)
    {
        shape.lineFeeds += *p == u'\n' ? 1 : 0;
        shape.hasNull = shape.hasNull || *p == 0;
        shape.hasCarriageReturn = shape.hasCarriageReturn || *p == u'\r';
    }
    return shape;
}

// The first `*/` in [from, end); null when there is none.
const char16_t* FindCommentEnd(const char16_t* from, const char16_t* end)
{
    for (const char16_t* p = from; p + 1 < end; ++p)
    {
        if (p[0] == u'*' && p[1] == u'/')
        {
            return p;
        }
    }
    return nullptr;
}

// The first `//` or `/*` in [from, end) outside double-quoted strings (a backslash escapes the next
// character there); null when there is none or a string is not closed before `end`, after which
// nothing counts as a comment.
const char16_t* FindCommentStart(const char16_t* from, const char16_t* end)
{
    for (const char16_t* p = Parsing::FindFirstOf<u'"', u'/'>(from, end); p != end;
         p = Parsing::FindFirstOf<u'"', u'/'>(p + 1, end))
    {
        if (*p == u'"')
        {
            ++p;
            while (p != end && *p != u'"')
            {
                p += *p == u'\\' && p + 1 != end ? 2 : 1;
            }
            if (p == end)
            {
                return nullptr;
            }
        }
        else if (*p == u'/' && p + 1 != end && (p[1] == u'/' || p[1] == u'*'))
        {
            return p;
        }
    }
    return nullptr;
}

// Removes the comments of one row, given where its uncommented text starts (after the `*/` of a
// comment begun on an earlier row, or at the row's start). Keeps the pieces outside comments in
// `pieces`; returns true when a block comment stays open at the end of the row. Each character is
// looked at once, however many comments the row holds.
bool CollectUncommentedPieces(const char16_t* start, const char16_t* end,
                              std::vector<Parsing::StringRange>& pieces)
{
    const char16_t* pos = start;
    for (;;)
    {
        const char16_t* comment = FindCommentStart(pos, end);
        if (comment == nullptr || comment[1] == u'/')
        {
            pieces.emplace_back(pos, comment != nullptr ? comment : end);
            return false;
        }
        pieces.emplace_back(pos, comment);
        // The search starts after the opening `/*`, so `/*/` does not close itself.
        const char16_t* close = FindCommentEnd(comment + 2, end);
        if (close == nullptr)
        {
            return true;
        }
        pos = close + 2;
    }
}

// Room of one block of a RowTextStore; longer texts get a block of their own.
constexpr std::size_t StoreBlockSize = std::size_t(1) << 15;

// Gives `row` the text of `pieces`: a narrowed range when one piece is left, a joined text kept in
// `store` otherwise; trimmed at both ends either way.
void ApplyPieces(TextFileRow& row, const std::vector<Parsing::StringRange>& pieces, RowTextStore& store)
{
    if (pieces.empty())
    {
        row.Clear();
        return;
    }
    if (pieces.size() == 1)
    {
        row.range = Trimmed(pieces.front());
        return;
    }
    std::u16string text;
    for (const Parsing::StringRange& piece : pieces)
    {
        text.append(piece.begin, piece.end);
    }
    row.range = Trimmed(store.Keep(text));
}

} // namespace

Parsing::StringRange RowTextStore::Keep(std::u16string_view text)
{
    return Keep({text});
}

Parsing::StringRange RowTextStore::Keep(std::initializer_list<std::u16string_view> pieces)
{
    std::size_t length = 0;
    for (const std::u16string_view piece : pieces)
    {
        length += piece.size();
    }
    if (length > mLeft)
    {
        const std::size_t size = std::max(length, StoreBlockSize);
        mBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        mFree = mBlocks.back().get();
        mLeft = size;
    }
    char16_t* const begin = mFree;
    for (const std::u16string_view piece : pieces)
    {
        mFree = std::copy(piece.begin(), piece.end(), mFree);
    }
    mLeft -= length;
    return Parsing::StringRange(begin, mFree);
}

void TextFileRow::SetText(RowTextStore& store, std::u16string_view replacement)
{
    range = store.Keep(replacement);
}

TextFileRowCollection::TextFileRowCollection(const TextFileRowCollection& other)
    : mRows(other.mRows), mFileName(other.mFileName), mHasNullCharacter(other.mHasNullCharacter)
{
    for (TextFileRow& row : mRows)
    {
        row.owner = this;
    }
}

TextFileRowCollection& TextFileRowCollection::operator=(const TextFileRowCollection& other)
{
    if (this != &other)
    {
        mRows = other.mRows;
        mFileName = other.mFileName;
        mHasNullCharacter = other.mHasNullCharacter;
        for (TextFileRow& row : mRows)
        {
            row.owner = this;
        }
    }
    return *this;
}

void TextFileRowCollection::Load(const std::u16string& fileName, Parsing::StringRange text)
{
    mRows.clear();
    mHasNullCharacter = false;
    mFileName = Platform::AsciiLower(fileName);
    if (text.Empty())
    {
        return;
    }
    const TextShape shape = ShapeOf(text.begin, text.end);
    mHasNullCharacter = shape.hasNull;
    mRows.reserve(1 + shape.lineFeeds);
    const char16_t* pieceStart = text.begin;
    for (;;)
    {
        const char16_t* lineEnd = shape.hasCarriageReturn
                                      ? Parsing::FindFirstOf<u'\n', u'\r'>(pieceStart, text.end)
                                      : Parsing::FindFirstOf<u'\n'>(pieceStart, text.end);
        mRows.emplace_back(Trimmed(Parsing::StringRange(pieceStart, lineEnd)), this,
                           static_cast<std::uint32_t>(mRows.size() + 1));
        if (lineEnd == text.end)
        {
            break;
        }
        // A CR LF pair ends one line, as a lone CR or LF does.
        pieceStart = lineEnd + 1;
        if (*lineEnd == u'\r' && pieceStart != text.end && *pieceStart == u'\n')
        {
            ++pieceStart;
        }
    }
}

void RemoveComments(TextFileRowCollection& rows, RowTextStore& store)
{
    std::vector<Parsing::StringRange> pieces;
    bool inComment = false;
    std::uint32_t commentLine = 0;
    for (TextFileRow& row : rows.Rows())
    {
        const char16_t* start = row.range.begin;
        const char16_t* end = row.range.end;
        if (inComment)
        {
            const char16_t* close = FindCommentEnd(start, end);
            if (close == nullptr)
            {
                row.Clear();
                continue;
            }
            inComment = false;
            start = close + 2;
        }
        else if (Parsing::FindFirstOf<u'/'>(start, end) == end)
        {
            continue;
        }
        pieces.clear();
        if (CollectUncommentedPieces(start, end, pieces))
        {
            inComment = true;
            commentLine = row.lineNumber;
        }
        ApplyPieces(row, pieces, store);
    }
    if (inComment)
    {
        throw CppPreprocessor2Exception(u"Mismatched comment block", rows.FileName(), commentLine);
    }
}

void RejectNullCharacters(const TextFileRowCollection& rows)
{
    for (const TextFileRow& row : rows.Rows())
    {
        if (Parsing::FindFirstOf<u'\0'>(row.range.begin, row.range.end) != row.range.end)
        {
            throw CppPreprocessor2Exception(u"Unexpected null character", rows.FileName(), row.lineNumber);
        }
    }
}

void JoinContinuedLines(TextFileRowCollection& rows, RowTextStore& store)
{
    std::vector<TextFileRow>& list = rows.Rows();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        TextFileRow& first = list[i];
        if (first.IsEmpty() || first.range.end[-1] != u'\\')
        {
            continue;
        }
        std::u16string joined(first.range.begin, first.range.end - 1);
        first.Clear();
        bool continued = true;
        for (std::size_t next = i + 1; continued && next < list.size() && !list[next].IsEmpty(); ++next)
        {
            TextFileRow& row = list[next];
            const char16_t* pieceEnd = row.range.end;
            continued = pieceEnd[-1] == u'\\';
            if (continued)
            {
                --pieceEnd;
            }
            if (!joined.empty() && pieceEnd != row.range.begin)
            {
                // One blank joins the pieces, whatever blanks stood before the backslash.
                while (!joined.empty() && General::StringHelpers::IsSpace(joined.back()))
                {
                    joined.pop_back();
                }
                joined.push_back(u' ');
            }
            joined.append(row.range.begin, pieceEnd);
            row.Clear();
        }
        const Parsing::StringRange trimmed = Trimmed(Parsing::StringRange(joined));
        if (!trimmed.Empty())
        {
            first.range = store.Keep(trimmed.View());
        }
    }
}

bool FileLoader::Load(const std::u16string& path, std::u16string& text)
{
    const std::optional<std::string> bytes = mResolver.ReadFile(path);
    if (!bytes)
    {
        return false;
    }
    const std::string_view data(*bytes);
    if (data.starts_with("\xFF\xFE"))
    {
        text = Platform::Utf16LeToWide(data.substr(2));
    }
    else if (data.starts_with("\xFE\xFF"))
    {
        text = Platform::Utf16BeToWide(data.substr(2));
    }
    else if (data.starts_with("\xEF\xBB\xBF"))
    {
        // Windows editors save UTF-8 with this mark.
        text = Platform::Utf8ToUtf16(data.substr(3));
    }
    else
    {
        text = Platform::AnsiToWide(data);
    }
    return true;
}

std::u16string FileLoaderBase::LoadProblem(const std::u16string& /*path*/)
{
    return {};
}

std::u16string FileLoader::LoadProblem(const std::u16string& path)
{
    const std::optional<std::string> host = mResolver.Resolve(path);
    return host ? Platform::Utf8ToUtf16(Platform::ReadProblem(*host)) : std::u16string();
}

void FileLoaderMock::Add(const std::u16string& path, std::u16string text)
{
    mFiles[Platform::AsciiLower(path)] = std::move(text);
}

bool FileLoaderMock::Load(const std::u16string& path, std::u16string& text)
{
    const auto found = mFiles.find(Platform::AsciiLower(path));
    if (found == mFiles.end())
    {
        return false;
    }
    text = found->second;
    return true;
}

bool FileCache::GetFile(const std::u16string& path, TextFileRowCollection& rows)
{
    const TextFileRowCollection* prepared = GetPreparedRows(path);
    if (prepared == nullptr)
    {
        return false;
    }
    rows = *prepared;
    return true;
}

std::u16string FileCache::LoadProblem(const std::u16string& path)
{
    return mLoader.LoadProblem(Platform::AsciiLower(path));
}

const TextFileRowCollection* FileCache::GetPreparedRows(const std::u16string& path)
{
    std::u16string key = Platform::AsciiLower(path);
    auto found = mEntries.find(key);
    if (found != mEntries.end())
    {
        return found->second.pragmaOnce ? &mNoRows : &found->second.masterRows;
    }
    auto [inserted, isNew] = mEntries.try_emplace(std::move(key));
    Entry& entry = inserted->second;
    try
    {
        if (!mLoader.Load(inserted->first, entry.text))
        {
            mEntries.erase(inserted);
            return nullptr;
        }
        entry.masterRows.Load(inserted->first, Parsing::StringRange(entry.text));
        RemoveComments(entry.masterRows, mTexts);
        // Before the lines are joined, while every row is still its own line.
        if (entry.masterRows.HasNullCharacter())
        {
            RejectNullCharacters(entry.masterRows);
        }
        JoinContinuedLines(entry.masterRows, mTexts);
    }
    catch (...)
    {
        mEntries.erase(inserted);
        throw;
    }
    const std::vector<TextFileRow>& master = entry.masterRows.Rows();
    entry.pragmaOnce = std::any_of(master.begin(), master.end(),
                                   [](const TextFileRow& row) { return IsPragmaOnce(row.range); });
    return &entry.masterRows;
}

} // namespace CppPreprocessor2
