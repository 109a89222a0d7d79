/* Declares functions and a function pointer whose return types are structs, unions or enums
   defined within the declaration itself. */
inline struct S { int a; } *f(void);
__inline enum E { A, B } g(void);
__forceinline union U { int i; float f; } __stdcall h(void);
static inline struct T { int a; } k(void) { return t; }
class C { virtual struct S { int a; } *f(); public: explicit struct D { int d; } make(); };
struct R { int a; } *(*pick)(void);
