// The element tree dump: a writer with one function per parser class that the loader reads, each
// writing the parser's line and then its children one level deeper.
#include "tests/declarations/ElementDump.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/composite/PragmaParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/Pools.h"
#include "parser/declarations/core/TypeParsers.h"

#include <string_view>

namespace DeclarationTest
{

namespace
{

using namespace CppParser;

// Ranges up to this length are written with their text.
constexpr std::size_t LongestQuotedRange = 48;

// Output is append-only: Line starts a new line at the current depth, and Value, Flag and
// Alignment extend whichever line is last. A parser's own values must therefore be written before
// any of its children, or they would land on a child's line.
class TreeWriter
{
public:
    // Keeps a reference and a pointer, so both must outlive the writer. The text must be the start
    // of the buffer that the parsers' ranges point into, because offsets are computed by
    // subtracting it.
    TreeWriter(std::string& out, const char16_t* text) : mOut(out), mText(text) {}

    // Writes siblings at the current depth without a list line of their own. The caller decides
    // the level: depth 0 for a whole dump, or one level below a "scope" line.
    void Elements(const ParserElementList& elements)
    {
        for (const ParserElement* element : elements)
        {
            Element(*element);
        }
    }

    // The parts are tested one by one rather than as alternatives, so an element that matched
    // several of them gets a subtree for each, in this fixed order. Reordering the tests changes
    // the dump text even when the parse result is the same.
    void Element(const ParserElement& element)
    {
        Line("element", element);
        Flag("typedef", element.IsTypedef());
        Flag("externC", element.IsExternC());
        Flag("const", element.IsConst());
        Flag("static", element.IsStatic());
        Alignment(element.GetDeclaredAlignment());
        // From here until the function returns, new lines are one level deeper than the element's
        // line.
        const Nested nested(*this);
        if (element.GetVariableType().IsMatch())
        {
            Type("type", element.GetVariableType());
        }
        if (element.GetFunction().IsMatch())
        {
            Function(element.GetFunction());
        }
        if (element.GetFunctionPointer().IsMatch())
        {
            FunctionPointer(element.GetFunctionPointer());
        }
        if (element.GetNamespace().IsMatch())
        {
            Namespace(element.GetNamespace());
        }
        if (element.GetUsing().IsMatch())
        {
            Using(element.GetUsing());
        }
        if (element.GetPragmaPack().IsMatch())
        {
            PragmaPack(element.GetPragmaPack());
        }
        CompoundTypes(element);
        // Tests for elements rather than for a match, so a matched but empty scope leaves no line
        // here, unlike the lists that go through ListWithElements.
        if (!element.GetScopeElements().empty())
        {
            List("scope", element.GetScopeElements());
            // Lives only to the end of this block. For an element at depth 0 the "scope" line is
            // indented by 2 spaces and its elements by 4, then "names" is back at 2.
            const Nested inner(*this);
            Elements(element.GetScopeElements());
        }
        ListWithElements("names", element.GetVariableNames(),
                         [this](const VariableNameParser& name) { Declarator(name); });
    }

private:
    // One level of indentation for the life of the object.
    class Nested
    {
    public:
        // Raising the depth here and lowering it in the destructor keeps the two balanced on early
        // returns and when an exception leaves the scope.
        explicit Nested(TreeWriter& writer) : mWriter(writer) { ++mWriter.mDepth; }
        ~Nested() { --mWriter.mDepth; }
        // A copy would lower the depth a second time without having raised it, and the unsigned
        // depth could wrap below zero.
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        TreeWriter& mWriter;
    };

    // Starts the line of a parser: its label and its match.
    void Line(std::string_view label, const ParserBase& parser)
    {
        Line(label);
        mOut += ' ';
        Range(parser.GetMatch());
    }
    void Line(std::string_view label)
    {
        // The line break goes before a line, not after it. The dump thus has no leading blank line
        // and no trailing break, and further trees or an error line can be appended to the same
        // string.
        if (!mOut.empty())
        {
            mOut += '\n';
        }
        mOut.append(2 * mDepth, ' ');
        mOut += label;
    }
    // The count is written even when it is 0, directly after the list's own match.
    template <class T> void List(std::string_view label, const ParserListBase<T>& list)
    {
        Line(label, list);
        Value("count", std::to_string(list.size()));
    }
    // The line of `list` when it matched or holds elements, then `write` of each element one level
    // deeper.
    template <class T, class Write>
    void ListWithElements(std::string_view label, const ParserListBase<T>& list, const Write& write)
    {
        // Both conditions are needed: a list that matched but holds nothing still gets its line
        // with count=0, which keeps it distinct from a list that never matched.
        if (!list.IsMatch() && list.empty())
        {
            return;
        }
        List(label, list);
        // Covers only the elements; the list line above is already written at the owner's child
        // level.
        const Nested nested(*this);
        for (const T* element : list)
        {
            write(*element);
        }
    }

