typedef union _LARGE_INTEGER { struct { unsigned long LowPart; long HighPart; } u; __int64 QuadPart; } LARGE_INTEGER;
struct A { struct B { struct C { union { int i; } d; } c; } b; };
