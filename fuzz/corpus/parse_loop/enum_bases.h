/* Declares mostly enums with a fixed underlying type, which settles their size and lets Opaque be
   declared without enumerators. */
typedef unsigned long DWORD;
typedef enum CertKeyType : DWORD { KeyTypeOther = 0, KeyTypeHardware = 6 } CertKeyType;
enum class Color : unsigned char { Red, Green };
enum struct Opaque : short;
struct S { char c; enum Color k; CertKeyType t; };
N::T N::f(void);
void __cdecl __declspec(deprecated) old(void);