    void Range(const StringRange& range)
    {
        // An empty range that has a position is not treated as absent: at offset 12 it is written
        // as @12+0 followed by an empty pair of quotes, and only a range with two null ends
        // becomes a dash.
        if (range.begin() == nullptr && range.end() == nullptr)
        {
            mOut += '-';
            return;
        }
        mOut += '@';
        // Pointer difference in char16_t units, so the text `int` found 4 units into the source
        // begins with @4+3.
        mOut += std::to_string(range.begin() - mText);
        mOut += '+';
        mOut += std::to_string(range.size());
        // A range of exactly 48 units is still quoted. From 49 on, only offset and length are
        // written, so a difference inside such a range shows only through the lines of its
        // children.
        if (range.size() > LongestQuotedRange)
        {
            return;
        }
        mOut += '"';
        for (const char16_t c : range.View())
        {
            if (c == u'"' || c == u'\\')
            {
                mOut += '\\';
                mOut += static_cast<char>(c);
            }
            else if (c >= 32 && c < 127)
            {
                mOut += static_cast<char>(c);
            }
            else
            {
                static const char hex[] = "0123456789abcdef";
                mOut += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                {
                    mOut += hex[(c >> shift) & 0xf];
                }
            }
        }
        mOut += '"';
    }
    void Value(std::string_view name, const StringRange& range)
    {
        mOut += ' ';
        mOut += name;
        mOut += '=';
        Range(range);
    }
    // For values that are already text, such as counts and calling convention numbers; they are
    // written without offset or quotes.
    void Value(std::string_view name, const std::string& value)
    {
        mOut += ' ';
        mOut += name;
        mOut += '=';
        mOut += value;
    }
    // A false flag writes nothing, so a missing name on a line means the accessor returned false.
    void Flag(std::string_view name, bool set)
    {
        if (set)
        {
            mOut += ' ';
            mOut += name;
        }
    }
    // A declared alignment, written only when there is one.
    void Alignment(const StringRange& alignment)
    {
        if (!alignment.IsEmpty())
        {
            Value("align", alignment);
        }
    }

    // Writes its line whether or not the type matched; callers test IsMatch first where an
    // unmatched type should leave no trace.
    void Type(std::string_view label, const VariableTypeParser& type)
    {
        Line(label, type);
        Value("name", type.GetVariableType());
        Flag("const", type.IsConst());
        Flag("signed", type.IsSigned());
        Flag("unsigned", type.IsUnsigned());
        Flag("long", type.IsLong());
        Flag("user", type.IsUserDefined());
        Flag("templated", type.IsTemplated());
        Alignment(type.GetDeclaredAlignment());
        const Nested nested(*this);
        Qualifiers(type.GetNamespace());
    }

    void Qualifiers(const NamespaceResolutionParserList& qualifiers)
    {
        ListWithElements("qualifiers", qualifiers,
                         [this](const NamespaceResolutionParser& qualifier)
                         {
                             Line("qualifier", qualifier);
                             Value("name", qualifier.GetName());
                             // Template arguments appear as one source range rather than as a
                             // subtree, and only when they matched, while the name is written in
                             // either case.
                             if (qualifier.GetTemplateArguments().IsMatch())
                             {
                                 Value("arguments", qualifier.GetTemplateArguments().GetValue());
                             }
                         });
    }

    // The label tells apart the two mark lists that declarators and parameters have, "marks" and
    // "element marks". Without it, a mark moving from one list to the other would be harder to
    // see.
    void Marks(std::string_view label, const VariablePointerOrReferenceParserList& marks)
    {
        ListWithElements(label, marks,
                         [this](const VariablePointerOrReferenceParser& mark)
                         {
                             Line("mark", mark);
                             Flag("pointer", mark.IsPointer());
                             Flag("reference", mark.IsReference());
                             Flag("const", mark.IsConst());
                             Flag("ptr64", mark.IsPtr64());
                             Flag("ptr32", mark.IsPtr32());
                         });
    }

