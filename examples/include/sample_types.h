/* Scalar types shared by the sample headers. */
#pragma once

typedef int SampleBool;
typedef unsigned char SampleByte;

#define SAMPLE_TRUE 1
#define SAMPLE_FALSE 0
