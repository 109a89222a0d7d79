/* Shapes with a packed wire layout. */
#ifndef SAMPLE_SHAPES_H
#define SAMPLE_SHAPES_H

#include "sample_types.h"

#define MAX_VERTICES 16
#define NAME_LENGTH (MAX_VERTICES * 2)

typedef struct Point
{
    int x;
    int y;
} Point;

/* The wire layout has no padding. */
#pragma pack(push, 1)
typedef struct Shape
{
    SampleByte kind;       // one of the SHAPE_ values
    SampleBool filled;
    Point vertices[MAX_VERTICES];
    char name[NAME_LENGTH];
} Shape;
#pragma pack(pop)

enum ShapeKind
{
    SHAPE_POLYGON = 1,
    SHAPE_CIRCLE = 2
};

#endif
