// The headers of mingw-w64 as the declaration tests read them: preprocessed with the symbols of an
// MSVC build, in C or in C++.
#pragma once

#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/PreprocessedText.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace DeclarationTest
{

inline const std::filesystem::path MingwInclude = "/usr/share/mingw-w64/include";

// The preprocessed text of the mingw-w64 header `name` (windows.h's compiler header stubbed), with
// `__cplusplus` defined as 199711L when `cplusplus`. Raises ParserException when it does not
// preprocess.
inline Vantrel::Parser::PreprocessedText PreprocessMingwHeader(const std::string& name,
                                                               bool cplusplus = false)
{
    Vantrel::Parser::FileParser parser;
    parser.AddIncludePath(Vantrel::Parser::FromUtf8(std::string(VANTREL_SOURCE_DIR) + "\\bench\\stubs"));
    for (const auto& [symbol, value] : Vantrel::Parser::MsvcPresetSymbols())
    {
        parser.AddSymbol(symbol, value);
    }
    if (cplusplus)
    {
        parser.AddSymbol(u"__cplusplus", u"199711L");
    }
    std::u16string path = Vantrel::Parser::FromUtf8((MingwInclude / name).string());
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return parser.Preprocess({path});
}

} // namespace DeclarationTest