    void Arrays(const SquareBracketParserList& arrays)
    {
        ListWithElements("arrays", arrays,
                         [this](const SquareBracketParser& dimension)
                         {
                             Line("dimension", dimension);
                             Value("value", dimension.GetValue());
                         });
    }

    // Name, value and width are written without a test, so an absent one shows as a dash when its
    // range has null ends. The width is read through GetStructAlignment.
    void Declarator(const VariableNameParser& declarator)
    {
        Line("declarator", declarator);
        Value("name", declarator.GetName());
        Value("value", declarator.GetValue());
        Value("width", declarator.GetStructAlignment());
        const Nested nested(*this);
        Marks("marks", declarator.GetPointersAndReferences());
        Marks("element marks", declarator.GetArrayElementPointersAndReferences());
        Arrays(declarator.GetArrays());
    }

    void Parameters(std::string_view label, const FunctionParameterParserList& parameters)
    {
        ListWithElements(label, parameters,
                         [this](const FunctionParameterParser& parameter)
                         { Parameter("parameter", parameter); });
    }

    // Also used for return types, which are held as FunctionParameterParser objects too; the label
    // is what differs. It can recurse: a parameter that is a function pointer writes its own
    // parameters through FunctionPointer and Parameters, one level deeper each time.
    void Parameter(std::string_view label, const FunctionParameterParser& parameter)
    {
        Line(label, parameter);
        Value("name", parameter.GetParameterName());
        Value("default", parameter.GetParameterDefaultValue());
        Flag("return", parameter.IsReturnParameter());
        Flag("variadic", parameter.IsVariadic());
        Flag("const", parameter.IsConst());
        const Nested nested(*this);
        if (parameter.GetParameterType().IsMatch())
        {
            Type("type", parameter.GetParameterType());
        }
        Marks("marks", parameter.GetPointersAndReferences());
        Marks("element marks", parameter.GetArrayElementPointersAndReferences());
        Arrays(parameter.GetArrays());
        // A plain type and a function pointer type are tested separately, so the dump shows
        // whichever of them the parser matched without assuming that they exclude each other.
        if (parameter.GetFunctionPointerParameterType().IsMatch())
        {
            FunctionPointer(parameter.GetFunctionPointerParameterType());
        }
        CompoundTypes(parameter);
    }

public:
    // Public, like FunctionPointer below, because DumpFunctionDeclaration takes its address from
    // outside the class.
    void Function(const FunctionDeclarationParser& function)
    {
        Line("function", function);
        Value("name", function.GetFunctionName());
        // Written as a number, so renumbering the conventions changes the dumps even if parsing
        // does not.
        Value("convention", std::to_string(function.GetCallingConvention()));
        Flag("constructor", function.IsConstructor());
        Flag("destructor", function.IsDestructor());
        Flag("pure", function.IsPure());
        Flag("const", function.IsConst());
        Flag("virtual", function.IsVirtual());
        Flag("inline", function.IsInline());
        Flag("externC", function.IsExternC());
        Flag("templated", function.IsTemplated());
        Flag("returnsFunctionPointer", function.ReturnsFunctionPointer());
        const Nested nested(*this);
        Qualifiers(function.GetNamespace());
        if (function.GetReturnType().IsMatch())
        {
            Parameter("return type", function.GetReturnType());
        }
        Parameters("parameters", function.GetParameters());
        Parameters("return function parameters", function.GetReturnFunctionParameters());
        if (function.GetDeclspec().IsMatch())
        {
            Line("declspec", function.GetDeclspec());
            Value("value", function.GetDeclspec().GetValue());
        }
    }

