// `vantrel parse`: the outline of the bundled sample headers, the JSON document checked against its
// schema by a real validator (for the sample and for mingw-w64's windows.h), the target option, the
// output file of a failed run, and a keep-going run, whose tree is written with the errors on stderr.
#include "support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

// Serves as the working directory of the sample runs, which is why they can say "-I include
// sample.h". VANTREL_SOURCE_DIR has to be defined by the build as a string literal.
const std::string Examples = std::string(VANTREL_SOURCE_DIR) + "/examples";
const std::string Schema = std::string(VANTREL_SOURCE_DIR) + "/docs/vantrel-definitions.schema.json";
// Tests that need these headers skip themselves when they aren't installed. The parent directory
// of this path also serves as the include directory for guiddef.h.
const std::string MingwWindows = "/usr/share/mingw-w64/include/windows.h";

// A header's path as the CLI prints it in a diagnostic: the library's lowercased path.
std::string Printed(const std::filesystem::path& path)
{
    std::string text = path.string();
    // Converts A to Z and nothing else, so other bytes of a path stay as they are whatever the
    // locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The system Python with the jsonschema package (Debian's python3-jsonschema), if there is one.
std::string Validator()
{
    // The fixed path comes first because a python3 found through PATH may be another installation,
    // without the package.
    for (const char* python : {"/usr/bin/python3", "python3"})
    {
        // A missing interpreter and a failed import both give a nonzero status, so one probe
        // covers both. Its output is discarded to keep it out of the test log.
        const std::string probe = std::string(python) + " -c 'import jsonschema' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
        {
            return python;
        }
    }
    return {};
}

// Validates the document in `document` against the schema; the validator's complaint, or empty.
std::string Validate(const std::filesystem::path& document)
{
    const std::string python = Validator();
    // A missing validator is returned as a complaint. Callers compare the result with an empty
    // string, so their tests fail rather than pass without having validated anything.
    if (python.empty())
    {
        return "no python3 with jsonschema";
    }
    const VantrelTest::TemporaryDirectory scratch("vantrel-schema");
    const std::string script = scratch.HostPath("validate.py").string();
    // The script goes further than the schema, which can't express relations between entries. The
    // ids must be 0, 1, 2 and so on in document order, and every reference it collects, from
    // members and bases to macro targets and encoding pairs, must name an existing id. A failed
    // validation or assertion raises an exception, so Python ends with a nonzero status.
    scratch.Write("validate.py",
                  "import json, sys, jsonschema\n"
                  "schema = json.load(open(sys.argv[1]))\n"
                  "document = json.load(open(sys.argv[2]))\n"
                  "jsonschema.Draft202012Validator(schema).validate(document)\n"
                  "ids = [d['id'] for d in document['definitions']]\n"
                  "assert ids == list(range(len(ids))), 'ids are not 0, 1, 2, ...'\n"
                  "known = set(ids)\n"
                  "for d in document['definitions']:\n"
                  "    refs = d.get('members', []) + d.get('parameters', []) + d.get('values', [])\n"
                  "    refs += d.get('overloads', []) + [b['id'] for b in d.get('bases', [])]\n"
                  "    if isinstance(d.get('type'), dict): refs.append(d['type']['definition'])\n"
                  "    if d.get('parent') is not None: refs.append(d['parent'])\n"
                  "    missing = [r for r in refs if r not in known]\n"
                  "    assert not missing, 'definition %d refers to %s' % (d['id'], missing)\n"
                  "for m in document.get('macros', []):\n"
                  "    assert m.get('target') is None or m['target'] in known, 'macro %s' % m['name']\n"
                  "for p in document.get('encodingPairs', []):\n"
                  "    assert p['ansi'] in known and p['wide'] in known, 'pair %s' % p['name']\n");
    // popen reads standard output alone, while Python writes its traceback to standard error, so
    // the two are joined. The paths are quoted because a shell parses this line.
    const std::string command = python + " " + CliTest::Quote(script) + " " + CliTest::Quote(Schema) + " " +
                                CliTest::Quote(document.string()) + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t count = 0;
        // Reads to the end of the output before pclose; closing earlier could break the pipe under
        // a validator that is still writing and change its status.
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        {
            output.append(buffer, count);
        }
        // The exit status alone decides. After a success the collected output is dropped, so a
        // mere warning from Python isn't taken for a complaint.
        if (::pclose(pipe) == 0)
        {
            return {};
        }
    }
    // The result must not be empty here, because empty means valid; a validator that failed
    // silently or couldn't be started gets a fixed text. The cut at 2,000 characters is there
    // because a jsonschema error can quote large parts of the document.
    return output.empty() ? "the validator failed" : output.substr(0, 2000);
}

