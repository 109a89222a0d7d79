// The outline of a tree.
#include "OutlineWriter.h"

#include "vantrel/parser/DefinitionWalk.h"
#include "vantrel/parser/Macros.h"
#include "vantrel/parser/Text.h"

#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace VantrelCli
{

using namespace Vantrel::Parser;

namespace
{

// Function types inside function types are spelled out this deep, then abbreviated.
constexpr int MaxTypeDepth = 4;

// The parts one after the other.
std::string Joined(std::initializer_list<std::string_view> parts)
{
    // The views need to last only until the text is built: temporaries such as a std::to_string
    // result in the braces live until the end of the caller's full expression.
    std::string text;
    for (const std::string_view part : parts)
    {
        text.append(part);
    }
    return text;
}

// Declared ahead because the functions call each other: a function type needs the texts of its
// return and parameter types, and these may be function types again.
std::string TypeText(const IDefinition& definition, int depth);

const char* ConventionKeyword(CallingConvention convention)
{
    switch (convention)
    {
    case CallingConvention::StdCall:
        return "__stdcall";
    case CallingConvention::FastCall:
        return "__fastcall";
    case CallingConvention::ThisCall:
        return "__thiscall";
    case CallingConvention::Winapi:
        return "WINAPI";
    // Any convention not listed above is shown as __cdecl.
    default:
        return "__cdecl";
    }
}

// `const T*[2][3]` for a variable, parameter or typedef target.
std::string VariableTypeText(const IVariable& variable, int depth)
{
    // Builds the text in the order of a declaration: qualifiers of the type, its name, the pointer
    // and reference marks, then the dimensions. The name of the variable is not part of it; the
    // callers add it where they want it.
    const std::shared_ptr<const IType> type = variable.Type();
    std::string text = type->IsConst() ? "const " : "";
    if (type->IsVolatile())
    {
        text += "volatile ";
    }
    text += TypeText(*type->Definition(), depth);
    // `char* const* p`: each mark with the const it carries.
    const std::string marks = ToUtf8(variable.PointersAndReferences());
    bool markConst = false;
    // The position in the marks is also the index by which the variable knows their qualifiers.
    // With marks ** and only mark 0 const, char gives "char* const*".
    for (std::size_t index = 0; index < marks.size(); ++index)
    {
        text += marks[index];
        if (variable.IsMarkConst(index))
        {
            text += " const";
            markConst = true;
        }
        if (variable.IsMarkVolatile(index))
        {
            text += " volatile";
        }
    }
    // A variable can be const without any mark saying so, and then the word is added at the end.
    // If a mark has already shown a const, a second one here would repeat it.
    if (variable.IsConst() && !markConst)
    {
        text += " const";
    }
    // No dimensions at all means no array and adds nothing; a present but empty list is an array
    // of unstated size, "[]"; 2 and 3 give "[2][3]".
    if (const std::optional<std::span<const std::int32_t>> dimensions = variable.ArrayDimensions())
    {
        if (dimensions->empty())
        {
            text += "[]";
        }
        for (const std::int32_t dimension : *dimensions)
        {
            text += Joined({"[", std::to_string(dimension), "]"});
        }
    }
    return text;
}

// `(int a, _Out_ char* b)`.
std::string ParameterList(const IFunction& function, int depth)
{
    std::string text = "(";
    bool first = true;
    for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
    {
        if (!first)
        {
            text += ", ";
        }
        first = false;
        // Its annotations stand before it, as the headers write them.
        for (const std::u16string_view annotation : parameter->Annotations())
        {
            text += Joined({ToUtf8(annotation), " "});
        }
        text += Joined({VariableTypeText(*parameter, depth), " ", parameter->NameUtf8()});
    }
    if (function.IsVariadic())
    {
        // If first is still true there were no parameters, so the dots need no comma: "(...)"
        // against "(int a, ...)".
        text += first ? "..." : ", ...";
    }
    return text + ")";
}

std::string ReturnText(const IFunction& function, int depth)
{
    const std::shared_ptr<const IFunctionParameter> returned = function.ReturnType();
    // A question mark stands for a return type that is not there, so that the signature keeps its
    // shape.
    return returned == nullptr ? "?" : VariableTypeText(*returned, depth);
}

// The function behind a function type, from the type switch.
class FunctionOf : public SwitchOnTypeBase
{
public:
    // Keeps a plain pointer to the definition, so the result is good only as long as the
    // definition lives.
    void OnFunction(const IFunction& definition) override { function = &definition; }

    const IFunction* function = nullptr;
};

// A type's name, with the signature spelled out for a function type.
std::string TypeText(const IDefinition& definition, int depth)
{
    // Each function type inside another passes depth + 1, so depths 0 to 3 are spelled out and at
    // 4 only the name is given. This also ends the recursion for a function type that leads back
    // to itself.
    if (definition.Kind() != DefinitionKind::FunctionPointer || depth >= MaxTypeDepth)
    {
        return definition.Name().empty()
                   ? std::string("<unnamed ").append(KindName(definition.Kind())).append(">")
                   : definition.NameUtf8();
    }
    // The pointer is dereferenced below without a test, which relies on a definition of kind
    // FunctionPointer calling OnFunction from its type switch.
    FunctionOf of;
    definition.SwitchOnType(of);
    const IFunction& function = *of.function;
    // For a function type that returns int, is __stdcall and takes int a, the parts join to "int
    // (__stdcall *)(int a)".
    return Joined({ReturnText(function, depth + 1), " (", ConventionKeyword(function.CallingConvention()),
                   " *)", ParameterList(function, depth + 1)});
}

std::string ValueText(const VariableValue& value)
{
    return std::visit(
        [](const auto& v) -> std::string
        {
            using Value = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<Value, std::monostate>)
            {
                // Empty text means that there is no value; VariableFacts tests for it. A false or
                // a 0 still gives text and is therefore shown.
                return {};
            }
            else if constexpr (std::is_same_v<Value, bool>)
            {
                return v ? "true" : "false";
            }
            else
            {
                return std::to_string(v);
            }
        },
        value);
}

// One line per definition, then the lines of what it holds one step further in; a function's
// parameters and return value are on its own line.
class OutlineLines : public ISwitchOnType, private IDefinitionEdges
{
public:
    OutlineLines(std::ostream& out, const DefinitionFileLineCollection& locations, LayoutTarget target,
                 bool symbols)
        : mOut(out), mLocations(locations), mTarget(target), mSymbols(symbols)
    {
    }

    // The type switch passes no further argument, so the indent travels in mIndent, where the
    // callbacks and Line read it. An indent of -1 marks the root.
    void Write(const IDefinition& definition, int indent)
    {
        mIndent = indent;
        definition.SwitchOnType(*this);
    }

    void OnNamespace(const INamespace& definition) override
    {
        // The root is entered with -1 and gets no line. Line must not be reached with a negative
        // indent either, because it converts the indent to an unsigned length.
        if (mIndent >= 0)
        {
            Line(definition, "");
        }
        Children(definition);
    }
    void OnClass(const IClassStructBase& definition) override
    {
        // The pack text is made here because it needs the cast to the concrete interface; Record
        // sees only the shared base and takes the text ready-made.
        Record(definition,
               Joined({" pack ", std::to_string(dynamic_cast<const IClass&>(definition).Pack())}));
    }
    void OnStruct(const IClassStructBase& definition) override
    {
        Record(definition,
               Joined({" pack ", std::to_string(dynamic_cast<const IStruct&>(definition).Pack())}));
    }
    void OnInterface(const IInterface& definition) override { Record(definition, ""); }
    void OnUnion(const IUnion& definition) override
    {
        // A union shows neither bases nor a virtual function table, so it bypasses Record and
        // joins its layout and line here.
        Line(definition, Layout(definition, Joined({" pack ", std::to_string(definition.Pack())})));
        Children(definition);
    }
    void OnEnum(const IEnum& definition) override
    {
        Line(definition, "");
        Children(definition);
    }
    void OnEnumValue(const IEnumValue& definition) override
    {
        Line(definition, Joined({" = ", std::to_string(definition.IntValue())}));
    }
    void OnFunction(const IFunction& function) override
    {
        std::string facts =
            Joined({" ", ReturnText(function, 0), " ", ConventionKeyword(function.CallingConvention()), " ",
                    function.NameUtf8(), ParameterList(function, 0)});
        if (function.IsConst())
        {
            facts += " const";
        }
        if (function.IsVirtual())
        {
            // Pure is shown only together with virtual; on a function that is not virtual it is
            // not looked at.
            facts += function.IsPure() ? " pure virtual" : " virtual";
        }
        if (!function.HasPrototype())
        {
            facts += " noprototype";
        }
        if (function.IsNoReturn())
        {
            facts += " noreturn";
        }
        if (!function.Overloads().empty())
        {
            facts += Joined({" +", std::to_string(function.Overloads().size()), " overloads"});
        }
        // mSlots belongs to the record whose members are being written, so a function outside a
        // record, or one without a slot in that table, gets no slot text.
        if (const auto slot = mSlots.find(function.Identity()); slot != mSlots.end())
        {
            facts += Joined({" slot ", std::to_string(slot->second)});
        }
        // The overloads have no lines of their own.
        for (const std::shared_ptr<const IFunction>& overload : function.Overloads())
        {
            if (const auto slot = mSlots.find(overload->Identity()); slot != mSlots.end())
            {
                facts += Joined({" overload slot ", std::to_string(slot->second)});
            }
        }
        Line(function, facts);
    }
    void OnVariable(const IVariable& variable) override { Line(variable, VariableFacts(variable)); }
    void OnTypedef(const ITypedef& definition) override
    {
        Line(definition, Joined({" = ", VariableTypeText(definition, 0)}));
    }
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        Line(parameter, VariableFacts(parameter));
    }
    void OnStandardType(const IStandardType& type) override { Line(type, ""); }

private:
    std::string VariableFacts(const IVariable& variable)
    {
        std::string facts = Joined({" : ", VariableTypeText(variable, 0)});
        if (variable.Bitfield())
        {
            facts += Joined({" : ", std::to_string(*variable.Bitfield())});
        }
        const std::string value = ValueText(variable.Value());
        // The evaluated value comes first and the written text only stands in when there is none.
        // A field int with 3 bits and no value ends up as " : int : 3".
        if (!value.empty())
        {
            facts += Joined({" = ", value});
        }
        else if (!variable.ValueString().empty())
        {
            facts += Joined({" = ", ToUtf8(variable.ValueString())});
        }
        if (const std::optional<Guid> guid = variable.GuidValue())
        {
            facts += Joined({" guid ", guid->ToString()});
        }
        return facts;
    }
    // Returns the pack text followed by the layout, such as " pack 8 size 12 align 4". If the
    // layout could not be worked out, the reason takes the place of the numbers, and size and
    // alignment are not shown.
    std::string Layout(const IDefinition& record, const std::string& pack)
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(record, mTarget);
        if (layout.unknown)
        {
            return Joined({pack, " size unknown (", DescribeUnknownLayout(*layout.unknown), ")"});
        }
        return Joined(
            {pack, " size ", std::to_string(layout.size), " align ", std::to_string(layout.alignment)});
    }
    void Record(const IClassStructBase& definition, const std::string& pack)
    {
        std::string facts;
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            // Empty facts mark the first base, so the bases must be added before anything else:
            // two bases A and B give " : A, B".
            facts += (facts.empty() ? " : " : ", ") + base->Type()->NameUtf8();
        }
        // A forward declaration or a template gets no size, and in the same way the table below is
        // not called unknown for them.
        if (definition.IsForwardDeclaration())
        {
            facts += " (forward)";
        }
        else if (!definition.IsTemplated())
        {
            facts += Layout(definition, pack);
        }
        if (const std::optional<Guid> uuid = definition.Uuid())
        {
            facts += Joined({" uuid ", uuid->ToString()});
        }
        // The slots of its virtual function table, which its methods' lines show.
        std::unordered_map<std::uintptr_t, std::int32_t> slots;
        if (!definition.IsVirtualTableKnown())
        {
            facts += definition.IsForwardDeclaration() || definition.IsTemplated() ? "" : " vtable unknown";
        }
        else if (const std::vector<VirtualSlot> table = definition.VirtualSlots(); !table.empty())
        {
            // Reached only for a table that is known and not empty; a record known to have no
            // virtual methods shows nothing.
            facts += Joined({" vtable ", std::to_string(table.size()), " slots"});
            if (const std::shared_ptr<const IStruct> record = definition.VirtualTableRecord())
            {
                facts += Joined({" in ", record->NameUtf8()});
            }
            for (const VirtualSlot& slot : table)
            {
                // The slot is filed under the method's identity, by which OnFunction looks it up.
                // If a method fills more than one slot, emplace keeps the first.
                slots.emplace(slot.method->Identity(), slot.slot);
            }
        }
        Line(definition, facts);
        // Puts this record's slots in place for its children while the local map holds those of
        // the enclosing record; the second swap brings them back. Without it, methods listed after
        // a nested record would be looked up in the wrong table.
        std::swap(slots, mSlots);
        Children(definition);
        std::swap(slots, mSlots);
    }
    // The lines of what `definition` holds, one step further in.
    void Children(const IDefinition& definition)
    {
        const int indent = mIndent;
        // Calls OnHeld for what the definition contains and OnReferred for what it merely names.
        // OnHeld goes back through Write, which is how the outline descends through the tree.
        VisitEdges(definition, *this);
        mIndent = indent;
    }
    // A negative indent occurs only while the root's direct members are visited, so the test on
    // symbols leaves constants inside namespaces and records alone.
    void OnHeld(const IDefinition& held) override
    {
        // A constant of the root that no header declares is a -D or --msvc symbol.
        if (!mSymbols && mIndent < 0 && held.Kind() == DefinitionKind::Variable && held.FilePath().empty())
        {
            return;
        }
        // Write overwrites mIndent and deeper levels change it again, so it is put back for the
        // next sibling to start from the same depth.
        const int indent = mIndent;
        Write(held, indent + 1);
        mIndent = indent;
    }
    // Bases and types are named on the line, not walked.
    void OnReferred(const IDefinition&) override {}
    // Writes two spaces per step, kind and name, then the place if there is one, then the facts.
    // The facts bring their own leading space or punctuation, so nothing is put between.
    void Line(const IDefinition& definition, const std::string& facts)
    {
        mOut << std::string(static_cast<std::size_t>(mIndent) * 2, ' ') << KindName(definition.Kind()) << ' '
             << (definition.Name().empty() ? std::string("<unnamed>") : definition.NameUtf8());
        const std::u16string& file = mLocations.GetDefinitionFilePath(definition);
        if (!file.empty())
        {
            // Keeps what follows the last separator, so "C:\inc\a.h" becomes "a.h"; a path without
            // any separator is shown whole.
            const std::size_t slash = file.find_last_of(u"\\/:");
            mOut << "  (" << ToUtf8(slash == std::u16string::npos ? file : file.substr(slash + 1)) << ':'
                 << mLocations.GetDefinitionLineNumber(definition) << ')';
        }
        mOut << facts << '\n';
    }

    std::ostream& mOut;
    const DefinitionFileLineCollection& mLocations;
    LayoutTarget mTarget;
    bool mSymbols;
    int mIndent = 0;
    // The slots of the record whose members are being written, by method identity.
    std::unordered_map<std::uintptr_t, std::int32_t> mSlots;
};

