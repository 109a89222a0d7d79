// The parameter annotations a parse gives: what each annotation of mingw-w64's sal.h and the older
// specstrings names says (direction, optional, count and what it counts), on which parameter an
// annotation lands however the headers write it (on the row above, in a macro-generated prototype,
// on function-pointer typedefs, parameters and members, on COM-style methods, several on one
// parameter), and every `_COM_Outptr_` of a real header on its parameter.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::TemporaryDirectory;

// The tests write small headers to a temporary directory, parse them and compare what the tree
// says about parameters with tables of expected text. One table varies the annotation on a fixed
// prototype and checks its meaning; the other varies the declaration around a few annotations and
// checks which parameter receives them. The helpers turn a function's annotations into one string,
// so a misplaced annotation shows up in a plain comparison. A last test parses a large system
// header and counts the annotations that arrive. Tests that include system headers skip themselves
// when those are absent.
const char* const MingwInclude = "/usr/share/mingw-w64/include";

// Looks for sal.h itself and not just the directory, because that is the header the annotation
// table includes.
bool HaveMingw()
{
    return std::filesystem::exists(std::filesystem::path(MingwInclude) / "sal.h");
}

// Writes the text to a file, parses it and returns the tree. The parser, the locations and the
// directory are locals that end with the call, so callers get nothing but the tree; a test that
// needs the locations has to set up its own parser, as the last one here does.
std::shared_ptr<const IRootNamespace> ParseHeader(const std::string& header, bool cplusplus = false,
                                                  const std::string& name = "annotations.h")
{
    const TemporaryDirectory directory("vantrel-annotations");
    const std::u16string path = directory.Write(name, header);
    FileParser parser;
    // Added even for headers that include nothing. Those tests define the annotation macros
    // themselves and so run without the mingw-w64 headers.
    parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
    if (cplusplus)
    {
        // Makes conditional code in a header take its C++ branch; the value is the one of C++98.
        // Cases with virtual methods ask for it.
        parser.AddSymbol(u"__cplusplus", u"199711L");
    }
    DefinitionFileLineCollection locations;
    return parser.Parse(locations, path);
}

// Builds a string from the view first, as the tree hands out views and the conversion is called
// with a std::u16string.
std::string Utf8(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(std::u16string(text));
}

// Joins the annotations with single spaces in the order the parameter gives them, so a test also
// checks their order: "_Inout_ _In_opt_". A parameter without any gives an empty string.
std::string AnnotationsOf(const IFunctionParameter& parameter)
{
    std::string text;
    for (const std::u16string_view annotation : parameter.Annotations())
    {
        // The separator goes in front of all but the first, which leaves no space at the end to
        // upset the comparison.
        text += (text.empty() ? "" : " ") + Utf8(annotation);
    }
    return text;
}

// The function `name`, or the function a typedef `name` stands for.
std::shared_ptr<const IFunction> FunctionNamed(const IRootNamespace& root, const std::string& name)
{
    // Names are fully qualified, as in "::F". A function is preferred; the typedef lookup below
    // runs only when there is none.
    if (std::shared_ptr<const IFunction> function = root.FindFunction(name))
    {
        return function;
    }
    // The cast of a null pointer is null again, so an unknown name and a type that is no typedef
    // both end in nullptr. A typedef of something other than a function does too, through the
    // second cast.
    const auto typedefinition = std::dynamic_pointer_cast<const ITypedef>(root.FindType(name));
    return typedefinition == nullptr
               ? nullptr
               : std::dynamic_pointer_cast<const IFunction>(typedefinition->Type()->Definition());
}

// `return=[...] a=[_In_] b=[]`: each parameter's annotations, the return type's first.
std::string Placed(const IFunction& function)
{
    // The return type offers the same annotation interface as a parameter, so one helper serves
    // both. Listing it and the parameters without annotations lets a case show where an annotation
    // must not land.
    std::string text = "return=[" + AnnotationsOf(*function.ReturnType()) + "]";
    for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
    {
        text += " " + parameter->NameUtf8() + "=[" + AnnotationsOf(*parameter) + "]";
    }
    return text;
}

