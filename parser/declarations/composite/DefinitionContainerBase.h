// The compound type that a declaration defines in place. A parse element and a function parameter
// both may define a class, struct, union, enum or interface; they hold it here, and the loader's
// builders of compound types take this base and serve both. Only declared here, so that the core
// parsers can derive from it without including the composite ones.
#pragma once

#include "parser/declarations/core/Parser.h"

namespace CppParser
{

class ClassParser;
class DeclspecParser;
class StructParser;
class UnionParser;
class EnumParser;
class InterfaceParser;

// Holds the compound type defined by a declaration: at most one of the five kinds.
class DefinitionContainerBase
{
public:
    // The parser of each kind, or a shared unmatched instance when the declaration defines no type
    // of that kind; never null.
    const ClassParser& GetClass() const;
    const StructParser& GetStruct() const;
    const UnionParser& GetUnion() const;
    const EnumParser& GetEnum() const;
    const InterfaceParser& GetInterface() const;
    // The N of the last `__declspec(align(N))` written for the compound type before its name or body:
    // among its own declspecs, else among the leading specifiers of the declaration (those of a parse
    // element; a parameter has none). Empty without one, and when no compound type is held.
    const StringRange& GetCompoundAlignment() const;

protected:
    DefinitionContainerBase();
    ~DefinitionContainerBase();
    DefinitionContainerBase(const DefinitionContainerBase&) = delete;
    DefinitionContainerBase& operator=(const DefinitionContainerBase&) = delete;

    // Parses a class, struct, union, enum or interface at `p`, each tried only where its keyword
    // (or a template head before it) stands; true when one matched, which is then held. Lets a
    // member's CppParser::Exception through.
    bool ParseCompoundType(const char16_t*& p);
    // True when a compound type is held.
    bool HoldsCompoundType() const;
    // Parses `declspec` at `cursor` as one of the leading specifiers of the declaration (ParseDeclspec),
    // keeping the alignment it declares; true when it matched.
    bool ParseLeadingDeclspec(DeclspecParser& declspec, const char16_t*& cursor);
    // The N of the last `__declspec(align(N))` among the leading specifiers; empty without one.
    const StringRange& GetLeadingAlignment() const { return mLeadingAlignment; }

private:
    StringRange mLeadingAlignment;
    ChildSlot<ClassParser> mClass;
    ChildSlot<StructParser> mStruct;
    ChildSlot<UnionParser> mUnion;
    // Kept: an enum's position alone decides its parse (the others keep their contents).
    KeptChildSlot<EnumParser> mEnum;
    ChildSlot<InterfaceParser> mInterface;
};

} // namespace CppParser
