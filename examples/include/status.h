/* Status codes of the sample operations. */
#pragma once

#include "sample_types.h"

#define STATUS_FIRST_ERROR 100

typedef enum SampleStatus
{
    SAMPLE_OK = 0,
    SAMPLE_BAD_SHAPE = STATUS_FIRST_ERROR,
#ifdef SAMPLE_EXTENDED_ERRORS
    SAMPLE_NOT_CONVEX,
#endif
    SAMPLE_TOO_SMALL
} SampleStatus;
