#pragma pack(push, 8)
#pragma pack(push, r1, 4)
#pragma pack(pop, r1)
#pragma pack(2)
#pragma pack(0x10)
#pragma pack()
#pragma pack(pop)
__pragma(warning(push)) ;
/##/ reserved words up to here;
typedef unsigned long DWORD, *PDWORD;
typedef short int SHORT; typedef long long LONGLONG; typedef signed char SCHAR; typedef unsigned UINT;
typedef long double LDOUBLE; typedef __w64 unsigned long ULONG_PTR; typedef char * __ptr32 P32;
typedef volatile const int * const volatile CVP;
extern "C" { int __cdecl f1(int a, char *b[], ...); }
/* The parentheses make the comma an operator, so x defaults to its right operand, 2; without them
   the comma would end the parameter. */
extern "C++" int f2(int = 0, long x = (1, 2));
extern int v1, *v2, v3[10][20], (*v4)[3], *(*v5)[4];
static const int c1 = 0x1F, c2 = 077, c3 = 'a', c4[] = { 1, 2, { 3 } };
const char *s1 = "}{\"'", s2[] = L"wide";
struct Bits { unsigned a : 0; unsigned b : 0x3; unsigned c : 07; unsigned d : 64 - 8; int : 4; };
struct __declspec(align(16)) __declspec(dllexport) Aligned { char c; } aligned, *paligned;
union { int i; float f; struct { short lo, hi; } parts; } anonymous;
/* Red is 0, Green is 4 and Blue is 1 << 3, which is 8. */
enum Colour { Red, Green = 4, Blue = (1 << 3), } colour;
enum class Scoped;
enum E2;
typedef enum { A1 = sizeof(int), A2 = F(1, 2) } E3;
typedef void (__stdcall *PFN1)(int, void (*)(char));
typedef int (_cdecl *handlers[4])(void);
void (*(*getter)(int))(char);
/* Takes a handler and returns a pointer of the same handler type, void (*)(int). */
void (*signal(int sig, void (*func)(int)))(int);
int (*GetRow(int r))[4];
/* Taking the array by reference stops it decaying to a pointer, so N is deduced. For int a[10] the
   result type is char (&)[10], and sizeof(ArraySize(a)) is 10 without a call. */
template <class T, int N> char (&ArraySize(T (&a)[N]))[N];
__declspec(dllimport) HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access) throw();
__declspec(deprecated) void old1();
inline __declspec( deprecated ) void old2();
__forceinline int Twice(int x) { return 2 * x; }
int Value const;
int Count { return 1; }
namespace N1 { namespace N2 { int inner; } namespace { int hidden; } }
using namespace N1::N2;
using N1::N2::inner;
class Base { public: virtual ~Base(); virtual void Draw() const = 0; protected: int m; private: char p; };
class Derived : public virtual Base, private N1::Other<int, 3> {
public:
    Derived();
    explicit Derived(int x) : Base(), m(x) { }
    Derived(const Derived&) throw();
    ~Derived() { }
    operator bool() const;
    operator char*();
    bool operator==(const Derived& other) const;
    Derived& operator+=(int);
    void* operator new[](size_t size);
    void operator delete (void* p);
    friend class Friend;
    friend int Helper(Derived&);
    static int count;
    template <class U> U Get() const;
    struct Inner { int a; } inner;
};
template <class T> class Box { T value; public: T& Get(); };
template <class T> struct Pair { T first, second; };
/* Declared without a body, this specialisation leaves Pair<int> incomplete instead of falling back
   to the primary template. */
template <> struct Pair<int>;
A::B::C<int>::D qualified;
typename T::value_type tv;
std::map<int, std::vector<int> > m1;
interface IUnknown2 { virtual long __stdcall QueryInterface(const IID& riid, void** ppv) = 0; };
__interface I3 { void F(); };
struct Fwd; class Fwd2 *pfwd; union U2 u2;
void f3(struct Arg { int a; } arg, enum Mode { M1, M2 } mode);
struct S4 { int a; } *MakeS(void);
inline struct S5 { int a; } *f4(void);
__inline enum E5 { B1, B2 } f5(void);
static union U5 { int a; } f6(void) { return u; }
int __fastcall f7(int), __thiscall f8(void), __clrcall f9();
void f10(int * __restrict p, void * volatile * q, int &r, int &&rr);
/* Array parameters become pointers: a is int* and b is int (*)[3], so only the inner bound is part
   of the type. */
void f11(int a[], int b[][3], const int * const c);
::Global g1;
~X();
Widget::Widget(int x) : m(x) {}
Widget::~Widget() {}
int Widget::count = 0;
;;
