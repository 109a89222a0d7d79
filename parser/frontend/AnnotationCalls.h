// The parameter annotations a parse records, and their reading into the marks the loader places.
// Each watched name has one row: which way the data flows, whether the argument may be null, and
// what its first argument counts. The rows follow the names, as `sal.h` and `specstrings.h` spell
// them:
// - `_In_` reads, `_Out_` writes, `_Inout_` does both; `_Outptr_`, `_COM_Outptr_`, `_Outref_` and
//   `_Deref_out_` write a pointer through the argument, the older `__in`, `__out`, `__inout` and
//   `__deref_out` the same.
// - `opt` in the name lets the argument be null (`_In_opt_`, `_In_reads_opt_`, `__out_opt`), except
//   after `result` or the `out` of `_Deref_out_opt_` and `__deref_out_opt`, where it is the written
//   pointer that may be null, not the argument; an annotation without it requires one.
//   `_Reserved_` and `__reserved` read an argument that must be null, so it is optional.
// - `reads`, `writes`, `updates`, `count`, `cap`, `capcount`, `buffer` and `ecount` count elements;
//   `bytes`, `bytecount`, `bytecap`, `bytebuffer` and `bcount` count bytes. The count is the first
//   argument: the buffer's size, also where a second one says how much of it is valid
//   (`_Out_writes_to_(size, count)`, `__out_ecount_part(size, length)`).
// - `_to_ptr_` gives the buffer's end as a pointer and `_cap_m_` its size as a product of two
//   arguments: neither is a count.
// - `__bcount` and `__ecount` give a count and nothing else.
// Value ranges (`_In_range_`), results (`_Ret_`, `_Success_`) and the function's own annotations
// are not watched.
#pragma once

#include "parser/loader/AnnotationMarks.h"
#include "parser/preprocessor/MacroCallRecorder.h"
#include "parser/preprocessor/Output.h"

#include <string>
#include <vector>

namespace Vantrel::Parser
{

// `names` and the names of the parameter annotations, for one recorder of both.
std::vector<std::u16string> WithAnnotationMacroNames(std::vector<std::u16string> names);

// The annotations among `calls` (others are passed over), placed in `text` through its line map
// `lines`. One recorded inside a macro argument, whose place is not known, gives nothing.
AnnotationMarks ReadAnnotationCalls(const std::vector<CppPreprocessor2::MacroCall>& calls,
                                    const std::u16string& text,
                                    const CppPreprocessor2::FileLineCollection& lines);

} // namespace Vantrel::Parser
