/* Stand-in for the compiler's own mm_malloc.h, which mingw-w64's malloc.h includes for
   _mm_malloc and _mm_free; the benchmark's input does not need their declarations. */
#pragma once
