// The interface through which the loader reaches the compound type that a declaration defines.
// A parse element and a function parameter both may define a class, struct, union, enum or
// interface in place; the loader's builders of compound types take this interface and serve both.
// Kept free of parser definitions so that the core parsers can implement it without a cycle.
#pragma once

namespace CppParser
{

class ClassParser;
class StructParser;
class UnionParser;
class EnumParser;
class InterfaceParser;

// Access to the compound type defined by a declaration. Every operation returns the parser of that
// kind, or a shared unmatched instance when the declaration defines no type of that kind; never null.
class DefinitionContainerBase
{
public:
    virtual ~DefinitionContainerBase() = default;

    virtual const ClassParser& GetClass() const = 0;
    virtual const StructParser& GetStruct() const = 0;
    virtual const UnionParser& GetUnion() const = 0;
    virtual const EnumParser& GetEnum() const = 0;
    virtual const InterfaceParser& GetInterface() const = 0;
};

} // namespace CppParser
