"""The macros of a parse as Python sees them: those defined at the end of the headers, with their
places, parameters and texts, the lookup by name, and the encoding pairs."""

import textwrap

import vantrel


def test_the_macros_at_the_end_of_the_headers(tmp_path):
    header = tmp_path / "macros.h"
    header.write_text(textwrap.dedent("""\
        #define LIMIT 16
        #define ADD(a, b) ((a) + (b))
        #define LOG(fmt, ...) printf(fmt, __VA_ARGS__)
        #define GONE 1
        #undef GONE
        """))
    root = vantrel.parse([str(header)], defines={"FROM_HOST": "1"}, msvc=False)

    names = [macro.name for macro in root.macros]
    assert names == ["FROM_HOST", "LIMIT", "ADD", "LOG"]
    assert root.find_macro("GONE") is None
    add = root.find_macro("ADD")
    assert (add.file, add.line) == (str(header), 2)
    assert add.is_function_like and not add.is_variadic
    assert (add.parameters, add.text, add.kind) == (["a", "b"], "((a) + (b))", "FunctionLike")
    assert (add.value, add.target, add.reason) == (None, None, None)
    log = root.find_macro("LOG")
    assert log.is_variadic and log.parameters == ["fmt", "..."]
    limit = root.find_macro("LIMIT")
    assert (limit.file, limit.line, limit.text, limit.parameters) == (str(header), 1, "16", [])
    assert limit.kind != "FunctionLike"
    host = root.find_macro("FROM_HOST")
    assert (host.file, host.line) == (None, None)
    assert isinstance(root.encoding_pairs, list)


def test_windows_headers_offer_their_macros(windows_x64):
    for name in ("CreateFile", "WM_USER", "GENERIC_READ", "SE_DEBUG_NAME"):
        assert windows_x64.find_macro(name) is not None, name
    assert windows_x64.find_macro("GWL_WNDPROC") is None
    for ansi_and_wide in windows_x64.encoding_pairs:
        name, ansi, wide = ansi_and_wide
        assert ansi.name.endswith("A") and wide.name.endswith("W"), name
