// The table of parameter annotations and the reading of their recorded calls.
#include "parser/frontend/AnnotationCalls.h"

#include "parser/text/Scanners.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace Vantrel::Parser
{

namespace
{

using Flow = AnnotationFlow;
using Optional = AnnotationOptional;
using Count = AnnotationCount;

// Ties one annotation macro to what it says about a parameter. The rows live in a constant table
// for the whole run, so pointers to them can be kept and handed around freely.
struct AnnotationRow
{
    // The full macro name, matched exactly and with its case, so `_In_` does not stand for
    // `_In_opt_` and each variant needs a row of its own. Names should be unique: the lookup
    // returns a single row, and the sort does not promise which of two equal names comes first.
    std::u16string_view name;
    // The direction in which data passes through the parameter. None is used for `__bcount` and
    // `__ecount`, which give a size but no direction.
    Flow flow;
    // Whether the argument itself may be null, not what it points to. That is why
    // `_Deref_out_opt_` and `_Outptr_result_maybenull_` have No while `_Deref_opt_out_` has Yes.
    // Unknown is for names that do not tell, such as `__bcount`.
    Optional optional;
    // The unit of the annotation's first argument. None also marks annotations that take arguments
    // but whose first one is not used as a plain count, such as `_In_reads_to_ptr_` and
    // `_Out_cap_m_`. A row that takes several arguments, such as `_Out_writes_to_`, still
    // describes the first one only.
    Count count;
};

// clang-format off
constexpr AnnotationRow Rows[] = {
    {u"_In_", Flow::In, Optional::No, Count::None},
    {u"_In_opt_", Flow::In, Optional::Yes, Count::None},
    {u"_In_z_", Flow::In, Optional::No, Count::None},
    {u"_In_opt_z_", Flow::In, Optional::Yes, Count::None},
    {u"_In_reads_", Flow::In, Optional::No, Count::Elements},
    {u"_In_reads_opt_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_reads_bytes_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_reads_bytes_opt_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_In_reads_z_", Flow::In, Optional::No, Count::Elements},
    {u"_In_reads_opt_z_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_reads_or_z_", Flow::In, Optional::No, Count::Elements},
    {u"_In_reads_or_z_opt_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_reads_to_ptr_", Flow::In, Optional::No, Count::None},
    {u"_In_reads_to_ptr_opt_", Flow::In, Optional::Yes, Count::None},
    {u"_In_reads_to_ptr_z_", Flow::In, Optional::No, Count::None},
    {u"_In_reads_to_ptr_opt_z_", Flow::In, Optional::Yes, Count::None},
    {u"_In_count_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_count_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_bytecount_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_opt_bytecount_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_In_count_c_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_count_c_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_bytecount_c_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_opt_bytecount_c_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_In_z_count_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_z_count_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_z_bytecount_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_opt_z_bytecount_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_In_z_count_c_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_z_count_c_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_z_bytecount_c_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_opt_z_bytecount_c_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_In_ptrdiff_count_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_ptrdiff_count_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_count_x_", Flow::In, Optional::No, Count::Elements},
    {u"_In_opt_count_x_", Flow::In, Optional::Yes, Count::Elements},
    {u"_In_bytecount_x_", Flow::In, Optional::No, Count::Bytes},
    {u"_In_opt_bytecount_x_", Flow::In, Optional::Yes, Count::Bytes},
    {u"_Out_", Flow::Out, Optional::No, Count::None},
    {u"_Out_opt_", Flow::Out, Optional::Yes, Count::None},
    {u"_Out_writes_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_writes_opt_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_writes_bytes_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_writes_bytes_opt_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_writes_z_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_writes_opt_z_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_writes_to_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_writes_to_opt_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_writes_all_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_writes_all_opt_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_writes_bytes_to_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_writes_bytes_to_opt_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_writes_bytes_all_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_writes_bytes_all_opt_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_writes_to_ptr_", Flow::Out, Optional::No, Count::None},
    {u"_Out_writes_to_ptr_opt_", Flow::Out, Optional::Yes, Count::None},
    {u"_Out_writes_to_ptr_z_", Flow::Out, Optional::No, Count::None},
    {u"_Out_writes_to_ptr_opt_z_", Flow::Out, Optional::Yes, Count::None},
    {u"_Out_cap_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_cap_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecap_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecap_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_cap_c_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_cap_c_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecap_c_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecap_c_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_cap_m_", Flow::Out, Optional::No, Count::None},
    {u"_Out_opt_cap_m_", Flow::Out, Optional::Yes, Count::None},
    {u"_Out_z_cap_m_", Flow::Out, Optional::No, Count::None},
    {u"_Out_opt_z_cap_m_", Flow::Out, Optional::Yes, Count::None},
    {u"_Out_ptrdiff_cap_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_ptrdiff_cap_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_cap_x_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_cap_x_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecap_x_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecap_x_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_z_cap_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_z_cap_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_z_bytecap_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_z_bytecap_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_z_cap_c_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_z_cap_c_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_z_bytecap_c_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_z_bytecap_c_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_z_cap_x_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_z_cap_x_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_z_bytecap_x_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_z_bytecap_x_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_cap_post_count_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_cap_post_count_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecap_post_bytecount_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecap_post_bytecount_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_z_cap_post_count_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_z_cap_post_count_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_z_bytecap_post_bytecount_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_z_bytecap_post_bytecount_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_capcount_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_capcount_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecapcount_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecapcount_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_capcount_x_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_capcount_x_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_bytecapcount_x_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_bytecapcount_x_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Out_z_capcount_", Flow::Out, Optional::No, Count::Elements},
    {u"_Out_opt_z_capcount_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Out_z_bytecapcount_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Out_opt_z_bytecapcount_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Inout_", Flow::InOut, Optional::No, Count::None},
    {u"_Inout_opt_", Flow::InOut, Optional::Yes, Count::None},
    {u"_Inout_z_", Flow::InOut, Optional::No, Count::None},
    {u"_Inout_opt_z_", Flow::InOut, Optional::Yes, Count::None},
    {u"_Inout_updates_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_updates_opt_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_updates_z_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_updates_opt_z_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_updates_to_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_updates_to_opt_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_updates_all_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_updates_all_opt_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_updates_bytes_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_updates_bytes_opt_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_updates_bytes_to_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_updates_bytes_to_opt_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_updates_bytes_all_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_updates_bytes_all_opt_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_count_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_count_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecount_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecount_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_count_c_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_count_c_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecount_c_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecount_c_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_z_count_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_z_count_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_z_bytecount_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_z_bytecount_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_z_count_c_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_z_count_c_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_z_bytecount_c_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_z_bytecount_c_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_ptrdiff_count_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_ptrdiff_count_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_count_x_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_count_x_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecount_x_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecount_x_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_cap_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_cap_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecap_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecap_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_cap_c_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_cap_c_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecap_c_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecap_c_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_cap_x_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_cap_x_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_bytecap_x_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_bytecap_x_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_z_cap_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_z_cap_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_z_bytecap_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_z_bytecap_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_z_cap_c_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_z_cap_c_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_z_bytecap_c_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_z_bytecap_c_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Inout_z_cap_x_", Flow::InOut, Optional::No, Count::Elements},
    {u"_Inout_opt_z_cap_x_", Flow::InOut, Optional::Yes, Count::Elements},
    {u"_Inout_z_bytecap_x_", Flow::InOut, Optional::No, Count::Bytes},
    {u"_Inout_opt_z_bytecap_x_", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"_Outptr_", Flow::Out, Optional::No, Count::None},
    {u"_Outptr_result_maybenull_", Flow::Out, Optional::No, Count::None},
    {u"_Outptr_opt_", Flow::Out, Optional::Yes, Count::None},
    {u"_Outptr_opt_result_maybenull_", Flow::Out, Optional::Yes, Count::None},
    {u"_Outptr_result_z_", Flow::Out, Optional::No, Count::None},
    {u"_Outptr_opt_result_z_", Flow::Out, Optional::Yes, Count::None},
    {u"_Outptr_result_maybenull_z_", Flow::Out, Optional::No, Count::None},
    {u"_Outptr_opt_result_maybenull_z_", Flow::Out, Optional::Yes, Count::None},
    {u"_Outptr_result_nullonfailure_", Flow::Out, Optional::No, Count::None},
    {u"_Outptr_opt_result_nullonfailure_", Flow::Out, Optional::Yes, Count::None},
    {u"_COM_Outptr_", Flow::Out, Optional::No, Count::None},
    {u"_COM_Outptr_result_maybenull_", Flow::Out, Optional::No, Count::None},
    {u"_COM_Outptr_opt_", Flow::Out, Optional::Yes, Count::None},
    {u"_COM_Outptr_opt_result_maybenull_", Flow::Out, Optional::Yes, Count::None},
    {u"_Outptr_result_buffer_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_buffer_to_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_to_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_buffer_all_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_all_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_buffer_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_maybenull_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_buffer_to_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_to_maybenull_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_buffer_all_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outptr_opt_result_buffer_all_maybenull_", Flow::Out, Optional::Yes, Count::Elements},
    {u"_Outptr_result_bytebuffer_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outptr_result_bytebuffer_to_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_to_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outptr_result_bytebuffer_all_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_all_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outptr_result_bytebuffer_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_maybenull_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outptr_result_bytebuffer_to_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_to_maybenull_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outptr_result_bytebuffer_all_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outptr_opt_result_bytebuffer_all_maybenull_", Flow::Out, Optional::Yes, Count::Bytes},
    {u"_Outref_", Flow::Out, Optional::No, Count::None},
    {u"_Outref_result_maybenull_", Flow::Out, Optional::No, Count::None},
    {u"_Outref_result_buffer_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_buffer_to_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_to_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_buffer_all_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_all_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_buffer_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_buffer_to_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_to_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_buffer_all_maybenull_", Flow::Out, Optional::No, Count::Elements},
    {u"_Outref_result_bytebuffer_all_maybenull_", Flow::Out, Optional::No, Count::Bytes},
    {u"_Outref_result_nullonfailure_", Flow::Out, Optional::No, Count::None},
    {u"_Deref_out_", Flow::Out, Optional::No, Count::None},
    {u"_Deref_out_opt_", Flow::Out, Optional::No, Count::None},
    {u"_Deref_opt_out_", Flow::Out, Optional::Yes, Count::None},
    {u"_Deref_opt_out_opt_", Flow::Out, Optional::Yes, Count::None},
    {u"_Reserved_", Flow::In, Optional::Yes, Count::None},
    {u"__in", Flow::In, Optional::No, Count::None},
    {u"__out", Flow::Out, Optional::No, Count::None},
    {u"__inout", Flow::InOut, Optional::No, Count::None},
    {u"__in_opt", Flow::In, Optional::Yes, Count::None},
    {u"__out_opt", Flow::Out, Optional::Yes, Count::None},
    {u"__inout_opt", Flow::InOut, Optional::Yes, Count::None},
    {u"__in_z", Flow::In, Optional::No, Count::None},
    {u"__in_opt_z", Flow::In, Optional::Yes, Count::None},
    {u"__reserved", Flow::In, Optional::Yes, Count::None},
    {u"__bcount", Flow::None, Optional::Unknown, Count::Bytes},
    {u"__ecount", Flow::None, Optional::Unknown, Count::Elements},
    {u"__in_bcount", Flow::In, Optional::No, Count::Bytes},
    {u"__in_bcount_nz", Flow::In, Optional::No, Count::Bytes},
    {u"__in_bcount_z", Flow::In, Optional::No, Count::Bytes},
    {u"__in_ecount", Flow::In, Optional::No, Count::Elements},
    {u"__in_ecount_nz", Flow::In, Optional::No, Count::Elements},
    {u"__in_ecount_z", Flow::In, Optional::No, Count::Elements},
    {u"__in_bcount_opt", Flow::In, Optional::Yes, Count::Bytes},
    {u"__in_ecount_opt", Flow::In, Optional::Yes, Count::Elements},
    {u"__out_bcount", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_nz", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_z", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_full", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_full_z", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_part", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_bcount_part_z", Flow::Out, Optional::No, Count::Bytes},
    {u"__out_ecount", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_nz", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_z", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_full", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_full_z", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_part", Flow::Out, Optional::No, Count::Elements},
    {u"__out_ecount_part_z", Flow::Out, Optional::No, Count::Elements},
    {u"__out_bcount_opt", Flow::Out, Optional::Yes, Count::Bytes},
    {u"__out_ecount_opt", Flow::Out, Optional::Yes, Count::Elements},
    {u"__inout_bcount", Flow::InOut, Optional::No, Count::Bytes},
    {u"__inout_bcount_nz", Flow::InOut, Optional::No, Count::Bytes},
    {u"__inout_bcount_z", Flow::InOut, Optional::No, Count::Bytes},
    {u"__inout_bcount_full", Flow::InOut, Optional::No, Count::Bytes},
    {u"__inout_bcount_part", Flow::InOut, Optional::No, Count::Bytes},
    {u"__inout_ecount", Flow::InOut, Optional::No, Count::Elements},
    {u"__inout_ecount_nz", Flow::InOut, Optional::No, Count::Elements},
    {u"__inout_ecount_z", Flow::InOut, Optional::No, Count::Elements},
    {u"__inout_ecount_full", Flow::InOut, Optional::No, Count::Elements},
    {u"__inout_ecount_part", Flow::InOut, Optional::No, Count::Elements},
    {u"__inout_bcount_opt", Flow::InOut, Optional::Yes, Count::Bytes},
    {u"__inout_ecount_opt", Flow::InOut, Optional::Yes, Count::Elements},
    {u"__deref_out", Flow::Out, Optional::No, Count::None},
    {u"__deref_out_opt", Flow::Out, Optional::No, Count::None},
    {u"__deref_opt_out", Flow::Out, Optional::Yes, Count::None},
    {u"__deref_opt_out_opt", Flow::Out, Optional::Yes, Count::None},
    {u"__deref_out_ecount", Flow::Out, Optional::No, Count::Elements},
    {u"__deref_out_bcount", Flow::Out, Optional::No, Count::Bytes},
    {u"__deref_opt_out_bcount", Flow::Out, Optional::Yes, Count::Bytes},
};
// clang-format on

// The rows by name.
const std::vector<const AnnotationRow*>& RowsByName()
{
    // The lambda runs once, on the first call, and C++ guarantees that this is done safely even if
    // several threads arrive together. Later calls share the finished index, and the table itself
    // keeps its written order, grouped by family, so new rows can be added wherever they read
    // best.
    static const std::vector<const AnnotationRow*> sorted = []
    {
        // Holds pointers into the table instead of copies. They stay valid because the table is
        // never moved or destroyed while the program uses it.
        std::vector<const AnnotationRow*> rows;
        // The final size is known, so the vector allocates once and does not grow while it is
        // filled.
        rows.reserve(std::size(Rows));
        // The loop variable has to be a reference: its address is stored, and the address of a
        // copy would dangle after each round.
        for (const AnnotationRow& row : Rows)
        {
            rows.push_back(&row);
        }
        // Names are ordered by their UTF-16 code units, not by any language rule: `_In_` sorts
        // before `__in` because `I` (0x49) is below `_` (0x5F). FindRow searches with the same
        // comparison, and the two must be changed together or the binary search will miss rows.
        std::sort(rows.begin(), rows.end(),
                  [](const AnnotationRow* a, const AnnotationRow* b) { return a->name < b->name; });
        return rows;
    }();
    return sorted;
}

// Returns the table row for `name`, or null when the name is no known annotation. The pointer
// refers to the constant table, so the caller neither owns nor frees it, and may hold it for as
// long as it likes.
const AnnotationRow* FindRow(std::u16string_view name)
{
    const std::vector<const AnnotationRow*>& rows = RowsByName();
    // A binary search for the first row whose name is not less than `name`. The comparison takes a
    // row on the left and a bare name on the right, so no temporary row has to be built for the
    // search.
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), name,
                         [](const AnnotationRow* row, std::u16string_view n) { return row->name < n; });
    // lower_bound gives a position even for an unknown name, so the hit must be confirmed.
    // `_In_foo_`, for example, lands on `_In_opt_`, the next name in order, and is refused by the
    // comparison. The test against the end comes first because a name greater than every row has
    // nothing to dereference.
    return found != rows.end() && (*found)->name == name ? *found : nullptr;
}

// `name(a, b)` as written, `name` alone for an object-like annotation.
std::u16string Written(const CppPreprocessor2::MacroCall& call)
{
    // Starts from a copy of the name, so the recorded call stays as it was.
    std::u16string text = call.name;
    // With no recorded arguments the brackets are left out as well, so `_In_` comes back as `_In_`
    // and not as `_In_()`.
    if (call.arguments.empty())
    {
        return text;
    }
    text += u'(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
    {
        // The separator goes in front of every argument except the first, which leaves no trailing
        // comma. The name `_Out_writes_to_` with the arguments `size` and `used` becomes
        // `_Out_writes_to_(size, used)`.
        if (i != 0)
        {
            text += u", ";
        }
        // The argument's recorded text is added unchanged; only the separators between arguments
        // are given a uniform form here.
        text += call.arguments[i];
    }
    text += u')';
    return text;
}

} // namespace