    // Shared by elements, function pointer parameters and the single-declaration dump. The marks
    // and arrays belong to the pointer itself; those of the return type are written inside its
    // "return type" subtree.
    void FunctionPointer(const FunctionPointerParser& pointer)
    {
        Line("function pointer", pointer);
        Value("name", pointer.GetName());
        Value("convention", std::to_string(pointer.GetCallingConvention()));
        Flag("const", pointer.IsConst());
        Flag("returnsFunction", pointer.ReturnsFunction());
        const Nested nested(*this);
        if (pointer.GetReturnType().IsMatch())
        {
            Parameter("return type", pointer.GetReturnType());
        }
        Marks("marks", pointer.GetFunctionPointersAndReferences());
        Arrays(pointer.GetArrays());
        Parameters("parameters", pointer.GetParameters());
        Parameters("return function parameters", pointer.GetReturnFunctionParameters());
    }

private:
    // Serves both elements and parameters through their common base, so a type defined inside a
    // parameter is dumped in the same form as one in a declaration.
    void CompoundTypes(const DefinitionContainerBase& container)
    {
        if (!container.GetCompoundAlignment().IsEmpty())
        {
            // This line has no match range because the alignment belongs to the container and not
            // to a parser of its own.
            Line("compound");
            Alignment(container.GetCompoundAlignment());
        }
        if (container.GetClass().IsMatch())
        {
            // The template flag is read here and passed along, since Section receives the object
            // only as the base shared by class, struct and interface.
            Section("class", container.GetClass(), container.GetClass().IsTemplated());
        }
        if (container.GetStruct().IsMatch())
        {
            Section("struct", container.GetStruct(), container.GetStruct().IsTemplated());
        }
        if (container.GetInterface().IsMatch())
        {
            Section("interface", container.GetInterface(), container.GetInterface().IsTemplated());
        }
        if (container.GetUnion().IsMatch())
        {
            Union(container.GetUnion());
        }
        if (container.GetEnum().IsMatch())
        {
            Enum(container.GetEnum());
        }
    }

    void Section(std::string_view label, const ClassAndStructSectionParser& section, bool templated)
    {
        Line(label, section);
        Value("name", section.GetName());
        Flag("forward", section.IsForwardDeclaration());
        Flag("templated", templated);
        Alignment(section.GetDeclaredAlignment());
        const Nested nested(*this);
        Qualifiers(section.GetNamespace());
        ListWithElements("bases", section.GetInheritance(),
                         [this](const ClassAndStructInheritanceParser& base)
                         {
                             Line("base", base);
                             Flag("public", base.IsPublic());
                             Flag("protected", base.IsProtected());
                             Flag("private", base.IsPrivate());
                             Flag("virtual", base.IsVirtual());
                             // The list has already raised the depth for the base line; this
                             // raises it once more for the type. With the section at depth 0,
                             // "bases" is at 1, "base" at 2 and "type" at 3.
                             const Nested type(*this);
                             if (base.GetType().IsMatch())
                             {
                                 Type("type", base.GetType());
                             }
                         });
        // Written even when the access list is empty. The entries follow as bare numbers in list
        // order, so entries of 0, 0 and 2 give `access 0 0 2`.
        Line("access");
        for (const ClassAndStructSectionParser::Access access : section.GetElementAccessList())
        {
            mOut += ' ';
            mOut += std::to_string(static_cast<int>(access));
        }
        Members(section.GetElements());
    }

    // Leads back to Element, which is how nested classes, unions and namespaces are followed to
    // whatever depth the parse result has.
    void Members(const ParserElementList& members)
    {
        ListWithElements("members", members, [this](const ParserElement& member) { Element(member); });
    }

    void Union(const UnionParser& unionParser)
    {
        Line("union", unionParser);
        Value("name", unionParser.GetName());
        Flag("forward", unionParser.IsForwardDeclaration());
        Flag("templated", unionParser.GetTemplateDefinition().IsTemplated());
        Alignment(unionParser.GetDeclaredAlignment());
        const Nested nested(*this);
        // The template definition gets a line of its own with the parameters as source text, in
        // addition to the templated flag on the union line.
        if (unionParser.GetTemplateDefinition().IsMatch())
        {
            Line("template", unionParser.GetTemplateDefinition());
            Value("parameters", unionParser.GetTemplateDefinition().GetTemplateParameters().GetValue());
        }
        Qualifiers(unionParser.GetNamespace());
        Members(unionParser.GetElements());
    }

    void Enum(const EnumParser& enumParser)
    {
        Line("enum", enumParser);
        Value("name", enumParser.GetEnumName());
        Flag("scoped", enumParser.IsScoped());
        const Nested nested(*this);
        Qualifiers(enumParser.GetNamespace());
        // The underlying type is optional, and its line is left out when none matched.
        if (enumParser.GetBaseType().IsMatch())
        {
            Type("base", enumParser.GetBaseType());
        }
        ListWithElements("enumerators", enumParser.GetEnumValues(),
                         [this](const EnumValueParser& value)
                         {
                             Line("enumerator", value);
                             Value("name", value.GetEnumValueName());
                             Value("value", value.GetEnumValue());
                         });
    }

    void Namespace(const NamespaceParser& namespaceParser)
    {
        Line("namespace", namespaceParser);
        Value("name", namespaceParser.GetName());
        const Nested nested(*this);
        Members(namespaceParser.GetElements());
    }