// The sizes follow from the packing. Shape has pack 1, so its size stays at an odd 165 with
// alignment 1, where an alignment of 4 would have rounded it up to 168. Its 16 points of 8 bytes
// take 128 of these.
TEST(ParseCli, OutlinesTheSampleHeaders)
{
    const CliTest::Result result = CliTest::Run("parse --msvc -I include sample.h", Examples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Members are indented by two spaces, and the line end belongs to each expected text, so an
    // additional fact at the end of a line would fail the test.
    for (const char* line : {
             "struct Point  (shapes.h:10) pack 8 size 8 align 4\n",
             "  variable x  (shapes.h:12) : int\n",
             "struct Shape  (shapes.h:18) pack 1 size 165 align 1\n",
             "  variable vertices  (shapes.h:22) : Point[16]\n",
             "typedef SampleByte  (sample_types.h:5) = unsigned char\n",
             "enum SampleStatus  (status.h:8)\n",
             "  enumValue SAMPLE_BAD_SHAPE  (status.h:11) = 100\n",
             "variable MAX_VERTICES  (shapes.h:7) : const int = 16\n",
         })
    {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
    }
    // Ends without a line end, so whatever follows the signature on its line is left open.
    EXPECT_NE(result.out.find("function sample_area  (sample.h:20) SampleStatus __stdcall "
                              "sample_area(const Shape* shape, double* area)"),
              std::string::npos)
        << result.out;
}

// A record's line gives the size of its virtual function table, and its methods' lines their slots
// (an overload's on the line of the first of its name).
TEST(ParseCli, OutlinesVirtualTableSlots)
{
    const VantrelTest::TemporaryDirectory directory("vantrel-parse-slots");
    // The overloads of f are placed together and in reverse order: f(double) gets slot 0, f(int)
    // slot 1 and g slot 2. B's g overrides A's and keeps slot 2 though it isn't written virtual,
    // and h is appended as slot 3, which makes 4 slots. D derives from a template, whose slots
    // aren't counted.
    directory.Write("o.h", "struct A { virtual void f(int); virtual void g(); virtual void f(double); };\n"
                           "struct B : A { void g(); virtual void h(); };\n"
                           "template <class T> struct T1 { virtual void h(); };\n"
                           "struct D : T1 { };\n");
    const CliTest::Result result =
        CliTest::Run("parse -D __cplusplus=199711L o.h", directory.HostPath().string());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* line : {
             "struct A  (o.h:1) pack 8 size 4 align 4 vtable 3 slots\n",
             "  function f  (o.h:1) void __cdecl f(int parameter1) virtual +1 overloads slot 1 overload slot "
             "0\n",
             "  function g  (o.h:1) void __cdecl g() virtual slot 2\n",
             "struct B  (o.h:2) : A pack 8 size 4 align 4 vtable 4 slots\n",
             "  function g  (o.h:2) void __cdecl g() slot 2\n",
             "  function h  (o.h:2) void __cdecl h() virtual slot 3\n",
         })
    {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
    }
    // A templated base's table is not known.
    const std::size_t derived = result.out.find("struct D  (o.h:4) : T1 ");
    // Stops the test if the line is missing, since substr with npos as its start would throw.
    ASSERT_NE(derived, std::string::npos) << result.out;
    // Cuts out D's line up to its line end, so that the words must be the last on this very line
    // and can't come from another record.
    EXPECT_EQ(
        result.out.substr(derived, result.out.find('\n', derived) - derived).ends_with(" vtable unknown"),
        true)
        << result.out;
}