// `::Outer::Name`: the names of the definition and of its parents, from the root down.
std::string RootedName(const IDefinition& definition)
{
    std::string name;
    // Climbs from the definition and puts each name in front of the text so far: "::Name", then
    // "::Outer::Name". The loop stops at the root, which has no parent, so the root's own name is
    // left out and the root itself gives empty text.
    for (std::shared_ptr<const IDefinition> at = definition.Handle();
         at != nullptr && at->Parent() != nullptr; at = at->Parent())
    {
        name = Joined({"::", at->NameUtf8(), name});
    }
    return name;
}

// The decoded value of a string macro as a C literal: quotes, backslashes and control characters
// escaped, so that an embedded line end cannot break the outline's one line per macro.
std::string Quoted(const std::u16string& value)
{
    std::u16string escaped = u"\"";
    for (const char16_t unit : value)
    {
        if (unit == u'"' || unit == u'\\')
        {
            escaped += {u'\\', unit};
        }
        else if (unit < 0x20 || unit == 0x7F)
        {
            constexpr std::u16string_view digits = u"0123456789abcdef";
            // Units here are at most 0x7F, so two hex digits are enough: a line feed, 0x0A, has
            // the halves 0 and 10 and becomes \x0a.
            escaped += {u'\\', u'x', digits[unit >> 4], digits[unit & 15]};
        }
        else
        {
            escaped += unit;
        }
    }
    return ToUtf8(escaped + u'"');
}

