/* Defines S inside the declaration of f, which returns a pointer to it. */
inline struct S { int a; } *f(void);
