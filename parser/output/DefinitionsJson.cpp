// The JSON document of a tree, written over the numbered walk: one type switch and one line-map
// lookup per definition, every record laid out once (before the definitions are written, on several
// threads), the definitions written in stretches on several threads and joined in order, and the
// text appended by a writer that knows the document's shape (JsonText).
#include "vantrel/parser/DefinitionsJson.h"

#include "parser/output/DocumentFacts.h"
#include "parser/output/JsonText.h"
#include "parser/output/NumberedWalk.h"
#include "parser/output/Stretches.h"
#include "vantrel/parser/Macros.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace Vantrel::Parser
{

namespace
{

// The text goes to the stream in blocks of this size.
constexpr std::size_t BlockSize = std::size_t(1) << 16;
// The definitions written as one stretch on several threads: some hundred kilobytes of text.
constexpr std::size_t StretchSize = 1024;
// Fewer definitions than this per thread are not worth the thread.
constexpr std::size_t SmallestShare = 4096;
// More threads than this gain nothing on the largest header sets: the walk before the writing
// takes as long as a quarter of the writing.
constexpr unsigned MostThreads = 4;
// The pack that the sizer assumes where nothing records one.
constexpr std::int32_t DefaultPack = 8;

const char* AccessName(AccessTypes access)
{
    switch (access)
    {
    case AccessTypes::Protected:
        return "protected";
    case AccessTypes::Private:
        return "private";
    default:
        return "public";
    }
}

const char* DirectionName(ParameterDirection direction)
{
    switch (direction)
    {
    case ParameterDirection::Out:
        return "out";
    case ParameterDirection::InOut:
        return "inOut";
    case ParameterDirection::Return:
        return "return";
    default:
        return "in";
    }
}

// A function parameter's direction, told without a handle.
class DirectionSwitch : public SwitchOnTypeBase
{
public:
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        direction = parameter.Direction();
    }

    std::optional<ParameterDirection> direction;
};

// What a function holds, as the walk numbered it: its return value when it has one, its parameters,
// then its overloads (functions).
struct FunctionEdges
{
    FunctionEdges(const NumberedWalk& walk, std::size_t id)
    {
        std::span<const std::uint32_t> held = walk.HeldOf(id);
        if (!held.empty())
        {
            DirectionSwitch first;
            walk.At(held[0]).SwitchOnType(first);
            if (first.direction == ParameterDirection::Return)
            {
                returned = held[0];
                held = held.subspan(1);
            }
        }
        std::size_t count = 0;
        while (count < held.size() && walk.KindOf(held[count]) == DefinitionKind::FunctionParameter)
        {
            ++count;
        }
        parameters = held.first(count);
        overloads = held.subspan(count);
    }

    std::optional<std::uint32_t> returned;
    std::span<const std::uint32_t> parameters;
    std::span<const std::uint32_t> overloads;
};

// Writes the keys of one definition that follow those every definition has.
class DefinitionKeys : public ISwitchOnType
{
public:
    DefinitionKeys(JsonText& json, const NumberedWalk& walk, const DocumentFacts& facts, LayoutTarget target)
        : mJson(json), mWalk(walk), mFacts(facts), mTarget(target)
    {
    }

    // Writes the keys of definition `id`.
    void Write(std::size_t id)
    {
        mId = id;
        mWalk.At(id).SwitchOnType(*this);
    }

    void OnClass(const IClassStructBase& definition) override
    {
        Record(definition);
        Pack(dynamic_cast<const IClass&>(definition).Pack());
        Layout();
    }
    void OnStruct(const IClassStructBase& definition) override
    {
        Record(definition);
        Pack(dynamic_cast<const IStruct&>(definition).Pack());
        Layout();
    }
    void OnInterface(const IInterface& definition) override
    {
        Record(definition);
        Layout();
    }
    void OnUnion(const IUnion& definition) override
    {
        Members();
        Flag(",\"templated\":", definition.IsTemplated());
        Flag(",\"forwardDeclaration\":", definition.IsForwardDeclaration());
        mJson.Raw(",\"declaredAlign\":");
        mJson.OptionalInt(definition.DeclaredAlignment());
        Pack(definition.Pack());
        Layout();
    }
    void OnNamespace(const INamespace&) override { Members(); }
    void OnEnum(const IEnum&) override
    {
        mJson.Raw(",\"values\":");
        Ids(mWalk.HeldOf(mId));
        mJson.Raw(",\"baseType\":");
        if (const std::span<const std::uint32_t> base = mWalk.ReferredOf(mId); !base.empty())
        {
            mJson.Int(base[0]);
        }
        else
        {
            mJson.Null();
        }
    }
    void OnEnumValue(const IEnumValue& definition) override
    {
        mJson.Raw(",\"value\":");
        mJson.String(ToUtf8(definition.Value()));
        mJson.Raw(",\"intValue\":");
        mJson.Int(definition.IntValue());
    }
    void OnFunction(const IFunction& function) override
    {
        mJson.Raw(",\"callingConvention\":");
        mJson.String(EnumeratorName(function.CallingConvention()));
        const FunctionEdges edges(mWalk, mId);
        mJson.Raw(",\"returnType\":");
        if (edges.returned)
        {
            mJson.Int(*edges.returned);
        }
        else
        {
            mJson.Null();
        }
        mJson.Raw(",\"parameters\":");
        Ids(edges.parameters);
        Flag(",\"const\":", function.IsConst());
        Flag(",\"virtual\":", function.IsVirtual());
        Flag(",\"pure\":", function.IsPure());
        Flag(",\"inline\":", function.IsInline());
        Flag(",\"constructor\":", function.IsConstructor());
        Flag(",\"destructor\":", function.IsDestructor());
        Flag(",\"templated\":", function.IsTemplated());
        Flag(",\"variadic\":", function.IsVariadic());
        Flag(",\"prototype\":", function.HasPrototype());
        Flag(",\"noreturn\":", function.IsNoReturn());
        mJson.Raw(",\"overloads\":");
        Ids(edges.overloads);
    }
    void OnVariable(const IVariable& variable) override
    {
        Variable(variable);
        Flag(",\"static\":", variable.IsStatic());
        const MemberPlace& place = mFacts.PlaceOf(mId);
        if (place.known && place.unknown)
        {
            mJson.Raw(",\"offset\":null");
        }
        else if (place.known)
        {
            mJson.Raw(",\"offset\":");
            mJson.Int(place.offset);
            if (place.bitWidth)
            {
                mJson.Raw(",\"bitOffset\":");
                mJson.Int(*place.bitOffset);
                mJson.Raw(",\"bitWidth\":");
                mJson.Int(*place.bitWidth);
            }
        }
    }
    void OnTypedef(const ITypedef& definition) override
    {
        const IDefinition& type = Variable(definition);
        Flag(",\"noPointerVoidType\":", definition.IsNoPointerVoidType());
        TypedefSizeAndAlignment(definition, type);
    }
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        Variable(parameter);
        mJson.Raw(",\"direction\":");
        mJson.String(DirectionName(parameter.Direction()));
        Annotations(parameter);
    }
    void OnStandardType(const IStandardType& type) override
    {
        mJson.Raw(",\"type\":");
        mJson.String(EnumeratorName(type.Type()));
        Flag(",\"unsigned\":", type.IsUnsigned());
        Flag(",\"long\":", type.IsLong());
        if (type.IsSigned())
        {
            Flag(",\"signed\":", true);
        }
        SizeAndAlignment(type);
    }

private:
    // The keys of a parameter's annotations, each only when it says something.
    void Annotations(const IFunctionParameter& parameter)
    {
        const std::span<const std::u16string_view> annotations = parameter.Annotations();
        if (!annotations.empty())
        {
            char separator = '[';
            mJson.Raw(",\"annotations\":");
            for (const std::u16string_view annotation : annotations)
            {
                mJson.Raw(separator);
                separator = ',';
                mJson.String(ToUtf8(annotation));
            }
            mJson.Raw(']');
        }
        if (const std::optional<bool> optional = parameter.IsOptional())
        {
            Flag(",\"optional\":", *optional);
        }
        if (!parameter.CountExpression().empty())
        {
            mJson.Raw(",\"count\":");
            mJson.String(ToUtf8(parameter.CountExpression()));
            Flag(",\"countInBytes\":", parameter.IsCountInBytes());
        }
    }
    void Flag(std::string_view key, bool value)
    {
        mJson.Raw(key);
        mJson.Bool(value);
    }
    // The indices of the marks that carry a qualifier (`carries`), only when one does.
    void MarkIndices(std::string_view key, const IVariable& variable,
                     bool (IVariable::*carries)(std::size_t) const)
    {
        char separator = '[';
        for (std::size_t index = 0; index < variable.PointersAndReferences().size(); ++index)
        {
            if ((variable.*carries)(index))
            {
                if (separator == '[')
                {
                    mJson.Raw(key);
                }
                mJson.Raw(separator);
                mJson.Int(static_cast<std::int64_t>(index));
                separator = ',';
            }
        }
        if (separator == ',')
        {
            mJson.Raw(']');
        }
    }
    void Pack(std::int32_t pack)
    {
        mJson.Raw(",\"pack\":");
        mJson.Int(pack);
    }
    void SizeAndAlignment(const IDefinition& definition)
    {
        const std::optional<std::int32_t> size = DefinitionTypeSizer::GetKnownSize(definition, mTarget);
        if (!size)
        {
            UnknownLayout(DefinitionTypeSizer::GetUnknownLayout(definition, mTarget));
            return;
        }
        mJson.Raw(",\"size\":");
        mJson.Int(*size);
        mJson.Raw(",\"align\":");
        mJson.Int(StructByteAligner::GetAlignment(definition, mTarget));
    }
    // No size and alignment, and why.
    void UnknownLayout(std::optional<Vantrel::Parser::UnknownLayout> reason)
    {
        mJson.Raw(",\"size\":null,\"align\":null,\"layoutUnknown\":");
        mJson.String(reason ? DescribeUnknownLayout(*reason) : "");
    }
    // A typedef that names a class, struct or union as it is (no pointer, array or alignment of
    // its own) has the record's size, and the record's alignment unless its pack lowers that: the
    // sizer would lay the record out again. Any other typedef is sized by the sizer.
    void TypedefSizeAndAlignment(const ITypedef& definition, const IDefinition& type)
    {
        const RecordLayout* layout = PlainRecordLayout(definition, type);
        if (layout == nullptr)
        {
            SizeAndAlignment(definition);
            return;
        }
        if (layout->unknown)
        {
            UnknownLayout(layout->unknown);
            return;
        }
        mJson.Raw(",\"size\":");
        mJson.Int(layout->size);
        mJson.Raw(",\"align\":");
        // The sizer caps the alignment by the pack of the record the typedef names; below that cap
        // what __declspec(align(N)) demands inside the record counts, which a layout does not show.
        const std::int32_t pack = DefinitionPackingHelper::GetPackingSize(&definition, DefaultPack);
        mJson.Int(pack <= 0 || pack >= layout->alignment
                      ? layout->alignment
                      : StructByteAligner::GetAlignment(definition, mTarget));
    }
    // The layout of the record `record` that `definition` names as it is; null for any other
    // typedef.
    const RecordLayout* PlainRecordLayout(const ITypedef& definition, const IDefinition& record) const
    {
        if (!definition.PointersAndReferences().empty() || definition.IsPointerToArray() ||
            definition.ArrayDimensions() || definition.DeclaredAlignment())
        {
            return nullptr;
        }
        const DefinitionKind kind = record.Kind();
        if (kind != DefinitionKind::Class && kind != DefinitionKind::Struct && kind != DefinitionKind::Union)
        {
            return nullptr;
        }
        const std::int64_t recordId = mWalk.IdOf(record);
        // The numbered object of that identity is the one laid out; the layout is its members'.
        if (recordId < 0 || mFacts.ScopeOf(static_cast<std::size_t>(recordId)) != RecordMembers(record).get())
        {
            return nullptr;
        }
        return mFacts.LayoutOf(static_cast<std::size_t>(recordId));
    }
    // Size and alignment of a record, laid out before the definitions were written.
    void Layout()
    {
        const RecordLayout& layout = *mFacts.LayoutOf(mId);
        if (layout.unknown)
        {
            UnknownLayout(layout.unknown);
            return;
        }
        mJson.Raw(",\"size\":");
        mJson.Int(layout.size);
        mJson.Raw(",\"align\":");
        mJson.Int(layout.alignment);
    }
    void Ids(std::span<const std::uint32_t> ids)
    {
        mJson.Raw('[');
        for (std::size_t index = 0; index < ids.size(); ++index)
        {
            if (index > 0)
            {
                mJson.Raw(',');
            }
            mJson.Int(ids[index]);
        }
        mJson.Raw(']');
    }
    // The members of the definition being written, a namespace or a record: what it holds.
    void Members()
    {
        mJson.Raw(",\"members\":");
        Ids(mWalk.HeldOf(mId));
    }
    void Record(const IClassStructBase& definition)
    {
        Members();
        mJson.Raw(",\"bases\":[");
        bool first = true;
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            mJson.Raw(first ? std::string_view("{\"id\":") : std::string_view(",{\"id\":"));
            first = false;
            mJson.Int(mWalk.IdOf(*base->Type()));
            mJson.Raw(",\"access\":");
            mJson.String(AccessName(base->Access()));
            mJson.Raw('}');
        }
        mJson.Raw(']');
        Flag(",\"templated\":", definition.IsTemplated());
        Flag(",\"forwardDeclaration\":", definition.IsForwardDeclaration());
        mJson.Raw(",\"declaredAlign\":");
        mJson.OptionalInt(definition.DeclaredAlignment());
        OptionalGuid(",\"uuid\":", definition.Uuid());
        VirtualTable(definition);
    }
    // The virtual function table, null when it cannot be known, and the C struct that holds it.
    void VirtualTable(const IClassStructBase& definition)
    {
        mJson.Raw(",\"vtable\":");
        if (!definition.IsVirtualTableKnown())
        {
            mJson.Null();
        }
        else
        {
            mJson.Raw('[');
            for (const VirtualSlot& slot : definition.VirtualSlots())
            {
                mJson.Raw(slot.slot == 0 ? std::string_view("{\"slot\":") : std::string_view(",{\"slot\":"));
                mJson.Int(slot.slot);
                mJson.Raw(",\"name\":");
                mJson.String(slot.NameUtf8());
                mJson.Raw(",\"method\":");
                mJson.Int(mWalk.IdOf(*slot.method));
                mJson.Raw(",\"member\":");
                OptionalId(slot.member.get());
                mJson.Raw('}');
            }
            mJson.Raw(']');
        }
        mJson.Raw(",\"vtableRecord\":");
        OptionalId(definition.VirtualTableRecord().get());
    }
    void OptionalId(const IDefinition* definition)
    {
        if (definition == nullptr)
        {
            mJson.Null();
        }
        else
        {
            mJson.Int(mWalk.IdOf(*definition));
        }
    }
    // `key` and the canonical text of `guid`, only when there is one.
    void OptionalGuid(std::string_view key, const std::optional<Guid>& guid)
    {
        if (guid)
        {
            mJson.Raw(key);
            mJson.String(guid->ToString());
        }
    }
    // Writes the keys of every variable; gives the definition of its type.
    const IDefinition& Variable(const IVariable& variable)
    {
        // What a variable refers to is its type's definition, and only that.
        const IDefinition& typeDefinition = mWalk.ReferredObjectOf(mId, 0);
        mJson.Raw(",\"type\":{\"definition\":");
        mJson.Int(mWalk.ReferredOf(mId)[0]);
        Flag(",\"const\":", mFacts.IsTypeConst(mId));
        if (mFacts.IsTypeVolatile(mId))
        {
            Flag(",\"volatile\":", true);
        }
        mJson.Raw('}');
        Flag(",\"const\":", variable.IsConst());
        mJson.Raw(",\"pointersAndReferences\":");
        // Only '*' and '&': the code units are the characters.
        const std::u16string& pointers = variable.PointersAndReferences();
        mPointers.assign(pointers.begin(), pointers.end());
        mJson.String(mPointers);
        MarkIndices(",\"constMarks\":", variable, &IVariable::IsMarkConst);
        MarkIndices(",\"volatileMarks\":", variable, &IVariable::IsMarkVolatile);
        mJson.Raw(",\"pointerWidth\":");
        mJson.OptionalInt(variable.PointerWidth());
        Flag(",\"pointerToArray\":", variable.IsPointerToArray());
        mJson.Raw(",\"arrayDimensions\":");
        if (const std::optional<std::span<const std::int32_t>> dimensions = variable.ArrayDimensions())
        {
            mJson.Raw('[');
            for (std::size_t index = 0; index < dimensions->size(); ++index)
            {
                if (index > 0)
                {
                    mJson.Raw(',');
                }
                mJson.Int((*dimensions)[index]);
            }
            mJson.Raw(']');
        }
        else
        {
            mJson.Null();
        }
        mJson.Raw(",\"bitfield\":");
        mJson.OptionalInt(variable.Bitfield());
        mJson.Raw(",\"declaredAlign\":");
        mJson.OptionalInt(variable.DeclaredAlignment());
        mJson.Raw(",\"valueString\":");
        const std::u16string& valueString = variable.ValueString();
        if (valueString.empty())
        {
            mJson.Raw("\"\"");
        }
        else
        {
            mJson.String(ToUtf8(valueString));
        }
        mJson.Raw(",\"value\":");
        std::visit(
            [this](const auto& value)
            {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::monostate>)
                {
                    mJson.Null();
                }
                else if constexpr (std::is_same_v<Value, bool>)
                {
                    mJson.Bool(value);
                }
                else if constexpr (std::is_same_v<Value, std::int32_t> || std::is_same_v<Value, std::int64_t>)
                {
                    mJson.Int(value);
                }
                else if constexpr (std::is_same_v<Value, std::uint64_t>)
                {
                    mJson.Uint(value);
                }
                else if (std::isfinite(value))
                {
                    mJson.Double(static_cast<double>(value));
                }
                else
                {
                    // JSON has no infinity or NaN; valueString keeps what was written.
                    mJson.Null();
                }
            },
            variable.Value());
        mJson.Raw(",\"constantType\":");
        if (const std::u16string& constantType = variable.ConstantType(); constantType.empty())
        {
            mJson.Null();
        }
        else
        {
            mJson.String(ToUtf8(constantType));
        }
        OptionalGuid(",\"guid\":", variable.GuidValue());
        return typeDefinition;
    }

    JsonText& mJson;
    const NumberedWalk& mWalk;
    const DocumentFacts& mFacts;
    LayoutTarget mTarget;
    // The definition being written.
    std::size_t mId = 0;
    std::string mPointers;
};