// Turns a direction into the word used in the table, which also makes failure messages readable.
const char* DirectionText(ParameterDirection direction)
{
    switch (direction)
    {
    case ParameterDirection::Out:
        return "out";
    case ParameterDirection::InOut:
        return "inOut";
    case ParameterDirection::Return:
        return "return";
    // Stands for In, and would also cover a direction added to the enumeration later, so such an
    // addition needs a case of its own here.
    default:
        return "in";
    }
}

// One row of the table: the annotation to write and what the parameter must then report.
struct AnnotationCase
{
    // Pasted as source text in front of "int* p", so it may hold arguments or several annotations.
    // It is also the text expected back unless written is set.
    const char* annotation;
    const char* direction;
    // "yes", "no", or "" when the annotation does not say.
    const char* optional;
    // The text of the count expression as written in the annotation, such as "cch * 2", and not a
    // computed number.
    const char* count;
    // Tells the byte-counting forms from the element-counting ones: _In_reads_bytes_(n) against
    // _In_reads_(n).
    bool countInBytes;
    // The annotation as the tree gives it, when its arguments expand to something else.
    const char* written = nullptr;
};

// Has no members of its own; it exists to tie the parameter type to the test and its table.
class AnnotationTableTest : public testing::TestWithParam<AnnotationCase>
{
};

// The older names that mingw-w64's sal.h leaves out, defined as specstrings.h defines them.
const char* const OlderNames = "#define __in_opt\n#define __out_opt\n#define __inout_opt\n";

// Parses one prototype with a single annotated parameter and checks each property the tree offers
// for it, then makes sure that nothing spilled over to the return type.
TEST_P(AnnotationTableTest, SaysWhatTheAnnotationSays)
{
    const AnnotationCase& c = GetParam();
    if (!HaveMingw())
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // The older names are defined after sal.h is included, and MAX_COUNT gives one row a macro as
    // its argument. For "_In_" the last line reads void F(_In_ int* p);
    const std::shared_ptr<const IRootNamespace> root =
        ParseHeader(std::string("#include <sal.h>\n") + OlderNames + "#define MAX_COUNT 16\nvoid F(" +
                    c.annotation + " int* p);\n");
    const std::shared_ptr<const IFunction> function = root->FindFunction("::F");
    // These two stop the test on failure, because the code after them dereferences the function
    // and takes its first parameter.
    ASSERT_NE(function, nullptr);
    ASSERT_EQ(function->Parameters().size(), 1u);
    const IFunctionParameter& p = *function->Parameters()[0];
    // The two texts differ for _In_reads_(MAX_COUNT): the argument is expanded, so the tree gives
    // _In_reads_(16).
    EXPECT_EQ(AnnotationsOf(p), c.written != nullptr ? c.written : c.annotation);
    // Both sides are C strings, so EXPECT_STREQ is needed to compare the characters; EXPECT_EQ
    // would compare pointers.
    EXPECT_STREQ(DirectionText(p.Direction()), c.direction);
    const std::optional<bool> optional = p.IsOptional();
    // Folds the three states into text: no value becomes the empty string, true "yes" and false
    // "no". Wrapping one side in std::string makes this a comparison of contents.
    EXPECT_EQ(!optional ? "" : *optional ? "yes" : "no", std::string(c.optional));
    EXPECT_EQ(Utf8(p.CountExpression()), c.count);
    EXPECT_EQ(p.IsCountInBytes(), c.countInBytes);
    // The return type reports its own direction whatever the parameter's annotation says.
    EXPECT_EQ(function->ReturnType()->Direction(), ParameterDirection::Return);
    EXPECT_TRUE(function->ReturnType()->Annotations().empty());
}

