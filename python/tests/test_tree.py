"""The tree as Python sees it: kinds, names, places, type facts and layouts, the lookups, errors,
and a tree that lives exactly as long as Python holds any part of it."""

import gc
import json
import os
import resource
import subprocess
import textwrap
import time

import pytest

import vantrel


def write(path, text):
    path.write_text(textwrap.dedent(text))
    return str(path)


def test_definitions_carry_kind_name_place_and_type_facts(tmp_path):
    header = write(tmp_path / "facts.h", """\
        #pragma pack(push, 2)
        typedef struct tagPAIR { char c; int n; } PAIR, *PPAIR;
        #pragma pack(pop)
        enum Colour { Red, Green = 5 };
        int __stdcall Combine(const PAIR* pair, unsigned short count);
        extern int table[3][4];
        """)
    root = vantrel.parse([header], msvc=True, target="x86")

    assert root.kind == "namespace" and root.name == "" and root.parent is None and root.target == "x86"
    pair = root.find("::tagPAIR")
    assert (pair.kind, pair.name, pair.full_name) == ("struct", "tagPAIR", "::tagPAIR")
    assert (pair.file, pair.line) == (header, 2)
    assert (pair.size, pair.align, pair.pack) == (6, 2, 2)
    assert [(field.member.name, field.offset) for field in pair.fields] == [("c", 0), ("n", 2)]
    assert pair.fields[0].member.parent == pair

    assert root.find("PPAIR").kind == "typedef" and root.find("PPAIR").pointers == "*"
    assert [(value.name, value.value) for value in root.find("::Colour").values] == [("Red", 0), ("Green", 5)]

    combine = root.find("::Combine")
    assert (combine.kind, combine.calling_convention) == ("function", "StdCall")
    assert combine.return_type.type.name == "int" and combine.return_type.direction == "return"
    first, second = combine.parameters
    assert (first.name, first.type.name, first.pointers, first.type_is_const) == ("pair", "PAIR", "*", True)
    assert (second.type.type, second.type.is_unsigned, second.direction) == ("short", True, "in")

    assert root.find("::table").array == [3, 4]
    assert root.find("::nothing") is None


def test_signature_facts_as_the_compiler_sees_them(tmp_path):
    header = write(tmp_path / "sig.h", """\
        int printf(const char* format, ...);
        typedef signed char INT8;
        char* const* p1;
        enum E : unsigned char { A };
        #define BIG 0xFFFFFFFF
        """)
    root = vantrel.parse([header], msvc=True)
    printf = root.find("::printf")
    assert printf.is_variadic and [p.name for p in printf.parameters] == ["format"]
    assert printf.return_type.name_generated and not printf.parameters[0].name_generated
    assert root.find("::INT8").type.is_signed
    assert root.find("::p1").const_marks == [0]
    assert root.find("::E").base_type.name == "unsigned char"
    assert (root.find("::BIG").value, root.find("::BIG").constant_type) == (4294967295, "unsigned int")


def test_virtual_tables_in_cpp_and_in_c(tmp_path):
    cpp = write(tmp_path / "cpp.h", """\
        struct A { virtual void f(int); virtual void g(); virtual void f(double); };
        struct B : A { void g(); virtual ~B(); };
        template <class T> struct T1 { virtual void h(); };
        struct D : T1 { };
        """)
    root = vantrel.parse([cpp], defines={"__cplusplus": "199711L"}, msvc=True)
    slots = root.find("::B").virtual_slots
    assert [(s.slot, s.name, s.method.parent.name) for s in slots] == [
        (0, "f", "A"), (1, "f", "A"), (2, "g", "B"), (3, "__dtor", "B")]
    assert slots[0].method.parameters[0].type.name == "double" and slots[0].member is None
    assert root.find("::B").virtual_table_record is None
    assert root.find("::D").virtual_slots is None

    c = write(tmp_path / "c.h", """\
        struct I;
        typedef struct IVtbl { long (__stdcall *Release)(struct I *This); } IVtbl;
        struct I { const IVtbl *lpVtbl; };
        """)
    root = vantrel.parse([c], msvc=True)
    (release,) = root.find("::I").virtual_slots
    assert (release.slot, release.name, release.member.name) == (0, "Release", "Release")
    assert release.method.kind == "function_pointer"
    assert root.find("::I").virtual_table_record == root.find("::IVtbl")