// What a macro is, after its name: ` = 42 (unsigned long)`, ` -> ::CreateFileW`, `(a, b)` or
// `: not a value (reason)`.
std::string MacroFacts(const IMacro& macro)
{
    // Each kind returns its own text except NotAValue, which leaves the switch for the reason at
    // the end.
    switch (macro.Kind())
    {
    case MacroKind::Integer:
    case MacroKind::Character:
    {
        // The visitor takes the number in the type it is held in, so std::to_string keeps its
        // signedness. A macro without a number falls back to a value-initialized MacroInteger.
        const std::string value = std::visit([](auto number) { return std::to_string(number); },
                                             macro.IntegerValue().value_or(MacroInteger{}));
        return Joined({" = ", value, " (", ToUtf8(macro.ConstantType()), ")"});
    }
    case MacroKind::Floating:
    {
        std::ostringstream value;
        // 9 and 17 significant digits are what a float and a double need to be read back to the
        // same value. The price is that a double 0.1 shows as 0.10000000000000001.
        value << std::setprecision(macro.ConstantType() == u"float" ? 9 : 17)
              << macro.FloatingValue().value_or(0.0);
        return Joined({" = ", value.str(), " (", ToUtf8(macro.ConstantType()), ")"});
    }
    case MacroKind::String:
    case MacroKind::WideString:
        return Joined({" = ", macro.Kind() == MacroKind::WideString ? "L" : "", Quoted(macro.StringValue())});
    case MacroKind::Alias:
    {
        const std::shared_ptr<const IDefinition> target = macro.AliasTarget();
        return Joined({" -> ", target == nullptr ? std::string("?") : RootedName(*target)});
    }
    case MacroKind::FunctionLike:
    {
        std::string list = "(";
        for (const std::u16string& parameter : macro.Parameters())
        {
            // The list starts with the bracket, so a size above 1 means that a parameter is
            // already there and a comma is due. No parameters give "()".
            list += Joined({list.size() > 1 ? ", " : "", ToUtf8(parameter)});
        }
        return list + ")";
    }
    case MacroKind::NotAValue:
        break;
    }
    return Joined({": not a value (", ToUtf8(macro.NotAValueReason()), ")"});
}