// Some rows look alike but differ on purpose. __deref_opt_out is optional because the parameter
// itself may be null, while __deref_out_opt and _Outptr_result_maybenull_ speak of the pointer
// stored through it and are not. With two arguments, as in _Out_writes_to_(n, *c), the first is
// the count. _Out_writes_to_ptr_(end) names an end pointer, so it gives no count. __ecount(n)
// states neither direction nor optionality, which leaves the default "in" and no answer.
INSTANTIATE_TEST_SUITE_P(
    SalNames, AnnotationTableTest,
    testing::Values(
        AnnotationCase{"_In_", "in", "no", "", false}, AnnotationCase{"_Out_", "out", "no", "", false},
        AnnotationCase{"_Inout_", "inOut", "no", "", false},
        AnnotationCase{"_In_opt_", "in", "yes", "", false},
        AnnotationCase{"_Out_opt_", "out", "yes", "", false},
        AnnotationCase{"_Inout_opt_", "inOut", "yes", "", false},
        AnnotationCase{"_In_z_", "in", "no", "", false},
        AnnotationCase{"_In_reads_(n)", "in", "no", "n", false},
        AnnotationCase{"_In_reads_(cch * 2)", "in", "no", "cch * 2", false},
        AnnotationCase{"_In_reads_(MAX_COUNT)", "in", "no", "16", false, "_In_reads_(16)"},
        AnnotationCase{"_In_reads_bytes_(cbData)", "in", "no", "cbData", true},
        AnnotationCase{"_In_reads_opt_(n)", "in", "yes", "n", false},
        AnnotationCase{"_Out_writes_(n)", "out", "no", "n", false},
        AnnotationCase{"_Out_writes_bytes_(n)", "out", "no", "n", true},
        AnnotationCase{"_Out_writes_to_(n, *c)", "out", "no", "n", false},
        AnnotationCase{"_Out_writes_bytes_opt_(n)", "out", "yes", "n", true},
        AnnotationCase{"_Inout_updates_(n)", "inOut", "no", "n", false},
        AnnotationCase{"_Out_writes_to_ptr_(end)", "out", "no", "", false},
        AnnotationCase{"_Outptr_", "out", "no", "", false},
        AnnotationCase{"_Outptr_opt_", "out", "yes", "", false},
        AnnotationCase{"_Outptr_result_maybenull_", "out", "no", "", false},
        AnnotationCase{"_COM_Outptr_", "out", "no", "", false},
        AnnotationCase{"_Deref_out_opt_", "out", "no", "", false},
        AnnotationCase{"_Reserved_", "in", "yes", "", false}, AnnotationCase{"__in", "in", "no", "", false},
        AnnotationCase{"__out", "out", "no", "", false}, AnnotationCase{"__inout", "inOut", "no", "", false},
        AnnotationCase{"__in_opt", "in", "yes", "", false},
        AnnotationCase{"__out_opt", "out", "yes", "", false},
        AnnotationCase{"__in_ecount(n)", "in", "no", "n", false},
        AnnotationCase{"__in_bcount(n)", "in", "no", "n", true},
        AnnotationCase{"__out_ecount(n)", "out", "no", "n", false},
        AnnotationCase{"__out_bcount(n)", "out", "no", "n", true},
        AnnotationCase{"__out_ecount_part(n, *c)", "out", "no", "n", false},
        AnnotationCase{"__inout_bcount(n)", "inOut", "no", "n", true},
        AnnotationCase{"__deref_out", "out", "no", "", false},
        AnnotationCase{"__deref_opt_out", "out", "yes", "", false},
        AnnotationCase{"__deref_out_opt", "out", "no", "", false},
        AnnotationCase{"__ecount(n)", "in", "", "n", false},
        // Two that disagree: the data goes both ways, and one lets it be null.
        AnnotationCase{"_In_ _Out_opt_", "inOut", "yes", "", false},
        // The first count counts.
        AnnotationCase{"_In_reads_bytes_(a) __in_ecount(b)", "in", "no", "a", true}));

// Separates "not optional" from "not said": without an annotation the optional has no value,
// whereas _In_ gives it the value false. In is the direction reported when nothing states one.
TEST(Annotations, AnUnannotatedParameterIsInAndSaysNothingElse)
{
    const std::shared_ptr<const IRootNamespace> root = ParseHeader("int F(int* p);\n");
    const std::shared_ptr<const IFunction> function = root->FindFunction("::F");
    ASSERT_NE(function, nullptr);
    const IFunctionParameter& p = *function->Parameters()[0];
    EXPECT_EQ(p.Direction(), ParameterDirection::In);
    EXPECT_TRUE(p.Annotations().empty());
    EXPECT_FALSE(p.IsOptional().has_value());
    EXPECT_TRUE(p.CountExpression().empty());
    EXPECT_FALSE(p.IsCountInBytes());
}

// One declaration form and the place where its annotations must end up.
struct PlacementCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Source text put after the macro definitions that the test supplies.
    const char* header;
    bool cplusplus;
    // The function (or function-pointer typedef) and where its annotations landed.
    const char* function;
    // Must match the output of Placed exactly, including the empty brackets of parameters that
    // carry nothing.
    const char* placed;
};

