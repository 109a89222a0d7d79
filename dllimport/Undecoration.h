// The value objects of undecoration: a name in the ANSI code page, and the function name and the
// declaration that the platform's undecorator gives for a decorated name.
#pragma once

#include <string>
#include <string_view>

namespace Vantrel::DllImport
{

// A wide string converted to the ANSI code page; characters the code page lacks become '?'.
class ASCIIConvertedString
{
public:
    explicit ASCIIConvertedString(std::u16string_view wide);

    const std::string& Get() const { return mText; }
    operator const std::string&() const { return mText; }

private:
    std::string mText;
};

// The name-only undecoration of a decorated name, cut before the first character that cannot be
// part of a function name: one of `*@'"`$&;#?|%`. A fastcall C name (`@name@N`) loses its leading
// at sign first, so that the cut keeps `name`. An undecorated name that starts with such a
// character (a local static, "`void __cdecl f(void)'::`2'::x") is kept whole instead of cut to
// nothing, and so is a decorated name given back unchanged only because it is too large to
// undecorate (its qualified name too): such a name is never empty.
class UndecoratedFunctionName
{
public:
    explicit UndecoratedFunctionName(std::u16string_view decoratedName);

    const std::u16string& Get() const { return mName; }

private:
    std::u16string mName;
};

// The complete undecoration of a decorated name, uncut.
class UndecoratedFunctionDeclaration
{
public:
    explicit UndecoratedFunctionDeclaration(std::u16string_view decoratedName);

    const std::u16string& Get() const { return mDeclaration; }

private:
    std::u16string mDeclaration;
};

} // namespace Vantrel::DllImport