// The constants of the command line's symbols come from no header: the outline leaves them out unless
// asked for, and then names no header for them, as the JSON does.
TEST(ParseCli, TheCommandLinesSymbolsHaveNoHeader)
{
    // --msvc brings _MSC_VER and -D brings EXTRA, so both sources of symbols are covered. The name
    // __myfile__ must not appear either, as it belongs to no header of the user.
    const CliTest::Result plain = CliTest::Run("parse --msvc -D EXTRA=7 -I include sample.h", Examples);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("_MSC_VER"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("EXTRA"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("__myfile__"), std::string::npos) << plain.out;

    const CliTest::Result all = CliTest::Run("parse --all --msvc -D EXTRA=7 -I include sample.h", Examples);
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The colon directly after the name shows that no location is printed. MAX_VERTICES, which a
    // header defines, keeps its location in the same run.
    EXPECT_NE(all.out.find("variable _MSC_VER : const int = 1900\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("variable EXTRA : const int = 7\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("variable MAX_VERTICES  (shapes.h:7) : const int = 16\n"), std::string::npos);

    // Run without --all: unlike the outline, the JSON lists the symbols anyway and marks them with
    // null for file and line.
    const CliTest::Result json = CliTest::Run("parse --json --msvc -I include sample.h", Examples);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(
        json.out.find(R"("name":"_MSC_VER","fullName":"::_MSC_VER","parent":0,"file":null,"line":null)"),
        std::string::npos);
    EXPECT_EQ(json.out.find("__myfile__"), std::string::npos);
}

// The macros at the end of the headers follow the definitions, in the outline and in the JSON: a
// function-like one with its parameters, the symbols only with --all in the outline and without a
// header in the JSON.
TEST(ParseCli, TheMacrosFollowTheDefinitions)
{
    const CliTest::Result plain = CliTest::Run("parse --msvc -D EXTRA=7 -I include sample.h", Examples);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The line end before the word restricts the search to top-level lines, since members are
    // indented. The last such variable must come before the first macro.
    const std::size_t lastDefinition = plain.out.rfind("\nvariable ");
    const std::size_t firstMacro = plain.out.find("\n#define ");
    EXPECT_LT(lastDefinition, firstMacro) << plain.out;
    EXPECT_NE(plain.out.find("#define DECLARE_OP(name, parameters)  (sample.h:18)\n"), std::string::npos)
        << plain.out;
    // A macro with a constant value shows up twice, as the variable that the sample test looks for
    // and as a macro here.
    EXPECT_NE(plain.out.find("#define MAX_VERTICES"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("(shapes.h:7)\n"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("#define EXTRA"), std::string::npos) << plain.out;
    // Defined twice under opposite conditions: listed once.
    EXPECT_EQ(plain.out.find("#define SAMPLE_CALL"), plain.out.rfind("#define SAMPLE_CALL")) << plain.out;

    // The same command with --all is the counterpart of the check above that EXTRA is left out.
    const CliTest::Result all = CliTest::Run("parse --all --msvc -D EXTRA=7 -I include sample.h", Examples);
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("#define EXTRA"), std::string::npos) << all.out;

    const CliTest::Result json = CliTest::Run("parse --json --msvc -D EXTRA=7 -I include sample.h", Examples);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The file is given with its directories, which differ between machines, so the entry is
    // checked in two pieces, one up to the opening quote of the path and one from the file name
    // on.
    EXPECT_NE(json.out.find(R"({"name":"DECLARE_OP","file":")"), std::string::npos) << json.out;
    // The text is the macro's body as written: ## and the parameter names are still in it, and
    // SAMPLE_CALL isn't expanded.
    EXPECT_NE(
        json.out.find(R"(sample.h","line":18,"parameters":["name","parameters"],"variadic":false,)"
                      R"("text":"SampleStatus SAMPLE_CALL sample_##name parameters","kind":"FunctionLike"})"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"({"name":"EXTRA","file":null,"line":null,"text":"7","kind":")"),
              std::string::npos)
        << json.out;
    // The bracket and comma in front show that the pairs follow directly after another array.
    EXPECT_NE(json.out.find(R"(],"encodingPairs":[)"), std::string::npos) << json.out;
}

// Each kind of macro shows what it is: the decoded string (a line end escaped, so that each macro
// stays one line), the exact value and type, the aliased definition, or why it has no value.
TEST(ParseCli, TheOutlineShowsWhatEachMacroIs)
{
    const VantrelTest::TemporaryDirectory directory("vantrel-parse-macros");
    // There is one macro for each form of the outline. BIG is 3 times 4,294,967,296, which is
    // 12,884,901,888 and needs more than 32 bits. WIDE joins a wide and a narrow literal into one
    // wide string. Open names a declared function, so it is shown as an alias and not as a value.
    directory.Write(
        "m.h", "int OpenW(int a);\n#define BIG (0x3ULL << 32)\n#define NAME \"a\\\"b\\n\"\n"
               "#define WIDE L\"x\" \"y\"\n#define HALF 0.5f\n#define Open OpenW\n#define KW __stdcall\n");
    const CliTest::Result result = CliTest::Run("parse m.h", directory.Root().string());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The quote inside NAME stays escaped as in C, while the line end becomes \x0a, which keeps
    // the entry on one line.
    for (const char* line : {"#define BIG = 12884901888 (unsigned long long)  (m.h:2)\n",
                             "#define NAME = \"a\\\"b\\x0a\"  (m.h:3)\n", "#define WIDE = L\"xy\"  (m.h:4)\n",
                             "#define HALF = 0.5 (float)  (m.h:5)\n", "#define Open -> ::OpenW  (m.h:6)\n",
                             "#define KW: not a value (is a keyword)  (m.h:7)\n"})
    {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
    }
}

// The outline shows a variable's GUID and a record's uuid after its other facts.
TEST(ParseCli, TheOutlineShowsGuidsAndUuids)
{
    // Checks for guiddef.h itself, the one header this test includes.
    if (!std::filesystem::exists(std::filesystem::path(MingwWindows).parent_path() / "guiddef.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const VantrelTest::TemporaryDirectory input("vantrel-parse-guids");
    // The macro call passes just the first three parts of the GUID; the bytes C0 to 46 come from
    // the definition in guiddef.h. A correct result therefore shows that the macro was expanded
    // and its initializer read. The struct is merely declared, so its uuid has to be kept without
    // a body.
    input.Write("guids.h", "#include <guiddef.h>\n"
                           "DEFINE_OLEGUID(IID_IUnknown, 0x00000000L, 0, 0);\n"
                           "struct __declspec(uuid(\"00000000-0000-0000-C000-000000000046\")) IUnknown;\n");
    // No working directory is given, so the include directory and the header are passed as full
    // paths.
    const CliTest::Result result =
        CliTest::Run("parse --msvc -D __cplusplus=199711L -I " +
                     CliTest::Quote(std::filesystem::path(MingwWindows).parent_path().string()) + " " +
                     CliTest::Quote(input.HostPath("guids.h").string()));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("variable IID_IUnknown  (guids.h:2) : const GUID guid "
                              "{00000000-0000-0000-C000-000000000046}\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(
                  "struct IUnknown  (guids.h:3) (forward) uuid {00000000-0000-0000-C000-000000000046}\n"),
              std::string::npos)
        << result.out;
}

TEST(ParseCli, KeepGoingListsTheDiagnosticsInTheJson)
{
    const VantrelTest::TemporaryDirectory directory("vantrel-parse-diagnostics");
    directory.Write("m.h", "int good;\nint ) bad;\nint after;\n");
    const CliTest::Result result = CliTest::Run("parse --json --keep-going m.h", directory.Root().string());
    // The run exits with 1 because of the error, even though the JSON was written in full.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.out.find(R"(,"diagnostics":[{"severity":"error","file":")"), std::string::npos)
        << result.out;
    // The closing brackets at the end of the text show that the diagnostics are the last entry of
    // the document.
    EXPECT_NE(result.out.find(R"(m.h","line":2,"message":"Unable to parse line"}]})"), std::string::npos)
        << result.out;
    // The same header without --keep-going: no list of diagnostics may appear on standard output.
    const CliTest::Result clean = CliTest::Run("parse --json m.h", directory.Root().string());
    EXPECT_EQ(clean.out.find("diagnostics"), std::string::npos);
}

TEST(ParseCli, TheJsonOfTheSampleValidates)
{
    const VantrelTest::TemporaryDirectory output("vantrel-parse-json");
    // The working directory is the examples directory of the source tree, so the output gets a
    // full path into the temporary directory.
    const CliTest::Result result =
        CliTest::Run("parse --json --msvc -I include -o " +
                         CliTest::Quote(output.HostPath("sample.json").string()) + " sample.h",
                     Examples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With -o the document goes to the file alone.
    EXPECT_TRUE(result.out.empty());
    const std::string document = output.Read("sample.json");
    // Fixes the start of the document, which a reader can use to recognize the format and its
    // version. No --target was given, so x86 is the default.
    EXPECT_EQ(document.rfind("{\"format\":\"vantrel-definitions\",\"version\":3,\"target\":\"x86\",", 0), 0u);
    EXPECT_NE(document.find("\"name\":\"Shape\",\"fullName\":\"::Shape\""), std::string::npos);
    EXPECT_EQ(Validate(output.HostPath("sample.json")), "");
}

TEST(ParseCli, TheJsonOfWindowsHeadersValidates)
{
    if (!std::filesystem::exists(MingwWindows))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // About 120,000 definitions: the validator takes half a minute, so one target is validated.
    const VantrelTest::TemporaryDirectory output("vantrel-parse-windows");
    const std::filesystem::path json = output.HostPath("windows.json");
    // The stubs directory is searched as well, and the output goes to a file, which Validate needs
    // because it passes a path to Python.
    const CliTest::Result result = CliTest::Run(
        "parse --json --msvc -I " + CliTest::Quote(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs") +
        " -o " + CliTest::Quote(json.string()) + " " + MingwWindows);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Validate(json), "");
}

// The tree does not depend on the threads of the parse: the JSON and the outline of windows.h are
// the same bytes with one job and with eight.
TEST(ParseCli, OneJobAndEightWriteTheSameTreeOfWindowsHeaders)
{
    if (!std::filesystem::exists(MingwWindows))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const VantrelTest::TemporaryDirectory output("vantrel-parse-jobs");
    const std::string common =
        "parse --msvc -I " + CliTest::Quote(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs") + " ";
    // The empty string selects the outline, since --json is the one switch between the two
    // formats. The trailing space separates it from --jobs.
    for (const std::string format : {"--json ", ""})
    {
        std::string written[2];
        for (const int jobs : {1, 8})
        {
            const std::string file = "windows-" + std::to_string(jobs) + ".out";
            const CliTest::Result result =
                CliTest::Run(common + format + "--jobs " + std::to_string(jobs) + " -o " +
                             CliTest::Quote(output.HostPath(file).string()) + " " + MingwWindows);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            // The comparison gives 0 for one job and 1 for eight. The file is read right after its
            // run because the second format writes to the same names again.
            written[jobs == 8] = output.Read(file);
        }
        // Two empty or cut-off outputs would be equal too, so a minimum size is required first.
        EXPECT_GT(written[0].size(), 1000000u) << format;
        // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both texts, each over a
        // million characters long, when they differ.
        EXPECT_TRUE(written[0] == written[1]) << format;
    }
}

TEST(ParseCli, TheTargetSetsSizesAndSymbols)
{
    VantrelTest::TemporaryDirectory directory("vantrel-parse-target");
    // The two branches declare different names on different lines, so the output tells which one
    // was taken. On x86 a pointer and an int take 4 + 4 = 8 bytes. On x64 they take 8 + 4 = 12,
    // rounded up to 16 by the alignment of 8.
    directory.Write("p.h", "#ifdef _WIN64\ntypedef struct Wide { void* p; int i; } Wide;\n#else\n"
                           "typedef struct Narrow { void* p; int i; } Narrow;\n#endif\n");
    const CliTest::Result x86 = CliTest::Run("parse --msvc p.h", directory.Root().string());
    const CliTest::Result x64 = CliTest::Run("parse --msvc --target x64 p.h", directory.Root().string());
    EXPECT_NE(x86.out.find("struct Narrow  (p.h:4) pack 8 size 8 align 4"), std::string::npos) << x86.out;
    EXPECT_NE(x64.out.find("struct Wide  (p.h:2) pack 8 size 16 align 8"), std::string::npos) << x64.out;
    const CliTest::Result wrong = CliTest::Run("parse --target arm p.h", directory.Root().string());
    // An unknown target is a mistake in the command line and exits with 2, where an error in a
    // header exits with 1.
    EXPECT_EQ(wrong.exitCode, 2);
}

TEST(ParseCli, AFailedRunWritesNoFile)
{
    VantrelTest::TemporaryDirectory directory("vantrel-parse-fail");
    directory.Write("bad.h", "int a;\nUNKNOWN b;\n");
    // The relative output name is resolved in the temporary directory, where the last check looks
    // for it.
    const CliTest::Result result = CliTest::Run("parse --json -o out.json bad.h", directory.Root().string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("bad.h(2): error: Unknown type - ::UNKNOWN"), std::string::npos) << result.err;
    // The first line of the header is valid, so a tool that wrote its output while parsing would
    // have left a file with a in it.
    EXPECT_FALSE(std::filesystem::exists(directory.HostPath("out.json")));
}

TEST(ParseCli, KeepGoingWritesTheTreeOfTheRestAndReportsEveryError)
{
    VantrelTest::TemporaryDirectory directory("vantrel-parse-keep-going");
    directory.Write("bad.h", "int a;\nUNKNOWN b;\nint @ c;\n#error not for this compiler\nint d;\n");
    const std::string bad = Printed(directory.HostPath("bad.h"));
    // One job and four must give the same messages in the same order, so the order can't depend on
    // which thread finishes first.
    for (const char* jobs : {"1", "4"})
    {
        const CliTest::Result result =
            CliTest::Run(std::string("parse --keep-going --jobs ") + jobs + " -o out.txt bad.h",
                         directory.Root().string());
        EXPECT_EQ(result.exitCode, 1) << jobs;
        EXPECT_EQ(result.err, bad + "(4): warning: #error not for this compiler\n" + bad +
                                  "(2): error: Unknown type - ::UNKNOWN\n" + bad +
                                  "(3): error: Unable to parse line\n")
            << jobs;
        std::ifstream file(directory.HostPath("out.txt"));
        const std::string outline((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(outline, "variable a  (bad.h:1) : int\nvariable d  (bad.h:5) : int\n") << jobs;
    }
    // Without it, the warning comes before the one error, the parse error winning over the earlier
    // loading error as it always did.
    const CliTest::Result stopped = CliTest::Run("parse bad.h", directory.Root().string());
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.out.empty()) << stopped.out;
    EXPECT_EQ(stopped.err, bad + "(4): warning: #error not for this compiler\n" + bad +
                               "(3): error: Unable to parse line\n");
}

// A missing include between two declarations: with keep-going both are in the tree and the include
// is the one diagnostic; without, the run stops there as it always did.
TEST(ParseCli, KeepGoingGoesOnPastAMissingInclude)
{
    const VantrelTest::TemporaryDirectory directory("vantrel-parse-missing-include");
    // No include directory is passed, so the header in angle brackets isn't found.
    directory.Write("m.h", "int before;\n#include <mm_malloc.h>\nint after;\n");
    const std::string header = Printed(directory.HostPath("m.h"));
    const CliTest::Result json = CliTest::Run("parse --keep-going --json m.h", directory.Root().string());
    EXPECT_EQ(json.exitCode, 1) << json.err;
    // Compares all of standard error: the missing include must not cause further errors in the
    // lines after it.
    EXPECT_EQ(json.err, header + "(2): error: Couldn't find file mm_malloc.h\n");
    for (const char* name : {R"("fullName":"::before")", R"("fullName":"::after")"})
    {
        EXPECT_NE(json.out.find(name), std::string::npos) << name;
    }
    // The message in the document has the same words as the one on standard error, without the
    // location, which has fields of its own.
    EXPECT_NE(json.out.find(R"(m.h","line":2,"message":"Couldn't find file mm_malloc.h"}]})"),
              std::string::npos)
        << json.out;
    const CliTest::Result outline = CliTest::Run("parse --keep-going m.h", directory.Root().string());
    EXPECT_EQ(outline.exitCode, 1);
    EXPECT_EQ(outline.out, "variable before  (m.h:1) : int\nvariable after  (m.h:3) : int\n");
    const CliTest::Result stopped = CliTest::Run("parse --json m.h", directory.Root().string());
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.out.empty()) << stopped.out;
    // The same single message as with --keep-going; what differs is that no document is written.
    EXPECT_EQ(stopped.err, json.err);
}

TEST(ParseCli, TheHelpSaysHowToReadHeadersAsCpp)
{
    const CliTest::Result result = CliTest::Run("parse --help");
    EXPECT_EQ(result.exitCode, 0);
    // This definition is what the tests above pass to have classes and virtual functions read, and
    // a user has to learn of it from the help.
    EXPECT_NE(result.out.find("-D __cplusplus=199711L"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("--keep-going"), std::string::npos) << result.out;
}

// A parameter's annotations: in the outline's signature before the parameter, as the headers wrote
// them, and in the JSON as `annotations`, `optional`, `count` and `countInBytes`, valid by the schema.
TEST(ParseCli, ParameterAnnotationsAreShown)
{
    const VantrelTest::TemporaryDirectory input("vantrel-parse-annotations");
    // The annotations are macros with empty bodies, so plain expansion would remove them without a
    // trace. They have to be recorded together with their arguments before that happens. The count
    // also names cb, a parameter that is declared later.
    input.Write("copy.h", "#define _In_reads_bytes_(n)\n#define _Out_opt_\n"
                          "int Copy(_In_reads_bytes_(cb * 2) const void* data,\n"
                          "         _Out_opt_ int* written, unsigned int cb);\n");
    const CliTest::Result outline = CliTest::Run("parse copy.h", input.Root().string());
    ASSERT_EQ(outline.exitCode, 0) << outline.err;
    // The text cb * 2 appears as it was written and isn't evaluated.
    EXPECT_NE(outline.out.find("int __cdecl Copy(_In_reads_bytes_(cb * 2) const void* data, _Out_opt_ int* "
                               "written, unsigned int cb)\n"),
              std::string::npos)
        << outline.out;
    const CliTest::Result json = CliTest::Run("parse --json -o copy.json copy.h", input.Root().string());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::ifstream file(input.HostPath("copy.json"));
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The raw strings need the delimiter x because the annotation contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early. The count comes from the
    // argument of the annotation, and countInBytes is true for this form, which counts bytes.
    EXPECT_NE(
        document.find(R"x("direction":"in","annotations":["_In_reads_bytes_(cb * 2)"],"optional":false,)x"
                      R"x("count":"cb * 2","countInBytes":true})x"),
        std::string::npos)
        << document;
    // The brace directly after optional shows that an annotation without a size adds no count
    // fields.
    EXPECT_NE(document.find(R"("direction":"out","annotations":["_Out_opt_"],"optional":true})"),
              std::string::npos)
        << document;
    // The schema has to accept both forms, the parameter with the count fields and the one
    // without.
    EXPECT_EQ(Validate(input.HostPath("copy.json")), "");
}

} // namespace
