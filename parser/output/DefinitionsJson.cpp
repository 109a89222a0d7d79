// The JSON document of a tree, written in one pass over the numbered walk: one type switch per
// definition, every record laid out once, and the text appended by a writer that knows the
// document's shape (JsonText).
#include "vantrel/parser/DefinitionsJson.h"

#include "parser/output/JsonText.h"
#include "parser/output/NumberedWalk.h"
#include "vantrel/parser/Text.h"

#include <cmath>
#include <unordered_map>

namespace Vantrel::Parser
{

namespace
{

// The text goes to the stream in blocks of this size.
constexpr std::size_t BlockSize = std::size_t(1) << 16;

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

// Where a member variable lies in its record, kept by the member's number from its record's
// layout until the member is written.
struct MemberPlace
{
    bool known = false;
    std::int32_t offset = 0;
    std::optional<std::int32_t> bitOffset;
    std::optional<std::int32_t> bitWidth;
};

// Writes the keys of one definition that follow those every definition has.
class DefinitionKeys : public ISwitchOnType
{
public:
    DefinitionKeys(JsonText& json, const NumberedWalk& walk, LayoutTarget target)
        : mJson(json), mWalk(walk), mTarget(target), mPlaces(walk.Size()), mRecordScopes(walk.Size())
    {
    }

    // Writes the keys of definition `id`.
    void Write(std::size_t id)
    {
        mId = id;
        mWalk.At(id).SwitchOnType(*this);
    }
    // The members of definition `id` when it is a class, struct or interface written already.
    const IScope* RecordScopeOf(std::size_t id) const { return mRecordScopes[id]; }