// One line per macro at the end of the headers, after the definitions; the -D and --msvc symbols,
// which no header defines, only with `symbols`.
void WriteMacros(std::ostream& out, const IRootNamespace& root, bool symbols)
{
    for (const std::shared_ptr<const IMacro>& macro : root.Macros())
    {
        const std::u16string& file = macro->FilePath();
        if (file.empty() && !symbols)
        {
            continue;
        }
        // The facts come before the place here, the other way round from the lines of the
        // definitions.
        out << "#define " << ToUtf8(macro->Name()) << MacroFacts(*macro);
        if (!file.empty())
        {
            const std::size_t slash = file.find_last_of(u"\\/:");
            out << "  (" << ToUtf8(slash == std::u16string::npos ? file : file.substr(slash + 1)) << ':'
                << macro->LineNumber() << ')';
        }
        out << '\n';
    }
}

} // namespace

void WriteOutline(std::ostream& out, const IRootNamespace& root,
                  const DefinitionFileLineCollection& locations, LayoutTarget target, bool symbols)
{
    OutlineLines lines(out, locations, target, symbols);
    // The root itself has no line; its members start at the left margin.
    lines.Write(root, -1);
    // The walk over the definitions writes no macros, so they need this pass of their own, with
    // the same symbols flag so that both parts leave out the same sort of entry.
    WriteMacros(out, root, symbols);
}

} // namespace VantrelCli
