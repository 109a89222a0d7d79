// Source rows and file loading: a header's text split into one row per physical line, comments
// removed and continued lines joined, and the per-run file cache that reads every file once, hands
// each inclusion its own copy of the prepared rows and remembers `#pragma once`.
#pragma once

#include "parser/platform/Files.h"
#include "parser/text/Scanners.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace CppPreprocessor2
{

class RowTextStore;
class TextFileRowCollection;

// One physical line of a file: a view of its current text, the collection (file) it was loaded
// into and its 1-based line. Copies point at the same characters, and a replacement text lives in
// the run's RowTextStore, so copying a row (the row loop does it for every row) copies no text and
// counts no references.
class TextFileRow
{
public:
    TextFileRow() = default;
    TextFileRow(Parsing::StringRange text, const TextFileRowCollection* collection, std::uint32_t line)
        : range(text), owner(collection), lineNumber(line)
    {
    }

    // Replaces the row's text with a copy of `replacement` kept in `store`, which must outlive the
    // row and its copies.
    void SetText(RowTextStore& store, std::u16string_view replacement);
    // Empties the row: its range becomes empty at its start.
    void Clear() { range.end = range.begin; }
    bool IsEmpty() const { return range.begin == range.end; }

    // The row's current text.
    Parsing::StringRange range;
    // The collection the row was loaded into; gives the file name.
    const TextFileRowCollection* owner = nullptr;
    std::uint32_t lineNumber = 0;
};

// The rows of one file, in order, and the file's lowercased name.
class TextFileRowCollection
{
public:
    TextFileRowCollection() = default;
    // A copy's rows belong to the copy; their text is still that of the original's file, which
    // the file cache keeps.
    TextFileRowCollection(const TextFileRowCollection& other);
    TextFileRowCollection& operator=(const TextFileRowCollection& other);

    // Replaces the rows with the lines of `text` (split at line ends, each trimmed of whitespace at
    // both ends; a text ending in a line end gives a last, empty row; an empty text gives no rows)
    // and stores `fileName` lowercased. A line ends at LF, at CR LF and, as compilers read files
    // saved with old Mac line ends, at a CR that no LF follows. The rows point into `text`, which
    // must outlive them.
    void Load(const std::u16string& fileName, Parsing::StringRange text);

    std::vector<TextFileRow>& Rows() { return mRows; }
    const std::vector<TextFileRow>& Rows() const { return mRows; }
    // The file name, lowercased.
    const std::u16string& FileName() const { return mFileName; }
    // The loaded text holds a NUL code unit somewhere.
    bool HasNullCharacter() const { return mHasNullCharacter; }

private:
    std::vector<TextFileRow> mRows;
    std::u16string mFileName;
    bool mHasNullCharacter = false;
};

// Replacement texts of rows, kept for as long as the store lives: each is copied into large blocks
// that never move, so rows can point at it without owning it and copies of rows stay plain views.
class RowTextStore
{
public:
    RowTextStore() = default;
    RowTextStore(const RowTextStore&) = delete;
    RowTextStore& operator=(const RowTextStore&) = delete;

    // A copy of `text` that lives as long as the store.
    Parsing::StringRange Keep(std::u16string_view text);
    // The pieces, one after the other, copied into the store.
    Parsing::StringRange Keep(std::initializer_list<std::u16string_view> pieces);

private:
    std::vector<std::unique_ptr<char16_t[]>> mBlocks;
    char16_t* mFree = nullptr;
    std::size_t mLeft = 0;
};

// Reads the text of a file by path.
class FileLoaderBase
{
public:
    virtual ~FileLoaderBase() = default;
    // True with `text` filled when the file exists and can be read; false otherwise.
    virtual bool Load(const std::u16string& path, std::u16string& text) = 0;
    // Why `path` cannot be loaded although something stands there ("is a directory", "is not a
    // regular file", "cannot read: ..."); empty when nothing does. Asked only after Load failed.
    virtual std::u16string LoadProblem(const std::u16string& path);
};

// Reads files from disk: UTF-16LE after an FF FE mark, UTF-16BE after FE FF, UTF-8 after EF BB BF,
// Windows-1252 otherwise. A path that does not exist as written is resolved ignoring letter case.
class FileLoader : public FileLoaderBase
{
public:
    bool Load(const std::u16string& path, std::u16string& text) override;
    std::u16string LoadProblem(const std::u16string& path) override;

private:
    Platform::PathResolver mResolver;
};

// Files held in memory, keyed by lowercased path.
class FileLoaderMock : public FileLoaderBase
{
public:
    // Stores `text` under the lowercased `path`, replacing an earlier entry.
    void Add(const std::u16string& path, std::u16string text);
    bool Load(const std::u16string& path, std::u16string& text) override;

private:
    std::unordered_map<std::u16string, std::u16string> mFiles;
};

// The files of one preprocessor run, each read and prepared once. Every loaded text and prepared
// row lives as long as the cache, because rows handed out, macro definitions and the output point
// into them.
class FileCache
{
public:
    explicit FileCache(FileLoaderBase& loader) : mLoader(loader) {}
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    // Fills `rows` with a fresh copy of the prepared rows of `path` (compared lowercased): the
    // file's rows, or no rows when the file holds `#pragma once` and was handed out before. The
    // copy points into the cache. False when the loader cannot read the file; a later request
    // tries again. Raises CppPreprocessor2Exception "Mismatched comment block" for a block comment
    // left open at the end of the file and "Unexpected null character" for a NUL inside a line.
    bool GetFile(const std::u16string& path, TextFileRowCollection& rows);
    // As GetFile, but the rows are the cache's own, not a copy: null when the loader cannot read
    // the file, an empty collection for a `#pragma once` file handed out before. The rows stay
    // valid and unchanged as long as the cache.
    const TextFileRowCollection* GetPreparedRows(const std::u16string& path);
    // Why the loader cannot read `path` (compared lowercased) although something stands there;
    // empty when nothing does.
    std::u16string LoadProblem(const std::u16string& path);

private:
    struct Entry
    {
        std::u16string text;
        TextFileRowCollection masterRows;
        bool pragmaOnce = false;
    };

    FileLoaderBase& mLoader;
    std::unordered_map<std::u16string, Entry> mEntries;
    // What a `#pragma once` file gives when it is asked for again.
    const TextFileRowCollection mNoRows;
    // The texts of prepared rows that comments or joined lines changed.
    RowTextStore mTexts;
};

// Removes `//` and `/* */` comments from the rows of `rows`, in order; new texts are kept in
// `store`. Raises
// CppPreprocessor2Exception "Mismatched comment block" with the file name and the line where an
// unclosed comment began.
void RemoveComments(TextFileRowCollection& rows, RowTextStore& store);

// Raises CppPreprocessor2Exception "Unexpected null character" with the file name and the line of
// the first row that holds a NUL code unit: the declaration parser's text would end there, and
// silently lose the rest. A NUL at either end of a line is blank like every code unit up to 32, and
// one in a comment goes with the comment.
void RejectNullCharacters(const TextFileRowCollection& rows);

// Joins every row that ends in a backslash with the rows that continue it; the joined text stands
// on the first row and the continuation rows become empty. New texts are kept in `store`.
void JoinContinuedLines(TextFileRowCollection& rows, RowTextStore& store);

} // namespace CppPreprocessor2