// The host path of each header as a JSON string, resolved and quoted once: the line map hands out
// one text per header, and the texts are also compared by value in case two of them name one header.
class HostPaths
{
public:
    const std::string& Of(const std::u16string& libraryPath)
    {
        auto byText = mByText.find(&libraryPath);
        if (byText == mByText.end())
        {
            auto byValue = mByValue.find(libraryPath);
            if (byValue == mByValue.end())
            {
                byValue = mByValue.emplace(libraryPath, JsonText::Quoted(ResolveHostPath(libraryPath))).first;
            }
            byText = mByText.emplace(&libraryPath, &byValue->second).first;
        }
        return *byText->second;
    }

private:
    std::unordered_map<const std::u16string*, const std::string*> mByText;
    std::unordered_map<std::u16string, std::string> mByValue;
};

bool IsClassStructOrInterface(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct ||
           kind == DefinitionKind::Interface;
}

// Writes the objects of a stretch of the numbered definitions. A writer keeps its own state, and
// each thread its own host paths, so writers on several threads share only what they read.
class DefinitionWriter
{
public:
    DefinitionWriter(JsonText& json, const NumberedWalk& walk, const DocumentFacts& facts,
                     const DefinitionsJsonOptions& options, HostPaths& hostPaths)
        : mJson(json), mWalk(walk), mFacts(facts), mLocations(options.locations),
          mKeys(json, walk, facts, options.target), mHostPaths(hostPaths)
    {
    }