    void Using(const UsingParser& usingParser)
    {
        Line("using", usingParser);
        Value("name", usingParser.GetName());
        Flag("namespace", usingParser.IsUsingNamespace());
        const Nested nested(*this);
        Qualifiers(usingParser.GetNamespace());
    }

    // A leaf without children, so it needs no deeper level. Packing and identifier are both
    // written even when absent, and push and pop are independent flags.
    void PragmaPack(const PragmaPackParser& pack)
    {
        Line("pragma pack", pack);
        Value("packing", pack.GetPacking());
        Value("identifier", pack.GetPackingIdentifier());
        Flag("push", pack.IsPush());
        Flag("pop", pack.IsPop());
    }

    std::string& mOut;
    // Start of the parsed text, used only as the origin for offsets; the writer does not own it.
    const char16_t* mText;
    // Nesting level, two spaces each. Only Nested changes it.
    std::size_t mDepth = 0;
};

// The line `error <message> @<offset>`.
void AppendError(std::string& out, std::u16string_view message, const char16_t* position,
                 const char16_t* text)
{
    // Same separator rule as TreeWriter::Line, but the error line is never indented, whatever the
    // depth of the tree before it.
    if (!out.empty())
    {
        out += '\n';
    }
    out += "error ";
    for (const char16_t c : message)
    {
        // Code units of 127 and above become a question mark, one for one, so the message adds
        // only ASCII to the dump.
        out += c < 127 ? static_cast<char>(c) : '?';
    }
    out += " @";
    out += std::to_string(position - text);
}

// Runs a parser of class P from the start of `text` and appends its tree, written by `write`, or
// `nothing` when it does not match, or its error.
template <class P>
void DumpSingleParse(std::string& out, const char16_t* text, void (TreeWriter::*write)(const P&),
                     const char* nothing)
{
    try
    {
        P parser;
        // The parser works on a copy of the pointer, leaving `text` as the origin for the offsets
        // in the tree and in the error line.
        const char16_t* cursor = text;
        if (parser.Parse(cursor))
        {
            TreeWriter writer(out, text);
            (writer.*write)(parser);
        }
        else
        {
            // Starts a new line only if something was written before, as when the function pointer
            // result follows the function result.
            out += out.empty() ? "" : "\n";
            out += nothing;
        }
    }
    catch (const Exception& error)
    {
        // Appends rather than replaces, so an error in the second parse leaves the result of the
        // first in place.
        AppendError(out, error.What(), error.GetPosition(), text);
    }
}

} // namespace

std::string DumpElements(const ParserElementList& elements, const char16_t* text)
{
    std::string out;
    TreeWriter(out, text).Elements(elements);
    return out;
}

std::string DumpParsedText(const char16_t* text)
{
    // Declared before the element list, so it is destroyed after it and is alive for as long as
    // the parsed elements are.
    const ParserInitialise pools;
    ParserElementList elements;
    const char16_t* position = text;
    // With leading white space gone, a text of nothing but white space ends the loop at once and
    // gives an empty dump instead of a parse error.
    SkipWhiteSpace(position);
    std::string out;
    try
    {
        // Ends only at the terminating NUL, so it relies on a successful Parse moving `position`
        // forward.
        while (*position != 0)
        {
            if (!elements.Parse(position))
            {
                // The elements parsed before the failure are dumped first, then the error line
                // with the offset at which the failed round left `position`.
                out = DumpElements(elements, text);
                AppendError(out, u"Unable to parse line", position, text);
                return out;
            }
        }
    }
    catch (const Exception& error)
    {
        // The list is declared outside the try block, so what it holds when the parser raises can
        // still be dumped here.
        out = DumpElements(elements, text);
        AppendError(out, error.What(), error.GetPosition(), text);
        return out;
    }
    return DumpElements(elements, text);
}

std::string DumpFunctionDeclaration(const char16_t* text)
{
    // Must stay in scope for both parses below.
    const ParserInitialise pools;
    std::string out;
    DumpSingleParse<FunctionDeclarationParser>(out, text, &TreeWriter::Function, "no function");
    // Runs whatever the first parse gave, even an error, because DumpSingleParse handles parser
    // exceptions itself. The dump therefore holds one result for each of the two parsers, in this
    // order.
    DumpSingleParse<FunctionPointerParser>(out, text, &TreeWriter::FunctionPointer, "no function pointer");
    return out;
}

} // namespace DeclarationTest