def test_the_target_chooses_the_layout(tmp_path):
    header = write(tmp_path / "target.h", "struct S { void* p; int i; };\n")
    sizes = {target: vantrel.parse([header], target=target).find("::S").size for target in ("x86", "x64")}
    assert sizes == {"x86": 8, "x64": 16}


def test_symbols_and_include_directories_reach_the_preprocessor(tmp_path):
    (tmp_path / "inc").mkdir()
    write(tmp_path / "inc" / "sized.h", "struct Sized { char c[SIZE]; };\n")
    header = write(tmp_path / "root.h", "#include <sized.h>\n#ifdef EXTRA\nint extra;\n#endif\n")
    root = vantrel.parse([header], include_dirs=[str(tmp_path / "inc")], defines={"SIZE": "12", "EXTRA": None},
                         msvc=False)
    assert root.find("::Sized").size == 12 and root.find("::extra") is not None
    root = vantrel.parse([header], include_dirs=[str(tmp_path / "inc")], defines=["SIZE=3"], msvc=False)
    assert root.find("::Sized").size == 3 and root.find("::extra") is None


def test_sizes_and_offsets_past_two_gigabytes_are_exact(tmp_path):
    header = write(tmp_path / "large.h", "struct Large { int a[0x40000000]; char c; };\n")
    large = vantrel.parse([header], target="x64").find("::Large")
    assert large.size == 4294967300
    assert [(field.member.name, field.offset) for field in large.fields] == [("a", 0), ("c", 4294967296)]
    with pytest.raises(vantrel.ParseError) as raised:
        vantrel.parse([header], target="x86")
    assert raised.value.message == "Array is too large: a"


@pytest.mark.skipif(not os.path.exists("/usr/share/mingw-w64/include/guiddef.h"),
                    reason="mingw-w64 headers are not installed")
def test_guids_of_variables_and_uuids_of_records(tmp_path):
    header = write(tmp_path / "guids.h", """\
        #include <guiddef.h>
        #define MIDL_INTERFACE(x) struct
        DEFINE_OLEGUID(IID_IUnknown, 0x00000000L, 0, 0);
        extern const GUID IID_Other;
        MIDL_INTERFACE("00000000-0000-0000-C000-000000000046") IUnknown { int a; };
        union __declspec(uuid("00000000-0000-0000-C000-000000000046")) U { int b; };
        """)
    root = vantrel.parse([header], include_dirs=["/usr/share/mingw-w64/include"],
                         defines={"__cplusplus": "199711L"}, msvc=True)
    unknown = "{00000000-0000-0000-C000-000000000046}"
    assert root.find("::IID_IUnknown").guid == unknown and root.find("::IID_Other").guid is None
    assert root.find("::IUnknown").uuid == unknown and root.find("::U").uuid is None


def test_a_failure_raises_with_its_header_and_line(tmp_path):
    header = write(tmp_path / "broken.h", "int fine;\nint broken(;\n")
    with pytest.raises(vantrel.ParseError) as raised:
        vantrel.parse([header])
    assert (raised.value.file, raised.value.line) == (header, 2)
    assert raised.value.message and str(raised.value).startswith(f"{header}(2): ")
    with pytest.raises(ValueError):
        vantrel.parse([header], target="arm")


def test_keep_going_gives_the_tree_of_what_reads_and_every_diagnostic(tmp_path):
    header = write(tmp_path / "mixed.h", "int good;\nint ) bad;\nstruct Half { Unknown u; };\nint after;\n")
    root = vantrel.parse([header], keep_going=True, msvc=False)
    assert [member.name for member in root.members] == ["good", "after"]
    assert [(d["severity"], d["file"], d["line"]) for d in root.diagnostics] == [
        ("error", header, 2), ("error", header, 3)]
    assert "Unknown" in root.diagnostics[1]["message"]


