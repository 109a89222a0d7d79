"""The DLL side of the module against a DLL that clang and lld build here, undecoration, and the
ctypes example: the structures it writes for windows.h are laid out by ctypes itself exactly as the
tree says."""

import ctypes
import importlib.util
import shutil
import subprocess
import sys

import pytest

import vantrel

EXAMPLE = "examples/ctypes_bindings.py"


def build_dll(tmp_path):
    source = tmp_path / "library.cpp"
    source.write_text(
        'extern "C" __declspec(dllexport) int __cdecl plain_add(int a, int b) { return a + b; }\n'
        "namespace geometry { struct Box { __declspec(dllexport) int Area(int scale) const; };\n"
        "int Box::Area(int scale) const { return scale; } }\n"
        "__declspec(dllexport) double scale(double value, float by) { return value * by; }\n"
        'extern "C" int _fltused = 0;\n')
    subprocess.run(["clang-14", "--target=i686-pc-windows-msvc", "-c", str(source), "-o", str(tmp_path / "library.obj")],
                   check=True)
    dll = tmp_path / "library.dll"
    subprocess.run(["lld-link-14", "/dll", "/noentry", "/nodefaultlib", f"/out:{dll}", str(tmp_path / "library.obj")],
                   check=True, capture_output=True)
    return dll


@pytest.mark.skipif(shutil.which("lld-link-14") is None, reason="needs clang-14 and lld-link-14")
def test_exports_and_undecoration_of_a_real_dll(tmp_path):
    names = vantrel.exports(str(build_dll(tmp_path)))
    listed = subprocess.run(["llvm-readobj-14", "--coff-exports", str(tmp_path / "library.dll")], check=True,
                            capture_output=True, text=True).stdout
    listed_names = (line.split(":", 1)[1].strip() for line in listed.splitlines() if line.strip().startswith("Name:"))
    assert sorted(names) == sorted(name for name in listed_names if name)
    area = next(name for name in names if "Area" in name)
    assert vantrel.undecorate(area) == "geometry::Box::Area"
    assert vantrel.undecorate(area, declaration=True) == "public: int __thiscall geometry::Box::Area(int) const"
    assert vantrel.undecorate("plain_add") == "plain_add"
    assert vantrel.exports(str(tmp_path / "missing.dll")) == []
    (tmp_path / "not.dll").write_bytes(b"MZ not a library")
    with pytest.raises(vantrel.ExportsError):
        vantrel.exports(str(tmp_path / "not.dll"))


def load_generated(path):
    spec = importlib.util.spec_from_file_location("generated_bindings", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_the_ctypes_example_lays_out_windows_records_as_the_tree_does(source, windows_x64, tmp_path):
    output = tmp_path / "windows_bindings.py"
    subprocess.run([sys.executable, str(source / EXAMPLE), "--target", "x64", "-I", str(source / "bench" / "stubs"),
                    "-o", str(output), "/usr/share/mingw-w64/include/windows.h"], check=True)
    generated = load_generated(output)

    def exact(record):
        """ctypes follows the host compiler for bit-fields and has no __declspec(align): only records
        free of both, in themselves and in what they hold, are compared."""
        if record.declared_alignment is not None:
            return False
        for field in record.fields:
            if field.member.bitfield is not None or field.member.declared_alignment is not None:
                return False
            held = field.member.type
            while held.kind == "typedef" and not held.pointers:
                held = held.type
            if held.kind in ("struct", "union") and not field.member.pointers and not exact(held):
                return False
        return True

    compared = 0
    for record in windows_x64.members:
        if record.kind not in ("struct", "union") or record.forward_declaration or not record.name:
            continue
        cls = generated.RECORDS.get(record.full_name)
        if cls is None or not exact(record):
            continue
        assert ctypes.sizeof(cls) == record.size, record.full_name
        assert ctypes.alignment(cls) == record.align, record.full_name
        for field in record.fields:
            if field.member.name:
                assert getattr(cls, field.member.name).offset == field.offset, (record.full_name, field.member.name)
        compared += 1
    assert compared > 1500
