// Source text for a hand-built tree, in C or C++.
#include "TreeSource.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeName.h"
#include "parser/platform/Text.h"

#include <sstream>
#include <stdexcept>

namespace VantrelTest
{

namespace
{

using namespace Vantrel::Parser;

bool IsRecord(const Definition& definition)
{
    switch (definition.Kind())
    {
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
    case DefinitionKind::Interface:
    case DefinitionKind::Union:
        return true;
    default:
        return false;
    }
}

// The cast is unchecked, so the caller must already know that the definition is one of the kinds
// IsRecord accepts.
const Scope& ScopeOf(const Definition& record)
{
    return static_cast<const Record&>(record).GetScope();
}

class SourceWriter
{
public:
    explicit SourceWriter(SourceLanguage language) : mLanguage(language) {}

    // Meant for one call per writer: mOut is not cleared, so a second call would return the first
    // tree's text followed by the second's.
    std::string Write(const RootNamespace& root)
    {
        WriteScope(root.InnerScope(), false);
        return mOut.str();
    }

private:
    bool IsCpp() const { return mLanguage == SourceLanguage::Cpp; }

    // Throws only when the construct at hand exists in C++ alone (`cppOnly`) and the output is C.
    // Callers pass either true or a test on the construct, such as whether its marks contain '&'.
    void Require(bool cppOnly, const std::string& what) const
    {
        if (cppOnly && !IsCpp())
        {
            throw std::invalid_argument(what + " cannot be written as C");
        }
    }

    // Members are written in the order the scope yields them. That order decides the offsets of
    // data members, and a type has to appear before a member that uses it. `inRecord` tells
    // members of a record from declarations of a namespace. Kinds without a case are skipped
    // silently.
    void WriteScope(const Scope& scope, bool inRecord)
    {
        for (const Definition* member : scope.Members())
        {
            switch (member->Kind())
            {
            case DefinitionKind::Namespace:
            {
                Require(true, "a namespace");
                mOut << "namespace " << member->NameUtf8() << "\n{\n";
                WriteScope(static_cast<const Namespace&>(*member).InnerScope(), false);
                mOut << "}\n";
                break;
            }
            case DefinitionKind::Class:
            case DefinitionKind::Struct:
            case DefinitionKind::Interface:
            case DefinitionKind::Union:
                // C has no nested types: a nested record goes before the one that holds it.
                if (!inRecord || IsCpp())
                {
                    // In C a nested record never gets here: WriteNestedRecordsFirst has already
                    // written it, and writing it again would define it twice.
                    WriteRecord(*member);
                    mOut << ";\n";
                }
                break;
            case DefinitionKind::Enum:
                // The enumerators of the tree are not read; one made-up enumerator is enough to
                // make the enum a complete type.
                mOut << "enum " << member->NameUtf8() << " { " << member->NameUtf8() << "_first };\n";
                break;
            case DefinitionKind::Typedef:
                WriteTypedef(static_cast<const Typedef&>(*member));
                break;
            case DefinitionKind::Variable:
                WriteVariable(static_cast<const Variable&>(*member), inRecord);
                break;
            case DefinitionKind::Function:
            {
                // A function outside a record passes in both languages; inside one it is refused
                // for C, which has no member functions.
                Require(inRecord, "a method");
                const bool isVirtual = static_cast<const Function&>(*member).IsVirtual();
                mOut << (isVirtual ? "virtual " : "") << "void " << member->NameUtf8() << "();\n";
                break;
            }
            default:
                break;
            }
        }
    }

    void WriteNestedRecordsFirst(const Scope& scope)
    {
        if (IsCpp())
        {
            return;
        }
        for (const Definition* member : scope.Members())
        {
            if (IsRecord(*member))
            {
                // WriteRecord calls this method again for its own nested records, so the innermost
                // come out first. With A holding B and B holding C, the order is C, B, A.
                WriteRecord(*member);
                mOut << ";\n";
            }
        }
    }

