// The macro calls a parse records for their GUIDs, and their reading into the marks the loader
// places: `DEFINE_GUID(name, l, w1, w2, b1, ..., b8)` (and every wrapper that expands to it, such as
// `DEFINE_OLEGUID`) and the macros of the same shape `DEFINE_KNOWN_FOLDER` and `EXTERN_GUID`,
// `MIDL_INTERFACE("...")`, `DECLSPEC_UUID("...")` and `__CRT_UUID_DECL(type, l, w1, w2, b1, ..., b8)`.
#pragma once

#include "parser/loader/GuidMarks.h"
#include "parser/preprocessor/MacroCallRecorder.h"
#include "parser/preprocessor/Output.h"

#include <string>
#include <vector>

namespace Vantrel::Parser
{

// The names of the macros whose calls give GUIDs.
std::vector<std::u16string> GuidMacroNames();

// The GUIDs of `calls`, placed in `text` through its line map `lines`. The numbers are read as the
// `#if` evaluator reads them (casts dropped); a call whose arguments do not all evaluate, or that
// has another number of them, gives nothing.
GuidMarks ReadGuidCalls(const std::vector<CppPreprocessor2::MacroCall>& calls, const std::u16string& text,
                        const CppPreprocessor2::FileLineCollection& lines);

} // namespace Vantrel::Parser