// Adds every annotation name of the table to `names`. ReadAnnotationCalls recognises calls through
// the same table, so a new row reaches both the list of names and the reading without a second
// place to edit. The names passed in stay first and in their order, and a name that is already
// among them is added again, not merged.
std::vector<std::u16string> WithAnnotationMacroNames(std::vector<std::u16string> names)
{
    // Makes room for both groups at once, so adding the table's names does not reallocate the
    // vector over and over.
    names.reserve(names.size() + std::size(Rows));
    // Goes through the table in its written order. Sorting is not needed here, so this does not
    // build the index that FindRow uses.
    for (const AnnotationRow& row : Rows)
    {
        // Builds an owning string from the row's view. emplace_back is needed because that
        // conversion is explicit, and push_back would not accept the view.
        names.emplace_back(row.name);
    }
    // The parameter was taken by value, so returning it moves the vector out instead of copying
    // all the strings.
    return names;
}

// Turns the recorded calls into marks tied to places in `text`. `lines` must describe this same
// text, because its start indexes are used directly as positions in it. The marks store addresses
// inside the text's buffer, so they keep their meaning only while `text` is alive, unchanged and
// not moved to another buffer.
AnnotationMarks ReadAnnotationCalls(const std::vector<CppPreprocessor2::MacroCall>& calls,
                                    const std::u16string& text,
                                    const CppPreprocessor2::FileLineCollection& lines)
{
    AnnotationMarks marks;
    // These are the rows of the text, indexed by a call's row number. They are not to be confused
    // with `row` in the loop, which is a row of the annotation table.
    const auto& rows = lines.Lines();
    // The calls may come in any order, since the marks are sorted after the loop. An empty list
    // simply gives an empty set of marks.
    for (const CppPreprocessor2::MacroCall& call : calls)
    {
        // The recorded calls can include macros other than annotations, because
        // WithAnnotationMacroNames adds to a list that may already hold names. Those find no row
        // and are passed over below.
        const AnnotationRow* row = FindRow(call.name);
        // The null test protects the uses of `row` further down, and the range test protects the
        // index into `rows` right after it. A call not flagged as exact is left out even when its
        // name is known.
        if (row == nullptr || !call.exact || call.row >= rows.size())
        {
            // A call that cannot be used is dropped without a message and the rest are still read,
            // so a missing mark is the only sign of it.
            continue;
        }
        // The annotation stands before the text that follows it, on its row or a later one.
        std::size_t index = std::min(std::size_t(rows[call.row].startIndex) + call.column, text.size());
        // The start was clamped to the text's length, and the bound is tested before the character
        // is read, so a column beyond the end is harmless. If a row starts at 100 and the column
        // is 12, the walk begins at 112; with a space at 112 and a line break at 113 it stops at
        // 114. Calls with nothing but space between their positions and the next word end at the
        // same place.
        while (index < text.size() && General::StringHelpers::IsSpace(text[index]))
        {
            ++index;
        }
        // A new mark for each call, so that a count text from one call cannot remain in the next
        // one that has none.
        AnnotationMarks::Mark mark;
        // The address of the following character, kept as a number. It does not keep the text
        // alive. When only space follows, the index equals the length and the address is that of
        // the position just past the last character, which is still valid to form.
        mark.anchor = reinterpret_cast<std::uintptr_t>(text.data() + index);
        // Flow and optional depend on the name alone and are taken straight from the table; only
        // the count below also looks at the call's arguments.
        mark.flow = row->flow;
        mark.optional = row->optional;
        // The table says what an argument would count, but a call recorded without arguments has
        // nothing to count with. Such a call, for instance a bare `_Out_writes_`, is set to None
        // here and keeps its flow and optional marks.
        mark.counts = call.arguments.empty() ? Count::None : row->count;
        // Keeps the whole call, with all its arguments. This is the only place where the second
        // argument of `_Out_writes_to_(size, used)`, or any argument of an annotation without a
        // count, is preserved.
        mark.text = Written(call);
        // Anything but None means that the argument list is not empty, by the assignment to
        // `counts` above. The call to front() depends on that, as it is undefined for an empty
        // vector; changing one of the two places means checking the other.
        if (mark.counts != Count::None)
        {
            // Only the first argument becomes the count: `_Out_writes_to_(size, used)` gives
            // `size`. It is stored as text and not evaluated here, so it may just as well be an
            // expression such as `n + 1`.
            mark.count = call.arguments.front();
        }
        // The mark's strings are moved into the collection, so nothing may read `mark` after this
        // line; the loop starts over with a new one.
        marks.Add(std::move(mark));
    }
    // Runs once, after the last mark has been added, since marks are added in the order of the
    // calls. Code that adds marks later has to sort again if it relies on the order.
    marks.Sort();
    return marks;
}

} // namespace Vantrel::Parser