    // Writes the definition without its final ';', which the caller adds. An unnamed record gets
    // no tag, which is what an anonymous member needs.
    void WriteRecord(const Definition& record)
    {
        const Scope& members = ScopeOf(record);
        // Must run before any text of this record is written and before its pack is pushed, so
        // that the nested definitions stand on their own ahead of it.
        WriteNestedRecordsFirst(members);
        std::string keyword;
        std::int32_t pack = ParserConstants::DefaultPackingSize;
        std::optional<std::int32_t> alignment;
        switch (record.Kind())
        {
        case DefinitionKind::Class:
            Require(true, "a class");
            keyword = "class";
            pack = static_cast<const Class&>(record).Pack();
            break;
        case DefinitionKind::Interface:
            Require(true, "an interface");
            keyword = "__interface";
            // No pack is read for an interface, so it keeps the default set above.
            break;
        case DefinitionKind::Union:
            keyword = "union";
            pack = static_cast<const Union&>(record).Pack();
            alignment = static_cast<const Union&>(record).DeclaredAlignment();
            break;
        default:
            keyword = "struct";
            pack = static_cast<const Struct&>(record).Pack();
            break;
        }
        if (record.IsClassStructBase())
        {
            // Structs, classes and interfaces share this accessor; a union is not a
            // ClassStructBase, so its alignment was taken in its own case.
            alignment = static_cast<const ClassStructBase&>(record).DeclaredAlignment();
        }
        // A record defined inside another is under the pack in force there unless it says otherwise.
        const std::int32_t enclosingPack = mPack;
        const bool packed = pack != enclosingPack;
        if (packed)
        {
            mOut << "#pragma pack(push, " << pack << ")\n";
            mPack = pack;
        }
        mOut << keyword;
        if (alignment)
        {
            mOut << " __declspec(align(" << *alignment << "))";
        }
        if (!record.Name().empty())
        {
            mOut << " " << record.NameUtf8();
        }
        if (record.IsClassStructBase())
        {
            const char* separator = " : ";
            for (const IInheritedType* inherited :
                 static_cast<const ClassStructBase&>(record).BaseClassList())
            {
                Require(true, "a base class");
                // Each base is written as public whatever access the tree records for it. Bases
                // keep their list order, on which their offsets depend.
                mOut << separator << "public "
                     << TypeSpelling(*static_cast<const InheritedType*>(inherited)->BaseDefinition());
                separator = ", ";
            }
        }
        mOut << "\n{\n";
        if (record.Kind() == DefinitionKind::Class)
        {
            // Class members are private by default; this label opens them to code outside the
            // class.
            mOut << "public:\n";
        }
        // mPack already holds this record's pack here, so nested records compare themselves with
        // it.
        WriteScope(members, true);
        mOut << "}";
        if (packed)
        {
            // The pop must follow the closing brace on a line of its own; the caller's ';' too.
            mOut << ";\n#pragma pack(pop)\n";
            mPack = enclosingPack;
        }
    }

    void WriteTypedef(const Typedef& alias)
    {
        mOut << "typedef ";
        if (alias.DeclaredAlignment())
        {
            mOut << "__declspec(align(" << *alias.DeclaredAlignment() << ")) ";
        }
        const Definition& type = *alias.VariableType()->TypeDefinition();
        // A function pointer has to be spelled around the name, so it cannot go through
        // TypeSpelling, which throws for this kind. The parentheses keep the marks with the name;
        // without them the text would declare a function returning a pointer.
        if (type.Kind() == DefinitionKind::FunctionPointer)
        {
            // typedef void (*PFN[3])();
            mOut << "void (" << Platform::Utf16ToUtf8(alias.PointersAndReferences()) << alias.NameUtf8()
                 << Dimensions(alias) << ")();\n";
            return;
        }
        mOut << TypeSpelling(type) << " " << Declared(alias) << ";\n";
    }

    void WriteVariable(const Variable& variable, bool inRecord)
    {
        const Definition& type = *variable.VariableType()->TypeDefinition();
        // Such a record has no name to refer to, so its whole body is written where the member
        // stands. Both names must be empty.
        if (inRecord && variable.Name().empty() && IsRecord(type) && type.Name().empty())
        {
            // struct { union { int a; char b; }; };
            WriteRecord(type);
            mOut << ";\n";
            return;
        }
        if (variable.IsStatic())
        {
            Require(true, "a static member");
            mOut << "static ";
        }
        else if (!inRecord)
        {
            // Outside a record the variable is only declared, so a reference, for instance, needs
            // no initializer.
            mOut << "extern ";
        }
        if (variable.DeclaredAlignment())
        {
            mOut << "__declspec(align(" << *variable.DeclaredAlignment() << ")) ";
        }
        if (type.Kind() == DefinitionKind::FunctionPointer)
        {
            // The '*' is fixed here, whereas WriteTypedef prints the marks recorded on the alias.
            mOut << "void (*" << variable.NameUtf8() << Dimensions(variable) << ")();\n";
            return;
        }
        mOut << TypeSpelling(type) << " " << Declared(variable) << ";\n";
    }

    // Pointer marks, name, dimensions and bit-field width of a declarator.
    std::string Declared(const Variable& variable) const
    {
        std::string marks = Platform::Utf16ToUtf8(variable.PointersAndReferences());
        Require(marks.find('&') != std::string::npos, "a reference");
        // `int a[]` is recorded with a '*' for its empty bracket.
        if (variable.ArrayDimensions() && variable.ArrayDimensions()->empty() && !marks.empty() &&
            marks.back() == '*')
        {
            // For `int* a[]` the recorded marks are `**`; one is dropped here and Dimensions adds
            // `[]`, giving `*a[]`.
            marks.pop_back();
        }
        std::string width;
        if (variable.PointerWidth())
        {
            width = *variable.PointerWidth() == 8 ? " __ptr64" : " __ptr32";
        }
        // The width qualifier follows the last '*', as in `* __ptr32 p`, because it applies to the
        // pointer on its left.
        std::string text = marks + width;
        if (!width.empty())
        {
            text += " ";
        }
        text += variable.NameUtf8();
        if (variable.IsPointerToArray())
        {
            text = "(" + text + ")";
        }
        text += Dimensions(variable);
        // A typedef cannot have a bit-field width, hence the test on the kind. A width of 0 is
        // still written, since only the presence of a value is tested.
        if (variable.Bitfield() && variable.Kind() == DefinitionKind::Variable)
        {
            text += " : " + std::to_string(*variable.Bitfield());
        }
        return text;
    }

