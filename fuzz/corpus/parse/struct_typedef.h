typedef struct _POINT {
  long x, y;
} POINT, *PPOINT;
