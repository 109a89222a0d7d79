/* A small header set to try vantrel on:

     vantrel preprocess --msvc -I include sample.h

   sample.h includes the shape definitions and the status codes from include/; the
   definitions use include guards, #pragma once, macros with and without parameters,
   conditional blocks and #pragma pack. */
#include "shapes.h"
#include <status.h>

#if defined(_MSC_VER) && defined(_M_IX86)
#define SAMPLE_CALL __stdcall
#else
#define SAMPLE_CALL
#endif

/* Declares an operation that reports a status: DECLARE_OP(name, parameters). */
#define DECLARE_OP(name, parameters) SampleStatus SAMPLE_CALL sample_##name parameters

DECLARE_OP(area, (const Shape* shape, double* area));
DECLARE_OP(move, (Shape* shape, Point offset));
DECLARE_OP(describe, (const Shape* shape,
                      char* text, int size));
