// The element tree dump itself: what it writes for each kind of declaration, for a parse that
// stops at an error and for a single function declaration. A dump that missed an accessor would let
// a change of that result through unseen, so the expected texts name every accessor once.
#include "tests/declarations/ElementDump.h"

#include <gtest/gtest.h>

namespace DeclarationTest
{
namespace
{

// In the expected texts, @8+47 is a range: offset 8 from the start of the parsed text, then a
// length of 47, both in UTF-16 code units. Short ranges are followed by their text and long ones
// are not: 47 units are still quoted here, while the function of 51 units in the alignment test is
// not. A dash stands for a part the declaration does not have.
TEST(ElementDump, WritesEveryAccessorOfTypesDeclaratorsAndCompounds)
{
    // The newline between the declarations counts as one unit: the typedef fills 0 to 62, so the
    // namespace starts at 64. A change to this text shifts every later offset in the expected
    // dump.
    const char16_t* text = u"typedef struct tagP { int x : 3; unsigned long *y[4]; } P, *PP;\n"
                           u"namespace N { class C : public virtual B<int> { public: "
                           u"virtual void f(int a = 1, ...) const = 0; }; }";
    // The delimiter "dump" is needed because the quoted ranges can end in a bracket and a quote,
    // as "(int a = 1, ...)" does, which would close a plain raw string. The access line holds one
    // value per member, hence two zeros for tagP. The members range is that of the last member,
    // 33+20, though the count is 2, whereas a names range spans all declarators and the semicolon.
    // The star of y is listed under element marks, as y is an array of pointers; that of PP is
    // under marks.
    EXPECT_EQ(DumpParsedText(text), R"dump(element @0+63 typedef
  struct @8+47"struct tagP { int x : 3; unsigned long *y[4]; }" name=@15+4"tagP"
    access 0 0
    members @33+20"unsigned long *y[4];" count=2
      element @22+10"int x : 3;"
        type @22+3"int" name=@22+3"int"
        names @26+6"x : 3;" count=1
          declarator @26+5"x : 3" name=@26+1"x" value=- width=@30+1"3"
      element @33+20"unsigned long *y[4];"
        type @33+13"unsigned long" name=@42+4"long" unsigned
        names @47+6"*y[4];" count=1
          declarator @47+5"*y[4]" name=@48+1"y" value=- width=-
            element marks @47+1"*" count=1
              mark @47+1"*" pointer
            arrays @49+3"[4]" count=1
              dimension @49+3"[4]" value=@50+1"4"
  names @56+7"P, *PP;" count=2
    declarator @56+1"P" name=@56+1"P" value=- width=-
    declarator @59+3"*PP" name=@60+2"PP" value=- width=-
      marks @59+1"*" count=1
        mark @59+1"*" pointer
element @64+102
  namespace @64+102 name=@74+1"N"
    members @78+86 count=1
      element @78+86
        class @78+86 name=@84+1"C"
          bases @86+23": public virtual B<int>" count=1
            base @88+21"public virtual B<int>" public virtual
              type @103+6"B<int>" name=@103+1"B" user templated
          access 0
          members @120+41"virtual void f(int a = 1, ...) const = 0;" count=1
            element @120+41"virtual void f(int a = 1, ...) const = 0;"
              function @120+41"virtual void f(int a = 1, ...) const = 0;" name=@133+1"f" convention=0 pure const virtual
                return type @128+4"void" name=- default=- return
                  type @128+4"void" name=@128+4"void"
                parameters @134+16"(int a = 1, ...)" count=2
                  parameter @135+9"int a = 1" name=@139+1"a" default=@143+1"1"
                    type @135+3"int" name=@135+3"int"
                  parameter @146+3"..." name=- default=- variadic)dump");
}

TEST(ElementDump, WritesEnumsFunctionPointersUnionsPragmasAndUsing)
{
    const char16_t* text = u"enum E { A = 1, B }; void (__stdcall *pfn)(int (*)(char));\n"
                           u"union U { int i; } u; #pragma pack(push, 8)\nusing namespace std;";
    // B has no initialiser, so its value is a dash and not the implied 2. The convention is 1 for
    // the __stdcall pointer and 0 for the nested one that names none. An unnamed function pointer
    // parameter holds a function pointer node in place of a type. Unlike a struct, the union gets
    // no access line.
    EXPECT_EQ(DumpParsedText(text), R"dump(element @0+20"enum E { A = 1, B };"
  enum @0+20"enum E { A = 1, B };" name=@5+1"E"
    enumerators @7+12"{ A = 1, B }" count=2
      enumerator @9+5"A = 1" name=@9+1"A" value=@13+1"1"
      enumerator @16+1"B" name=@16+1"B" value=-
element @21+37"void (__stdcall *pfn)(int (*)(char));"
  function pointer @21+37"void (__stdcall *pfn)(int (*)(char));" name=@38+3"pfn" convention=1
    return type @21+4"void" name=- default=- return
      type @21+4"void" name=@21+4"void"
    marks @37+1"*" count=1
      mark @37+1"*" pointer
    parameters @42+15"(int (*)(char))" count=1
      parameter @43+13"int (*)(char)" name=- default=-
        function pointer @43+13"int (*)(char)" name=- convention=0
          return type @43+3"int" name=- default=- return
            type @43+3"int" name=@43+3"int"
          marks @48+1"*" count=1
            mark @48+1"*" pointer
          parameters @50+6"(char)" count=1
            parameter @51+4"char" name=- default=-
              type @51+4"char" name=@51+4"char"
element @59+21"union U { int i; } u;"
  union @59+18"union U { int i; }" name=@65+1"U"
    members @69+6"int i;" count=1
      element @69+6"int i;"
        type @69+3"int" name=@69+3"int"
        names @73+2"i;" count=1
          declarator @73+1"i" name=@73+1"i" value=- width=-
  names @78+2"u;" count=1
    declarator @78+1"u" name=@78+1"u" value=- width=-
element @81+21"#pragma pack(push, 8)"
  pragma pack @81+21"#pragma pack(push, 8)" packing=@100+1"8" identifier=- push
element @103+20"using namespace std;"
  using @103+20"using namespace std;" name=@119+3"std" namespace)dump");
}

TEST(ElementDump, WritesStaticPointerSizesAndDeclaredAlignments)
{
    const char16_t* text = u"static __declspec(align(8)) int __declspec(align(16)) a, * __ptr64 __ptr32 b;\n"
                           u"__declspec(align(4)) union __declspec(dllimport) { int i; } u;\n"
                           u"void f(struct __declspec(align(2)) P { int x; } p);";
    // Where an alignment appears depends on its position. After int, align(16) is reported by both
    // the element and the type, and the leading align(8) does not show. Before union, align(4)
    // goes to the element and the compound, but not to the union node, whose range starts after it
    // at 99. Between struct and P, align(2) goes to the compound and the struct.
    EXPECT_EQ(DumpParsedText(text), R"dump(element @0+77 static align=@49+2"16"
  type @28+25"int __declspec(align(16))" name=@28+3"int" align=@49+2"16"
  names @54+23"a, * __ptr64 __ptr32 b;" count=2
    declarator @54+1"a" name=@54+1"a" value=- width=-
    declarator @57+19"* __ptr64 __ptr32 b" name=@75+1"b" value=- width=-
      marks @57+17"* __ptr64 __ptr32" count=1
        mark @57+17"* __ptr64 __ptr32" pointer ptr64 ptr32
element @78+62 align=@95+1"4"
  compound align=@95+1"4"
  union @99+38"union __declspec(dllimport) { int i; }" name=-
    members @129+6"int i;" count=1
      element @129+6"int i;"
        type @129+3"int" name=@129+3"int"
        names @133+2"i;" count=1
          declarator @133+1"i" name=@133+1"i" value=- width=-
  names @138+2"u;" count=1
    declarator @138+1"u" name=@138+1"u" value=- width=-
element @141+51
  function @141+51 name=@146+1"f" convention=0
    return type @141+4"void" name=- default=- return
      type @141+4"void" name=@141+4"void"
    parameters @147+44"(struct __declspec(align(2)) P { int x; } p)" count=1
      parameter @148+42"struct __declspec(align(2)) P { int x; } p" name=@189+1"p" default=-
        compound align=@172+1"2"
        struct @148+40"struct __declspec(align(2)) P { int x; }" name=@176+1"P" align=@172+1"2"
          access 0
          members @180+6"int x;" count=1
            element @180+6"int x;"
              type @180+3"int" name=@180+3"int"
              names @184+2"x;" count=1
                declarator @184+1"x" name=@184+1"x" value=- width=-)dump");
}

TEST(ElementDump, EndsAtTheErrorThatStopsTheParse)
{
    // The element parsed before the error stays in the dump. Leading white space belongs to no
    // range, so it starts at 2, and the error offset 9 is the first @, past the space at 8.
    EXPECT_EQ(DumpParsedText(u"  int b; @@"), R"dump(element @2+6"int b;"
  type @2+3"int" name=@2+3"int"
  names @6+2"b;" count=1
    declarator @6+1"b" name=@6+1"b" value=- width=-
error Unable to parse line @9)dump");
    // The unclosed quote at 11 lies inside the body, so the function is never completed and the
    // error is the whole dump.
    EXPECT_EQ(DumpParsedText(u"void f() { \"}"), "error Mismatched quotation marks @11");
}

TEST(ElementDump, QuotesShortRangesWithEscapes)
{
    EXPECT_EQ(DumpParsedText(u"int x = \"a\\\"\u00e9\";"), R"dump(element @0+15"int x = \"a\\\"\u00e9\";"
  type @0+3"int" name=@0+3"int"
  names @4+11"x = \"a\\\"\u00e9\";" count=1
    declarator @4+10"x = \"a\\\"\u00e9\"" name=@4+1"x" value=@8+6"\"a\\\"\u00e9\"" width=-)dump");
}

TEST(ElementDump, WritesBothSingleDeclarationParsers)
{
    // An explicit (void) counts as one unnamed parameter of type void, not as an empty list. The
    // function's range takes in the semicolon, giving 22 units.
    EXPECT_EQ(DumpFunctionDeclaration(u"int __stdcall f(void);"),
              R"dump(function @0+22"int __stdcall f(void);" name=@14+1"f" convention=1
  return type @0+3"int" name=- default=- return
    type @0+3"int" name=@0+3"int"
  parameters @15+6"(void)" count=1
    parameter @16+4"void" name=- default=-
      type @16+4"void" name=@16+4"void"
no function pointer)dump");
    // The error takes the place of the function tree, and the line about the function pointer
    // still follows it.
    EXPECT_EQ(DumpFunctionDeclaration(u"extern \"C"),
              "error Mismatched quotation marks @7\nno function pointer");
}

} // namespace
} // namespace DeclarationTest