    // Writes definitions [begin, end), each after a comma but the first of the list.
    void Write(std::size_t begin, std::size_t end)
    {
        for (std::size_t id = begin; id < end; ++id)
        {
            WriteOne(id);
        }
    }

private:
    void WriteOne(std::size_t id)
    {
        const IDefinition& definition = mWalk.At(id);
        const std::int64_t parentId = mWalk.ParentIdOf(id);
        const std::string& name = definition.NameUtf8();
        mFacts.ComposeFullName(id, parentId, name, mFullName);
        mJson.Raw(id == 0 ? std::string_view("{\"id\":") : std::string_view(",{\"id\":"));
        mJson.Int(static_cast<std::int64_t>(id));
        mJson.Raw(",\"kind\":\"");
        mJson.Raw(KindName(mWalk.KindOf(id)));
        mJson.Raw("\",\"name\":");
        mJson.String(name);
        mJson.Raw(",\"fullName\":");
        mJson.String(mFullName);
        if (definition.IsNameGenerated())
        {
            mJson.Raw(",\"nameGenerated\":true");
        }
        mJson.Raw(",\"parent\":");
        mJson.OptionalInt(parentId >= 0 ? std::optional<std::int64_t>(parentId) : std::nullopt);
        const DefinitionLocation location = mLocations == nullptr
                                                ? DefinitionLocation{mNoFile, 0}
                                                : mLocations->GetDefinitionLocation(definition);
        if (location.filePath.empty())
        {
            mJson.Raw(",\"file\":null,\"line\":null");
        }
        else
        {
            mJson.Raw(",\"file\":");
            mJson.Raw(mHostPaths.Of(location.filePath));
            mJson.Raw(",\"line\":");
            mJson.Int(location.lineNumber);
        }
        if (parentId >= 0 && IsClassStructOrInterface(mWalk.KindOf(static_cast<std::size_t>(parentId))))
        {
            mJson.Raw(",\"access\":\"");
            mJson.Raw(AccessName(mFacts.ScopeOf(static_cast<std::size_t>(parentId))
                                     ->GetMemberDefinitionAccessType(definition)));
            mJson.Raw('"');
        }
        mKeys.Write(id);
        mJson.Raw('}');
    }

