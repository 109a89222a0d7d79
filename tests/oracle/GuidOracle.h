// GUIDs as clang-14 reads them from the same headers: the compiler preprocesses a source that
// includes them, the GUID definitions and uuid marks are taken from its output, and a small
// translation unit of those alone is compiled to LLVM IR, whose constants give the 16 bytes as
// the compiler converts and evaluates the arguments.
#pragma once

#include "DeclarationOracle.h"
#include "vantrel/parser/Guid.h"

#include <map>
#include <string>
#include <vector>

namespace VantrelTest
{

struct CompilerGuids
{
    // By name, the value of its first definition.
    std::map<std::string, Vantrel::Parser::Guid> values;
    // Names defined again with another value.
    std::vector<std::string> redefined;
};

// The text of `source` preprocessed by clang-14 for the options' target, as `language` ("c" or
// "c++"), with the options' arguments. Errors do not stop it; the text is empty when the compiler
// wrote none.
std::string PreprocessWithCompiler(const std::string& source, const std::string& language,
                                   const DeclarationOracleOptions& options);

// The variables that `const GUID [__declspec(selectany)] NAME = {...}` (and IID, CLSID) define in
// `preprocessed`, evaluated by the compiler.
CompilerGuids GuidDefinitions(const std::string& preprocessed, const DeclarationOracleOptions& options);

// The uuids that `preprocessed` gives records, by record name: `struct __declspec(uuid("..."))
// NAME` (and class), and the marks `vt_uuid_mark(TYPE, l, w1, w2, b1, ..., b8);` that the source
// made of `__CRT_UUID_DECL`, evaluated by the compiler.
CompilerGuids RecordUuids(const std::string& preprocessed, const DeclarationOracleOptions& options);

// What a test puts before the headers so that the compiler's output keeps the uuids of the calls
// that mingw-w64 expands to nothing or to a bare `struct`: MIDL_INTERFACE as a uuid declspec, and
// __CRT_UUID_DECL as a mark.
std::string UuidPrelude();

} // namespace VantrelTest
