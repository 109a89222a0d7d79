// C or C++ source that declares what a hand-built tree holds: namespaces, records under their
// `#pragma pack`, members with pointer marks, dimensions, bit-fields and `__declspec(align(N))`,
// typedefs, enums, bases and methods. A compiler given this source lays out the same records the
// tree describes, which makes it the oracle for the library's layout of that tree.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <string>

namespace VantrelTest
{

enum class SourceLanguage
{
    C,
    Cpp,
};

// The declarations of `root`'s tree in `language`. Throws std::invalid_argument for what the
// language cannot say (a C++ feature in C, a built-in type without a spelling).
std::string WriteTreeSource(const Vantrel::Parser::IRootNamespace& root, SourceLanguage language);

} // namespace VantrelTest