    JsonText& mJson;
    const NumberedWalk& mWalk;
    const DocumentFacts& mFacts;
    const DefinitionFileLineCollection* mLocations;
    DefinitionKeys mKeys;
    HostPaths& mHostPaths;
    std::string mFullName;
    const std::u16string mNoFile;
};

// `text` in UTF-8 in `buffer`, converted unit by unit when it is ASCII, as macro texts nearly
// always are.
std::string_view Utf8In(std::u16string_view text, std::string& buffer)
{
    buffer.resize(text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        if (text[index] >= 0x80)
        {
            buffer = ToUtf8(text);
            break;
        }
        buffer[index] = static_cast<char>(text[index]);
    }
    return buffer;
}

// A reference to a definition of the document: its id; null for one the document does not hold.
void Reference(JsonText& json, const NumberedWalk& walk, const std::shared_ptr<const IDefinition>& definition)
{
    const std::int64_t id = definition == nullptr ? -1 : walk.IdOf(*definition);
    json.OptionalInt(id >= 0 ? std::optional<std::int64_t>(id) : std::nullopt);
}

// The keys of one macro that say what it is as a value.
void MacroValueKeys(JsonText& json, const NumberedWalk& walk, const IMacro& macro, std::string& buffer)
{
    switch (macro.Kind())
    {
    case MacroKind::Integer:
    case MacroKind::Character:
        json.Raw(",\"value\":");
        if (const std::optional<MacroInteger> value = macro.IntegerValue())
        {
            std::visit(
                [&json](auto number)
                {
                    if constexpr (std::is_signed_v<decltype(number)>)
                    {
                        json.Int(number);
                    }
                    else
                    {
                        json.Uint(number);
                    }
                },
                *value);
        }
        else
        {
            json.Null();
        }
        json.Raw(",\"constantType\":");
        json.String(Utf8In(macro.ConstantType(), buffer));
        break;
    case MacroKind::String:
    case MacroKind::WideString:
        json.Raw(",\"value\":");
        json.String(Utf8In(macro.StringValue(), buffer));
        break;
    case MacroKind::Floating:
        json.Raw(",\"value\":");
        if (const std::optional<double> value = macro.FloatingValue(); value && std::isfinite(*value))
        {
            json.Double(*value);
        }
        else
        {
            json.Null();
        }
        json.Raw(",\"constantType\":");
        json.String(Utf8In(macro.ConstantType(), buffer));
        break;
    case MacroKind::Alias:
        json.Raw(",\"target\":");
        Reference(json, walk, macro.AliasTarget());
        break;
    case MacroKind::NotAValue:
        json.Raw(",\"reason\":");
        json.String(Utf8In(macro.NotAValueReason(), buffer));
        break;
    case MacroKind::FunctionLike:
        break;
    }
}

