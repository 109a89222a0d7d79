"""Writes Python ctypes structures for the records of a header set, as a binding generator would.

Every struct and union of the tree becomes a ctypes.Structure or ctypes.Union with the pack the
header gave it (_pack_) and its members in order (_fields_), typed from the tree for the chosen
Windows target: pointers are as wide as the target's, wchar_t is 16 bits and long 32, whatever the
host. Unnamed members become named fields listed in _anonymous_. A record that holds something
ctypes cannot express is left out with a comment that says why.

    PYTHONPATH=<prefix>/lib/python3.X/site-packages \\
        python3 examples/ctypes_bindings.py --target x64 -I examples/include examples/sample.h

ctypes lays out bit-fields as the host's C compiler does, which for mixed types is not how MSVC
does; each record says the size the tree gives it, so a user can check.
"""

import argparse
import sys

import vantrel

# (display name, unsigned, long) of a built-in type -> ctypes name; None: depends on the target.
BUILTINS = {
    ("bool", False, False): "ctypes.c_bool",
    ("char", False, False): "ctypes.c_char",
    ("char", True, False): "ctypes.c_ubyte",
    ("__int8", False, False): "ctypes.c_int8",
    ("__int8", True, False): "ctypes.c_uint8",
    ("short", False, False): "ctypes.c_int16",
    ("short", True, False): "ctypes.c_uint16",
    ("short int", False, False): "ctypes.c_int16",
    ("short int", True, False): "ctypes.c_uint16",
    ("__int16", False, False): "ctypes.c_int16",
    ("__int16", True, False): "ctypes.c_uint16",
    ("wchar_t", False, False): "ctypes.c_uint16",
    ("wchar_t", True, False): "ctypes.c_uint16",
    ("int", False, False): "ctypes.c_int32",
    ("int", True, False): "ctypes.c_uint32",
    ("__int32", False, False): "ctypes.c_int32",
    ("__int32", True, False): "ctypes.c_uint32",
    ("long", False, False): "ctypes.c_int32",
    ("long", True, False): "ctypes.c_uint32",
    ("long", False, True): "ctypes.c_int64",
    ("long", True, True): "ctypes.c_uint64",
    ("__int64", False, False): "ctypes.c_int64",
    ("__int64", True, False): "ctypes.c_uint64",
    ("float", False, False): "ctypes.c_float",
    ("double", False, False): "ctypes.c_double",
    ("double", False, True): "ctypes.c_double",
    ("size_t", False, False): None,
    ("size_t", True, False): None,
}

INTEGERS = {1: "ctypes.c_int8", 2: "ctypes.c_int16", 4: "ctypes.c_int32", 8: "ctypes.c_int64"}


class Unsupported(Exception):
    """A member whose type ctypes cannot express."""


class Generator:
    def __init__(self, root):
        self.root = root
        self.pointer = "ctypes.c_uint64" if root.target == "x64" else "ctypes.c_uint32"
        self.names = {}
        self.written = set()
        self.classes = {}
        self.lines = []

    def class_name(self, record):
        if record not in self.names:
            if record.name:
                name = record.full_name.lstrip(":").replace("::", "_")
            else:
                name = f"{self.class_name(record.parent)}_{len(self.names)}"
            # Python mangles names that start with two underscores inside a class body.
            if name.startswith("__"):
                name = "R" + name
            self.names[record] = name
        return self.names[record]

    def type_of(self, definition, pointers):
        """The ctypes expression of a member of this type, and the records it needs first."""
        if "*" in pointers or "&" in pointers:
            return self.pointer, []
        kind = definition.kind
        if kind == "typedef":
            if definition.pointers or definition.type.kind == "function_pointer":
                return self.pointer, []
            inner, needs = self.type_of(definition.type, "")
            return self.with_array(inner, definition.array), needs
        if kind == "standard_type":
            key = (definition.type, definition.is_unsigned, definition.is_long)
            if key not in BUILTINS:
                raise Unsupported(f"built-in type {definition.type}")
            return BUILTINS[key] or self.pointer, []
        if kind == "enum":
            return INTEGERS[definition.size], []
        if kind in ("struct", "union", "class"):
            if definition.forward_declaration:
                raise Unsupported(f"incomplete type {definition.full_name}")
            return self.class_name(definition), [definition]
        if kind == "function_pointer":
            return self.pointer, []
        raise Unsupported(f"a member of kind {kind}")

    @staticmethod
    def with_array(expression, dimensions):
        # A flexible array member (T x[]) has brackets and no dimension: it takes no room.
        for dimension in reversed(dimensions or ([0] if dimensions is not None else [])):
            expression = f"({expression} * {dimension})"
        return expression

    def write(self, record):
        if record in self.written:
            return
        self.written.add(record)
        fields, anonymous, needs = [], [], []
        try:
            for field in record.fields:
                member = field.member
                pointers = member.pointers
                if member.array == []:
                    # The tree records the empty brackets of a flexible array as one '*' too.
                    pointers = pointers[1:]
                expression, needed = self.type_of(member.type, pointers)
                expression = self.with_array(expression, member.array)
                needs += needed
                name = member.name
                if not name:
                    name = f"_anonymous{len(anonymous)}"
                    anonymous.append(name)
                if member.bitfield is not None:
                    fields.append(f"({name!r}, {expression}, {member.bitfield})")
                else:
                    fields.append(f"({name!r}, {expression})")
        except Unsupported as reason:
            self.lines.append(f"# {record.full_name} left out: {reason}\n")
            return
        for needed in needs:
            self.write(needed)
        base = "ctypes.Union" if record.kind == "union" else "ctypes.Structure"
        name = self.class_name(record)
        self.lines.append(f"class {name}({base}):")
        self.lines.append(f"    # {record.full_name}: {record.size} bytes, aligned to {record.align}")
        self.lines.append(f"    _pack_ = {record.pack}")
        if anonymous:
            self.lines.append(f"    _anonymous_ = {tuple(anonymous)!r}")
        self.lines.append("    _fields_ = [" + ", ".join(fields) + "]\n")
        self.classes[record.full_name] = name

    def records(self, scope):
        for definition in scope.members:
            if definition.kind in ("struct", "union") and not definition.forward_declaration:
                yield definition
            if definition.kind in ("namespace", "struct", "union", "class"):
                yield from self.records(definition)

    def generate(self):
        self.lines.append("import ctypes\n")
        for record in self.records(self.root):
            self.write(record)
        self.lines.append("# The classes by the full names of their records.")
        self.lines.append("RECORDS = {")
        self.lines += [f"    {full_name!r}: {name}," for full_name, name in self.classes.items()]
        self.lines.append("}\n")
        return "\n".join(self.lines)


def main(arguments):
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("headers", nargs="+")
    options.add_argument("-I", dest="include_dirs", action="append", default=[])
    options.add_argument("-D", dest="defines", action="append", default=[])
    options.add_argument("--target", choices=("x86", "x64"), default="x64")
    options.add_argument("-o", dest="output")
    parsed = options.parse_args(arguments)
    root = vantrel.parse(parsed.headers, include_dirs=parsed.include_dirs, defines=parsed.defines,
                         target=parsed.target)
    text = Generator(root).generate()
    if parsed.output:
        with open(parsed.output, "w", encoding="utf-8") as output:
            output.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