    void OnClass(const IClassStructBase& definition) override
    {
        Record(definition);
        Pack(dynamic_cast<const IClass&>(definition).Pack());
        Layout(definition);
    }
    void OnStruct(const IClassStructBase& definition) override
    {
        Record(definition);
        Pack(dynamic_cast<const IStruct&>(definition).Pack());
        Layout(definition);
    }
    void OnInterface(const IInterface& definition) override
    {
        Record(definition);
        Layout(definition);
    }
    void OnUnion(const IUnion& definition) override
    {
        Members(*definition.Members());
        Flag(",\"templated\":", definition.IsTemplated());
        Flag(",\"forwardDeclaration\":", definition.IsForwardDeclaration());
        mJson.Raw(",\"declaredAlign\":");
        mJson.OptionalInt(definition.DeclaredAlignment());
        Pack(definition.Pack());
        Layout(definition);
    }
    void OnNamespace(const INamespace& definition) override { Members(*definition.Members()); }
    void OnEnum(const IEnum& definition) override
    {
        mJson.Raw(",\"values\":");
        Ids(definition.Members());
        mJson.Raw(",\"baseType\":");
        if (const std::shared_ptr<const IDefinition> base = definition.BaseType())
        {
            mJson.Int(mWalk.IdOf(*base));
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
        mJson.Raw(",\"returnType\":");
        if (const std::shared_ptr<const IFunctionParameter> returned = function.ReturnType())
        {
            mJson.Int(mWalk.IdOf(*returned));
        }
        else
        {
            mJson.Null();
        }
        mJson.Raw(",\"parameters\":");
        Ids(function.Parameters());
        Flag(",\"const\":", function.IsConst());
        Flag(",\"virtual\":", function.IsVirtual());
        Flag(",\"pure\":", function.IsPure());
        Flag(",\"inline\":", function.IsInline());
        Flag(",\"constructor\":", function.IsConstructor());
        Flag(",\"destructor\":", function.IsDestructor());
        Flag(",\"templated\":", function.IsTemplated());
        Flag(",\"variadic\":", function.IsVariadic());
        mJson.Raw(",\"overloads\":");
        Ids(function.Overloads());
    }
    void OnVariable(const IVariable& variable) override
    {
        Variable(variable);
        Flag(",\"static\":", variable.IsStatic());
        MemberPlace& place = mPlaces[mId];
        if (place.known)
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
        Variable(definition);
        Flag(",\"noPointerVoidType\":", definition.IsNoPointerVoidType());
        SizeAndAlignment(definition);
    }
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        Variable(parameter);
        mJson.Raw(",\"direction\":");
        mJson.String(DirectionName(parameter.Direction()));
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
    void Flag(std::string_view key, bool value)
    {
        mJson.Raw(key);
        mJson.Bool(value);
    }
    // The indices of the marks that carry const, only when one does.
    void ConstMarks(const IVariable& variable)
    {
        char separator = '[';
        for (std::size_t index = 0; index < variable.PointersAndReferences().size(); ++index)
        {
            if (variable.IsMarkConst(index))
            {
                if (separator == '[')
                {
                    mJson.Raw(",\"constMarks\":");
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
        mJson.Raw(",\"size\":");
        mJson.Int(DefinitionTypeSizer::GetDefinitionSize(definition, mTarget));
        mJson.Raw(",\"align\":");
        mJson.Int(StructByteAligner::GetAlignment(definition, mTarget));
    }
    // Size and alignment of a record, and the places of its members for when they are written. A
    // member numbered before the record (or not at all) is never written after it; the first
    // record to place a member places it.
    void Layout(const IDefinition& record)
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(record, mTarget);
        mJson.Raw(",\"size\":");
        mJson.Int(layout.size);
        mJson.Raw(",\"align\":");
        mJson.Int(layout.alignment);
        for (const MemberLayout& member : layout.members)
        {
            const std::int64_t memberId = mWalk.IdOf(*member.member);
            if (memberId > static_cast<std::int64_t>(mId) &&
                !mPlaces[static_cast<std::size_t>(memberId)].known)
            {
                mPlaces[static_cast<std::size_t>(memberId)] = {true, member.offset, member.bitOffset,
                                                               member.bitWidth};
            }
        }
    }
    template <class T> void Ids(const DefinitionList<T>& list)
    {
        mJson.Raw('[');
        for (std::size_t index = 0; index < list.size(); ++index)
        {
            if (index > 0)
            {
                mJson.Raw(',');
            }
            mJson.Int(mWalk.IdOf(*list[index]));
        }
        mJson.Raw(']');
    }
    void Members(const IScope& scope)
    {
        mJson.Raw(",\"members\":");
        Ids(scope.Definitions());
    }
    void Record(const IClassStructBase& definition)
    {
        const std::shared_ptr<const IScope> members = definition.Members();
        mRecordScopes[mId] = members.get();
        Members(*members);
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
    }
    void Variable(const IVariable& variable)
    {
        const std::shared_ptr<const IType> type = variable.Type();
        mJson.Raw(",\"type\":{\"definition\":");
        mJson.Int(mWalk.IdOf(*type->Definition()));
        Flag(",\"const\":", type->IsConst());
        mJson.Raw('}');
        Flag(",\"const\":", variable.IsConst());
        mJson.Raw(",\"pointersAndReferences\":");
        // Only '*' and '&': the code units are the characters.
        const std::u16string& pointers = variable.PointersAndReferences();
        mPointers.assign(pointers.begin(), pointers.end());
        mJson.String(mPointers);
        ConstMarks(variable);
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
                else if constexpr (std::is_same_v<Value, std::int32_t>)
                {
                    mJson.Int(value);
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
    }

    JsonText& mJson;
    const NumberedWalk& mWalk;
    LayoutTarget mTarget;
    // The definition being written.
    std::size_t mId = 0;
    // By number: where each member variable lies, from its record's layout.
    std::vector<MemberPlace> mPlaces;
    // By number: the members of each class, struct and interface, for the access of what it holds;
    // the root keeps them alive.
    std::vector<const IScope*> mRecordScopes;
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

// The members of a class, struct or interface, for the access of what it holds.
class RecordScope : public SwitchOnTypeBase
{
public:
    void OnClass(const IClassStructBase& definition) override { scope = definition.Members(); }
    void OnStruct(const IClassStructBase& definition) override { scope = definition.Members(); }
    void OnInterface(const IInterface& definition) override { scope = definition.Members(); }

    std::shared_ptr<const IScope> scope;
};

bool IsClassStructOrInterface(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct ||
           kind == DefinitionKind::Interface;
}

// The access of `definition` in the class, struct or interface `parentId`.
AccessTypes AccessIn(const DefinitionKeys& keys, const NumberedWalk& walk, std::size_t parentId,
                     const IDefinition& definition)
{
    if (const IScope* scope = keys.RecordScopeOf(parentId))
    {
        return scope->GetMemberDefinitionAccessType(definition);
    }
    // A parent numbered after what it holds: not written yet.
    RecordScope record;
    walk.At(parentId).SwitchOnType(record);
    return record.scope->GetMemberDefinitionAccessType(definition);
}

} // namespace

void WriteDefinitionsJson(const IRootNamespace& root, std::ostream& stream,
                          const DefinitionsJsonOptions& options)
{
    const NumberedWalk walk(root);
    JsonText json(stream, BlockSize);
    DefinitionKeys keys(json, walk, options.target);
    // A definition's full name (UTF-8) is its parent's, "::" and its name, and parents come before
    // what they hold: only the names of definitions that hold others are kept, by number, and the
    // rest (nine in ten) are composed in one buffer.
    std::vector<bool> holdsOthers(walk.Size());
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        if (const std::int64_t parentId = walk.ParentIdOf(id); parentId >= 0)
        {
            holdsOthers[static_cast<std::size_t>(parentId)] = true;
        }
    }
    std::unordered_map<std::size_t, std::string> holderNames;
    std::string fullName;
    HostPaths hostPaths;

    json.Raw("{\"format\":\"vantrel-definitions\",\"version\":1,\"target\":");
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
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        const IDefinition& definition = walk.At(id);
        const std::int64_t parentId = walk.ParentIdOf(id);
        const std::string& name = definition.NameUtf8();
        fullName.clear();
        if (parentId >= 0)
        {
            if (const auto parent = holderNames.find(static_cast<std::size_t>(parentId));
                parent != holderNames.end())
            {
                fullName.append(parent->second);
            }
            fullName.append("::").append(name);
        }
        else if (!name.empty())
        {
            fullName.append("::").append(name);
        }
        if (holdsOthers[id])
        {
            holderNames.emplace(id, fullName);
        }
        json.Raw(id == 0 ? std::string_view("{\"id\":") : std::string_view(",{\"id\":"));
        json.Int(static_cast<std::int64_t>(id));
        json.Raw(",\"kind\":\"");
        json.Raw(KindName(walk.KindOf(id)));
        json.Raw("\",\"name\":");
        json.String(name);
        json.Raw(",\"fullName\":");
        json.String(fullName);
        if (definition.IsNameGenerated())
        {
            json.Raw(",\"nameGenerated\":true");
        }
        json.Raw(",\"parent\":");
        json.OptionalInt(parentId >= 0 ? std::optional<std::int64_t>(parentId) : std::nullopt);
        static const std::u16string noFile;
        const std::u16string& file =
            options.locations == nullptr ? noFile : options.locations->GetDefinitionFilePath(definition);
        if (file.empty())
        {
            json.Raw(",\"file\":null,\"line\":null");
        }
        else
        {
            json.Raw(",\"file\":");
            json.Raw(hostPaths.Of(file));
            json.Raw(",\"line\":");
            json.Int(options.locations->GetDefinitionLineNumber(definition));
        }
        if (parentId >= 0 && IsClassStructOrInterface(walk.KindOf(static_cast<std::size_t>(parentId))))
        {
            json.Raw(",\"access\":\"");
            json.Raw(AccessName(AccessIn(keys, walk, static_cast<std::size_t>(parentId), definition)));
            json.Raw('"');
        }
        keys.Write(id);
        json.Raw('}');
    }
    json.Raw("]}\n");
    json.Flush();
}

} // namespace Vantrel::Parser
