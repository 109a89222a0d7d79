// Undecoration of Microsoft C++ decorated names into plain function names and full declarations.
#pragma once

#include "vantrel/dllimport/Export.h"

#include <string>

namespace Vantrel::DllImport
{

class VANTREL_DLLIMPORT_API FunctionNameUndecorator
{
public:
    FunctionNameUndecorator() = delete;

    // The qualified function name (`?foo@bar@@QAEHH@Z` gives `bar::foo`). A name that is not
    // decorated is kept, cut before its first character of `*@'"`$&;#?|%` (`_foo@8` gives `_foo`,
    // the fastcall `@foo@8` gives `foo`); a name that cannot be read gives an empty one. A name
    // that undecorates never gives an empty one: a local static, whose qualified name starts with
    // its function in backquotes, keeps it whole ("`void __cdecl f(void)'::`2'::x"). A name whose
    // declaration would be too large to render (back references that multiply) still gives its
    // qualified name when that is small enough.
    static std::u16string UndecorateToName(const std::u16string& decoratedName);

    // The full declaration (`public: int __thiscall bar::foo(int)`); a name that is not decorated
    // comes back unchanged.
    static std::u16string UndecorateToDeclaration(const std::u16string& decoratedName);
};

} // namespace Vantrel::DllImport