def test_parse_function_reads_against_the_tree_and_changes_nothing(tmp_path):
    header = write(tmp_path / "n.h", "namespace N { struct Handle { int h; }; }\n")
    root = vantrel.parse([header], defines=["__cplusplus=199711L"], msvc=False)
    function = root.parse_function("int N::Open(N::Handle* handle, int flags);")
    assert (function.kind, function.name, function.full_name) == ("function", "Open", "::N::Open")
    assert function.parameters[0].type == root.find("::N::Handle")
    assert function.file is None and function.line is None
    assert root.find("::N::Open") is None
    assert function.parent.parse_function("void N::Close(void);").name == "Close"


def test_a_kept_definition_keeps_its_tree_and_dropping_everything_frees_it(tmp_path):
    header = write(tmp_path / "keep.h", "struct Outer { struct Inner { int x; } inner; };\n")
    x = vantrel.parse([header]).find("::Outer::Inner").fields[0].member
    gc.collect()
    assert [x.name, x.parent.name, x.parent.parent.name, x.parent.parent.parent.name] == ["x", "Inner", "Outer", ""]
    assert x.parent.parent.parent.find("::Outer").size == 4

    def peak():
        return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss

    for _ in range(3):
        vantrel.parse([header])
    before = peak()
    for _ in range(300):
        kept = vantrel.parse([header]).find("::Outer").fields[0]
        del kept
    assert peak() - before < 20_000  # kilobytes: 300 trees kept would take far more


def test_the_whole_walk_agrees_with_the_json_document(windows_x64, source, tmp_path):
    """Every record of windows.h has the size, alignment and pack the JSON of the same parse gives,
    and both are read in about the same time: the walk from Python and json.load."""
    document = tmp_path / "windows.json"
    started = time.perf_counter()
    subprocess.run([os.environ.get("VANTREL_EXE", "vantrel"), "parse", "--json", "--msvc", "--target", "x64",
                    "-I", str(source / "bench" / "stubs"), "-o", str(document),
                    "/usr/share/mingw-w64/include/windows.h"], check=True)
    with open(document, encoding="utf-8") as stream:
        loaded = json.load(stream)
    json_seconds = time.perf_counter() - started
    assert json.loads(windows_x64.json())["definitions"] == loaded["definitions"]

    started = time.perf_counter()
    walked = {}
    pending = [windows_x64]
    visited = 0
    while pending:
        definition = pending.pop()
        visited += 1
        facts = (definition.kind, definition.name, definition.full_name, definition.file, definition.line)
        if definition.kind in ("struct", "union", "class") and not definition.forward_declaration:
            facts = (definition.size, definition.align, definition.pack, [field.offset for field in definition.fields])
            if definition.name:
                walked[definition.full_name] = facts[:3]
        elif definition.kind in ("function", "function_pointer"):
            facts = [(parameter.type.name, parameter.pointers) for parameter in definition.parameters]
        elif definition.kind in ("variable", "typedef"):
            facts = (definition.type.name, definition.pointers, definition.array, definition.value)
        pending.extend(definition.members)
    walk_seconds = time.perf_counter() - started

    expected = {}
    for entry in loaded["definitions"]:
        if entry.get("kind") in ("struct", "union", "class") and entry.get("name") and "size" in entry:
            expected.setdefault(entry["fullName"], (entry["size"], entry["align"], entry.get("pack")))
    common = walked.keys() & expected.keys()
    assert len(common) > 2000
    assert {name: walked[name] for name in common} == {name: expected[name] for name in common}
    print(f"windows.h x64: {visited} definitions walked in {walk_seconds:.2f} s; "
          f"vantrel parse --json and json.load in {json_seconds:.2f} s")


def test_parameter_annotations(tmp_path):
    header = write(tmp_path / "annotated.h", """\
        #define _In_reads_(n)
        #define _Inout_opt_
        int Fill(_In_reads_(count * 2) const short* data, _Inout_opt_ int* state, int count);
        """)
    root = vantrel.parse([header])
    data, state, count = root.find("::Fill").parameters
    assert (data.direction, data.annotations, data.optional) == ("in", ["_In_reads_(count * 2)"], False)
    assert (data.count, data.count_in_bytes) == ("count * 2", False)
    assert (state.direction, state.annotations, state.optional) == ("inout", ["_Inout_opt_"], True)
    assert state.count is None
    assert (count.direction, count.annotations, count.optional, count.count, count.count_in_bytes) == (
        "in", [], None, None, None)
    assert root.find("::Fill").return_type.annotations == []