    static std::string Dimensions(const Variable& variable)
    {
        std::string text;
        // No value means not an array and gives empty text; a value with no entries means `[]`.
        // Sizes {2, 0} give `[2][0]`.
        if (const auto dimensions = variable.ArrayDimensions())
        {
            if (dimensions->empty())
            {
                text = "[]";
            }
            for (const std::int32_t dimension : *dimensions)
            {
                text += "[" + std::to_string(dimension) + "]";
            }
        }
        return text;
    }

    // How a declaration names `type`.
    std::string TypeSpelling(const Definition& type) const
    {
        // C needs the tag keyword before a struct, union or enum name, and uses the plain name
        // because it has no scopes to qualify it with. C++ takes the full name, which is valid
        // from any scope.
        switch (type.Kind())
        {
        case DefinitionKind::StandardType:
            return StandardSpelling(static_cast<const StandardType&>(type));
        case DefinitionKind::Enum:
            return IsCpp() ? Qualified(type) : "enum " + type.NameUtf8();
        case DefinitionKind::Struct:
            return IsCpp() ? Qualified(type) : "struct " + type.NameUtf8();
        case DefinitionKind::Union:
            return IsCpp() ? Qualified(type) : "union " + type.NameUtf8();
        case DefinitionKind::Class:
        case DefinitionKind::Interface:
        case DefinitionKind::Typedef:
            return IsCpp() ? Qualified(type) : type.NameUtf8();
        default:
            throw std::invalid_argument("no spelling for the type " + type.NameUtf8());
        }
    }

    static std::string Qualified(const Definition& definition)
    {
        return Platform::Utf16ToUtf8(FullNameOf(definition));
    }

    // `longCpp` serves both languages and is tried first: a long unsigned IntType becomes
    // `unsigned long int`. A long flag on a row without that spelling, or an unsigned flag on a
    // row that is not signable, has no effect.
    std::string StandardSpelling(const StandardType& type) const
    {
        struct Spelling
        {
            StandardTypes type;
            const char* cpp;
            const char* c;
            const char* longCpp;
            // Takes `unsigned` in front.
            bool signable;
        };
        // C has no bool or wchar_t keyword; `long` makes `long int`, `long long`, `long double`.
        static const Spelling spellings[] = {
            {StandardTypes::BoolType, "bool", "_Bool", nullptr, false},
            {StandardTypes::CharType, "char", "char", nullptr, true},
            {StandardTypes::ShortType, "short", "short", nullptr, true},
            {StandardTypes::ShortIntType, "short int", "short int", nullptr, true},
            {StandardTypes::WCharType, "wchar_t", "unsigned short", nullptr, false},
            {StandardTypes::SizeType, "__SIZE_TYPE__", "__SIZE_TYPE__", nullptr, false},
            {StandardTypes::IntType, "int", "int", "long int", true},
            {StandardTypes::ErrNoType, "int", "int", nullptr, true},
            {StandardTypes::Int8Type, "__int8", "__int8", nullptr, true},
            {StandardTypes::Int16Type, "__int16", "__int16", nullptr, true},
            {StandardTypes::Int32Type, "__int32", "__int32", nullptr, true},
            {StandardTypes::Int64Type, "__int64", "__int64", nullptr, true},
            {StandardTypes::LongType, "long", "long", "long long", true},
            {StandardTypes::DoubleType, "double", "double", "long double", false},
            {StandardTypes::FloatType, "float", "float", nullptr, false},
            {StandardTypes::VoidType, "void", "void", nullptr, false},
        };
        for (const Spelling& spelling : spellings)
        {
            if (spelling.type == type.Type())
            {
                std::string name = type.IsLong() && spelling.longCpp != nullptr ? spelling.longCpp
                                   : IsCpp()                                    ? spelling.cpp
                                                                                : spelling.c;
                return spelling.signable && type.IsUnsigned() ? "unsigned " + name : name;
            }
        }
        // Raised for a built-in type that has no row in the table.
        throw std::invalid_argument("no spelling for the built-in type " + type.NameUtf8());
    }

    SourceLanguage mLanguage;
    std::ostringstream mOut;
    std::int32_t mPack = ParserConstants::DefaultPackingSize;
};

} // namespace

// Each call uses a fresh writer, so no text or pack carries over. The cast is unchecked: `root`
// must be the library's own RootNamespace. A construct the language cannot express leaves as
// std::invalid_argument.
std::string WriteTreeSource(const IRootNamespace& root, SourceLanguage language)
{
    return SourceWriter(language).Write(static_cast<const RootNamespace&>(AsDefinition(root)));
}

} // namespace VantrelTest
