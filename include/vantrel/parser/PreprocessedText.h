// The result of preprocessing alone: the text the declaration parser reads, one line per source
// row, and for every character the header and line it came from.
#pragma once

#include "vantrel/parser/Export.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API PreprocessedText
{
public:
    PreprocessedText();
    PreprocessedText(PreprocessedText&& other) noexcept;
    PreprocessedText& operator=(PreprocessedText&& other) noexcept;
    ~PreprocessedText();

    // The preprocessed text: every source row as one line ended by CR LF.
    const std::u16string& Text() const;
    // The number of lines, which is the number of source rows.
    std::size_t LineCount() const;
    // The header (lowercased path, as the preprocessor spelled it) of the line that holds character
    // `index`; an index past the end belongs to the last line. Empty for an empty text.
    const std::u16string& FileForIndex(std::uint32_t index) const;
    // The 1-based line in that header; 0 for an empty text.
    std::uint32_t LineForIndex(std::uint32_t index) const;

    // The files whose lines the text holds (lowercased paths, as FileForIndex names them), each
    // once, in the order of their first line: every header the run read, and the root text under
    // the path it is taken to have. A file without any text gives no line and is not among them.
    std::vector<std::u16string> FilePaths() const;
    // Writes one row per line as `file(line) : text` (the header's file name, its line, the row's
    // text) in UTF-8, the format of the preprocessed-output file.
    void Write(std::ostream& out) const;

private:
    friend class FileParser;
    struct Data;
    std::unique_ptr<Data> mData;
};

} // namespace Vantrel::Parser