// Kept apart from AnnotationTableTest because its rows have another type.
class AnnotationPlacementTest : public testing::TestWithParam<PlacementCase>
{
};

// Parses the case's header, finds the function or function type it names and compares all its
// annotations at once.
TEST_P(AnnotationPlacementTest, LandsOnTheParameterItStandsBefore)
{
    const PlacementCase& c = GetParam();
    // The macros expand to nothing, so after preprocessing no trace of them is left in the
    // declaration; the test shows that the parser still records them. A case that uses another
    // annotation needs its macro added here.
    const std::string empty = "#define _In_\n#define _Out_\n#define _Inout_\n#define _In_opt_\n"
                              "#define _In_reads_(n)\n#define _In_reads_bytes_(n)\n#define _Reserved_\n"
                              "#define _COM_Outptr_\n#define __in_bcount(n)\n";
    const std::shared_ptr<const IRootNamespace> root = ParseHeader(empty + c.header, c.cplusplus);
    const std::shared_ptr<const IFunction> function = FunctionNamed(*root, c.function);
    // Stops before the dereference below, and names the function because a wrong generated name is
    // a likely cause.
    ASSERT_NE(function, nullptr) << c.function;
    EXPECT_EQ(Placed(*function), c.placed);
}

// Function types without a name of their own are looked up under a generated one: parameter cb of
// F gives ::F_cb_Delegate, and member QueryInterface of IXVtbl gives
// ::IXVtbl_QueryInterface_Delegate. The same header with a callback is used twice, to check that
// _In_ stays on cb in the outer list while _Out_ goes to x in the inner one.
INSTANTIATE_TEST_SUITE_P(
    Headers, AnnotationPlacementTest,
    testing::Values(
        PlacementCase{"OnTheRowAbove", "int F(\n    _In_\n    int a,\n    _Out_\n    int* b,\n    int c);\n",
                      false, "::F", "return=[] a=[_In_] b=[_Out_] c=[]"},
        PlacementCase{"SeveralOnOneParameter", "int F(_Inout_ _In_opt_ int* b, int c);\n", false, "::F",
                      "return=[] b=[_Inout_ _In_opt_] c=[]"},
        PlacementCase{"ComplexCount", "int F(_In_reads_(cch * 2) const char* s, int cch);\n", false, "::F",
                      "return=[] s=[_In_reads_(cch * 2)] cch=[]"},
        PlacementCase{"InAMacroGeneratedPrototype",
                      "#define DECLARE(name) int name(_In_ int a, _Out_ int* b)\nDECLARE(F);\n", false, "::F",
                      "return=[] a=[_In_] b=[_Out_]"},
        PlacementCase{"OnAFunctionPointerTypedef",
                      "typedef int (__stdcall *F)(_In_reads_bytes_(n) const void* p, _Reserved_ void* r,"
                      " unsigned n);\n",
                      false, "::F", "return=[] p=[_In_reads_bytes_(n)] r=[_Reserved_] n=[]"},
        PlacementCase{"BeforeAFunctionPointerParameter",
                      "int F(_In_ int (*cb)(_Out_ int* x), __in_bcount(n) const void* data, unsigned n);\n",
                      false, "::F", "return=[] cb=[_In_] data=[__in_bcount(n)] n=[]"},
        PlacementCase{"InTheListOfAFunctionPointerParameter",
                      "int F(_In_ int (*cb)(_Out_ int* x), __in_bcount(n) const void* data, unsigned n);\n",
                      false, "::F_cb_Delegate", "return=[] x=[_Out_]"},
        PlacementCase{
            "OnAComMethod",
            "#define STDMETHOD(method) virtual long __stdcall method\n#define PURE = 0\n#define THIS_\n"
            "struct IX\n{\n    STDMETHOD(QueryInterface)(THIS_ _In_ const void* riid,\n"
            "                              _COM_Outptr_ void** ppv) PURE;\n};\n",
            true, "::IX::QueryInterface", "return=[] riid=[_In_] ppv=[_COM_Outptr_]"},
        PlacementCase{
            "OnAVtableMember",
            "struct IX;\ntypedef struct IXVtbl\n{\n    long (__stdcall *QueryInterface)(struct IX* This,"
            " _In_ const void* riid, _COM_Outptr_ void** ppv);\n} IXVtbl;\n",
            false, "::IXVtbl_QueryInterface_Delegate", "return=[] This=[] riid=[_In_] ppv=[_COM_Outptr_]"},
        PlacementCase{"BeforeTheReturnType", "_Out_ int F(void);\n", false, "::F", "return=[_Out_]"},
        PlacementCase{"NotFromTheDeclarationBefore",
                      "_In_ int g;\nstruct S { _Out_ int m; };\nint F(int a);\n", false, "::F",
                      "return=[] a=[]"},
        // An annotation in a macro argument has no place of its own: it is given to nothing.
        PlacementCase{"InAMacroArgument", "#define PARAMETERS(p) p\nint F PARAMETERS((_In_ int a));\n", false,
                      "::F", "return=[] a=[]"}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// An annotation before the return type cannot change its direction, even one that says out, but
// its other statements count: _Out_ makes IsOptional false, where a return type without annotation
// would give no answer.
TEST(Annotations, AReturnTypeKeepsItsDirection)
{
    const std::shared_ptr<const IRootNamespace> root = ParseHeader("#define _Out_\n_Out_ int F(void);\n");
    const std::shared_ptr<const IFunction> function = root->FindFunction("::F");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->ReturnType()->Direction(), ParameterDirection::Return);
    EXPECT_EQ(function->ReturnType()->IsOptional(), std::optional<bool>(false));
}

// adoctint.h writes `_COM_Outptr_` on the QueryInterface of each of its 23 C vtables.
TEST(Annotations, EveryComOutptrOfAdoctintReachesItsParameter)
{
    // Tests for adoctint.h itself, as an installation may have sal.h without it.
    if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "adoctint.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // Held by the test instead of going through ParseHeader, because two files are needed and the
    // locations are used after the parse.
    const TemporaryDirectory directory("vantrel-annotations");
    const std::u16string path = directory.Write("ado.h", "#include <windows.h>\n#include <adoctint.h>\n");
    // The one compiler-supplied header that windows.h reaches.
    directory.Write("mm_malloc.h", "#pragma once\n");
    FileParser parser;
    parser.AddIncludePath(directory.Path());
    parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
    // windows.h depends on macros that a compiler predefines, so these symbols have to be added
    // before Parse is called.
    for (const auto& [name, value] : MsvcPresetSymbols())
    {
        parser.AddSymbol(name, value);
    }
    // The C form of the header declares some of its records twice.
    parser.SetKeepGoing(true);
    // Filled by the parse and consulted below to learn which header a typedef came from.
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(locations, path);
    std::size_t placed = 0;
    for (const std::shared_ptr<const ITypedef>& typedefinition : root->Members()->Typedefs())
    {
        // Function pointers in the vtable structs appear in the tree as typedefs of functions, so
        // going over the typedefs reaches their methods. Typedefs of other things give null here
        // and are passed over.
        const auto function =
            std::dynamic_pointer_cast<const IFunction>(typedefinition->Type()->Definition());
        // windows.h brings in many other function types, with annotations of their own; the file
        // path limits the count to those of adoctint.h. The null test comes first and spares the
        // lookup for the rest.
        if (function == nullptr ||
            locations.GetDefinitionFilePath(*typedefinition).find(u"adoctint.h") == std::u16string::npos)
        {
            continue;
        }
        for (const std::shared_ptr<const IFunctionParameter>& parameter : function->Parameters())
        {
            // Compares the whole joined text, so a second annotation on the same parameter would
            // lead to the branch below and fail there.
            if (AnnotationsOf(*parameter) == "_COM_Outptr_")
            {
                EXPECT_EQ(parameter->NameUtf8(), "ppvObject");
                EXPECT_EQ(parameter->Direction(), ParameterDirection::Out);
                ++placed;
            }
            else
            {
                // All other parameters in this header must carry nothing, which catches an
                // annotation that slipped to a neighbour; the message shows which one it was.
                EXPECT_TRUE(parameter->Annotations().empty()) << AnnotationsOf(*parameter);
            }
        }
    }
    // The checks in the loop hold trivially if no parameter is found, so the total is what proves
    // that none was lost.
    EXPECT_EQ(placed, 23u);
}

} // namespace
} // namespace Vantrel::Parser
