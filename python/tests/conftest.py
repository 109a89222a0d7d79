"""Fixtures of the vantrel module's tests: the source tree, the mingw-w64 headers and the parses
that several tests read."""

import os
import pathlib

import pytest

import vantrel

SOURCE = pathlib.Path(os.environ.get("VANTREL_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
MINGW = pathlib.Path("/usr/share/mingw-w64/include")


@pytest.fixture(scope="session")
def source():
    return SOURCE


@pytest.fixture(scope="session")
def windows_x64():
    """mingw-w64 windows.h for x64, as `vantrel parse --msvc --target x64 -I bench/stubs` reads it."""
    return vantrel.parse([str(MINGW / "windows.h")], include_dirs=[str(SOURCE / "bench" / "stubs")], target="x64")
