/*
 * Declares small record, union, class, typedef and enum forms, with one-byte packing in force only
 * for the first struct.
 */
#pragma pack(push, 1)
struct __declspec(align(16)) A { char c; int i; double d; int bits : 3; int : 0; char tail[]; };
#pragma pack(pop)
union U { union U* next; double d; char c[9]; };
class B { public: virtual void f(); int x; };
class D : public B { int y; static int s; int& r; };
typedef struct tagS { struct tagS* self; void (*cb[3])(int); int (*rows)[4]; } S, *PS;
enum E { One = 1, Two = One << 1, Three = sizeof(S) };
namespace N { using namespace M; struct S; struct S { int a; }; }