// The macros at the end of the headers and the encoding pairs, after the definitions.
void WriteMacros(JsonText& json, const IRootNamespace& root, const NumberedWalk& walk)
{
    HostPaths hostPaths;
    std::string buffer;
    json.Raw(",\"macros\":[");
    bool first = true;
    for (const std::shared_ptr<const IMacro>& macro : root.Macros())
    {
        json.Raw(first ? "{\"name\":" : ",{\"name\":");
        first = false;
        json.String(Utf8In(macro->Name(), buffer));
        if (macro->FilePath().empty())
        {
            json.Raw(",\"file\":null,\"line\":null");
        }
        else
        {
            json.Raw(",\"file\":");
            json.Raw(hostPaths.Of(macro->FilePath()));
            json.Raw(",\"line\":");
            json.Int(macro->LineNumber());
        }
        if (macro->IsFunctionLike())
        {
            json.Raw(",\"parameters\":[");
            for (std::size_t index = 0; index < macro->Parameters().size(); ++index)
            {
                json.Raw(index == 0 ? "" : ",");
                json.String(Utf8In(macro->Parameters()[index], buffer));
            }
            json.Raw("],\"variadic\":");
            json.Bool(macro->IsVariadic());
        }
        json.Raw(",\"text\":");
        json.String(Utf8In(macro->ReplacementText(), buffer));
        json.Raw(",\"kind\":\"");
        json.Raw(EnumeratorName(macro->Kind()));
        json.Raw('"');
        MacroValueKeys(json, walk, *macro, buffer);
        json.Raw('}');
    }
    json.Raw("],\"encodingPairs\":[");
    first = true;
    for (const EncodingPair& pair : root.EncodingPairs())
    {
        json.Raw(first ? "{\"name\":" : ",{\"name\":");
        first = false;
        json.String(Utf8In(pair.name, buffer));
        json.Raw(",\"ansi\":");
        Reference(json, walk, pair.ansi);
        json.Raw(",\"wide\":");
        Reference(json, walk, pair.wide);
        json.Raw('}');
    }
    json.Raw(']');
}

} // namespace

void WriteDefinitionsJson(const IRootNamespace& root, std::ostream& stream,
                          const DefinitionsJsonOptions& options)
{
    const NumberedWalk walk(root);
    const std::size_t threads =
        std::min<std::size_t>(StretchCount(walk.Size(), options.jobs, SmallestShare), MostThreads);
    const DocumentFacts facts(walk, options.target, threads);

    JsonText json(stream, BlockSize);
    json.Raw("{\"format\":\"vantrel-definitions\",\"version\":3,\"target\":");
    json.Raw(options.target == LayoutTarget::Win64 ? std::string_view("\"x64\"")
                                                   : std::string_view("\"x86\""));
    json.Raw(",\"headers\":[");
    for (std::size_t index = 0; index < options.headers.size(); ++index)
    {
        if (index > 0)
        {
            json.Raw(',');
        }
        json.String(options.headers[index]);
    }
    json.Raw("],\"definitions\":[");
    std::vector<HostPaths> hostPaths(threads);
    if (threads == 1)
    {
        DefinitionWriter(json, walk, facts, options, hostPaths[0]).Write(0, walk.Size());
    }
    else
    {
        json.Flush();
        WriteStretchesInOrder(
            walk.Size(), StretchSize, threads,
            [&](std::size_t begin, std::size_t end, std::string& text, std::size_t thread)
            {
                JsonText stretch(text, BlockSize);
                DefinitionWriter(stretch, walk, facts, options, hostPaths[thread]).Write(begin, end);
                stretch.Flush();
            },
            [&](const std::string& text)
            { stream.write(text.data(), static_cast<std::streamsize>(text.size())); });
    }
    json.Raw(']');
    WriteMacros(json, root, walk);
    if (options.diagnostics != nullptr && !options.diagnostics->empty())
    {
        json.Raw(",\"diagnostics\":[");
        for (std::size_t index = 0; index < options.diagnostics->size(); ++index)
        {
            const Diagnostic& diagnostic = (*options.diagnostics)[index];
            json.Raw(index == 0 ? "{\"severity\":" : ",{\"severity\":");
            json.Raw(diagnostic.severity == DiagnosticSeverity::Error ? "\"error\"" : "\"warning\"");
            json.Raw(",\"file\":");
            if (diagnostic.header.empty())
            {
                json.Null();
            }
            else
            {
                json.String(ResolveHostPath(diagnostic.header));
            }
            json.Raw(",\"line\":");
            json.Int(diagnostic.line);
            json.Raw(",\"message\":");
            json.String(ToUtf8(diagnostic.message));
            json.Raw('}');
        }
        json.Raw(']');
    }
    json.Raw("}\n");
    json.Flush();
}

} // namespace Vantrel::Parser
