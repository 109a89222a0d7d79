// The JSON document of a tree, written with RapidJSON's streaming writer.
#include "vantrel/parser/DefinitionsJson.h"

#include "parser/output/NumberedWalk.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
// The document is mostly names and paths: RapidJSON copies the stretches of a string that need no
// escape sixteen bytes at a step where SSE2 is there (every x86-64 target).
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unordered_map>

namespace Vantrel::Parser
{

namespace
{

// The document is built in a string buffer (RapidJSON's fast path) that goes to the output stream
// whenever it has grown past a block, so that it is written in large pieces.
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
constexpr std::size_t FlushSize = std::size_t(1) << 16;

void FlushTo(std::ostream& out, rapidjson::StringBuffer& buffer)
{
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
    buffer.Clear();
}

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

// A key of the document: a literal of plain ASCII letters, which needs no escape, so it is copied in
// with its quotes as a whole instead of escaped code unit by code unit.
template <std::size_t N> void Key(Writer& writer, const char (&key)[N])
{
    std::array<char, N + 1> quoted{};
    quoted.front() = '"';
    std::copy_n(key, N - 1, quoted.begin() + 1);
    quoted.back() = '"';
    writer.RawValue(quoted.data(), quoted.size(), rapidjson::kStringType);
}

void String(Writer& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

template <std::size_t N>
void OptionalInt(Writer& writer, const char (&key)[N], const std::optional<std::int32_t>& value)
{
    Key(writer, key);
    if (value)
    {
        writer.Int(*value);
    }
    else
    {
        writer.Null();
    }
}

// Writes the members of one definition after the keys that every definition has.
class DefinitionKeys : public ISwitchOnType
{
public:
    DefinitionKeys(Writer& writer, const NumberedWalk& walk, LayoutTarget target,
                   std::unordered_map<std::uintptr_t, MemberLayout>& memberLayouts)
        : mWriter(writer), mWalk(walk), mTarget(target), mMemberLayouts(memberLayouts)
    {
    }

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
        Flag("templated", definition.IsTemplated());
        Flag("forwardDeclaration", definition.IsForwardDeclaration());
        OptionalInt(mWriter, "declaredAlign", definition.DeclaredAlignment());
        Pack(definition.Pack());
        Layout(definition);
    }
    void OnNamespace(const INamespace& definition) override { Members(*definition.Members()); }
    void OnEnum(const IEnum& definition) override
    {
        Key(mWriter, "values");
        mWriter.StartArray();
        for (const std::shared_ptr<const IEnumValue>& value : definition.Members())
        {
            mWriter.Int64(mWalk.IdOf(*value));
        }
        mWriter.EndArray();
    }
    void OnEnumValue(const IEnumValue& definition) override
    {
        Key(mWriter, "value");
        String(mWriter, ToUtf8(definition.Value()));
        Key(mWriter, "intValue");
        mWriter.Int(definition.IntValue());
    }
    void OnFunction(const IFunction& function) override
    {
        Key(mWriter, "callingConvention");
        mWriter.String(EnumeratorName(function.CallingConvention()));
        Key(mWriter, "returnType");
        if (const std::shared_ptr<const IFunctionParameter> returned = function.ReturnType())
        {
            mWriter.Int64(mWalk.IdOf(*returned));
        }
        else
        {
            mWriter.Null();
        }
        Key(mWriter, "parameters");
        mWriter.StartArray();
        for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
        {
            mWriter.Int64(mWalk.IdOf(*parameter));
        }
        mWriter.EndArray();
        Flag("const", function.IsConst());
        Flag("virtual", function.IsVirtual());
        Flag("pure", function.IsPure());
        Flag("inline", function.IsInline());
        Flag("constructor", function.IsConstructor());
        Flag("destructor", function.IsDestructor());
        Flag("templated", function.IsTemplated());
        Key(mWriter, "overloads");
        mWriter.StartArray();
        for (const std::shared_ptr<const IFunction>& overload : function.Overloads())
        {
            mWriter.Int64(mWalk.IdOf(*overload));
        }
        mWriter.EndArray();
    }
    void OnVariable(const IVariable& variable) override
    {
        Variable(variable);
        Flag("static", variable.IsStatic());
        if (const auto it = mMemberLayouts.find(variable.Identity()); it != mMemberLayouts.end())
        {
            Key(mWriter, "offset");
            mWriter.Int(it->second.offset);
            if (it->second.bitWidth)
            {
                Key(mWriter, "bitOffset");
                mWriter.Int(*it->second.bitOffset);
                Key(mWriter, "bitWidth");
                mWriter.Int(*it->second.bitWidth);
            }
            mMemberLayouts.erase(it);
        }
    }
    void OnTypedef(const ITypedef& definition) override
    {
        Variable(definition);
        Flag("noPointerVoidType", definition.IsNoPointerVoidType());
        SizeAndAlignment(definition);
    }
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        Variable(parameter);
        Key(mWriter, "direction");
        mWriter.String(DirectionName(parameter.Direction()));
    }
    void OnStandardType(const IStandardType& type) override
    {
        Key(mWriter, "type");
        mWriter.String(EnumeratorName(type.Type()));
        Flag("unsigned", type.IsUnsigned());
        Flag("long", type.IsLong());
        SizeAndAlignment(type);
    }

private:
    template <std::size_t N> void Flag(const char (&key)[N], bool value)
    {
        Key(mWriter, key);
        mWriter.Bool(value);
    }
    void Pack(std::int32_t pack)
    {
        Key(mWriter, "pack");
        mWriter.Int(pack);
    }
    void SizeAndAlignment(const IDefinition& definition)
    {
        Key(mWriter, "size");
        mWriter.Int(DefinitionTypeSizer::GetDefinitionSize(definition, mTarget));
        Key(mWriter, "align");
        mWriter.Int(StructByteAligner::GetAlignment(definition, mTarget));
    }
    void Layout(const IDefinition& record)
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(record, mTarget);
        Key(mWriter, "size");
        mWriter.Int(layout.size);
        Key(mWriter, "align");
        mWriter.Int(layout.alignment);
        for (const MemberLayout& member : layout.members)
        {
            mMemberLayouts.emplace(member.member->Identity(), member);
        }
    }
    void Members(const IScope& scope)
    {
        Key(mWriter, "members");
        mWriter.StartArray();
        for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
        {
            mWriter.Int64(mWalk.IdOf(*member));
        }
        mWriter.EndArray();
    }
    void Record(const IClassStructBase& definition)
    {
        Members(*definition.Members());
        Key(mWriter, "bases");
        mWriter.StartArray();
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            mWriter.StartObject();
            Key(mWriter, "id");
            mWriter.Int64(mWalk.IdOf(*base->Type()));
            Key(mWriter, "access");
            mWriter.String(AccessName(base->Access()));
            mWriter.EndObject();
        }
        mWriter.EndArray();
        Flag("templated", definition.IsTemplated());
        Flag("forwardDeclaration", definition.IsForwardDeclaration());
        OptionalInt(mWriter, "declaredAlign", definition.DeclaredAlignment());
    }
    void Variable(const IVariable& variable)
    {
        const std::shared_ptr<const IType> type = variable.Type();
        Key(mWriter, "type");
        mWriter.StartObject();
        Key(mWriter, "definition");
        mWriter.Int64(mWalk.IdOf(*type->Definition()));
        Key(mWriter, "const");
        mWriter.Bool(type->IsConst());
        mWriter.EndObject();
        Flag("const", variable.IsConst());
        Key(mWriter, "pointersAndReferences");
        // Only '*' and '&': the code units are the characters.
        const std::u16string& pointers = variable.PointersAndReferences();
        mPointers.assign(pointers.begin(), pointers.end());
        String(mWriter, mPointers);
        OptionalInt(mWriter, "pointerWidth", variable.PointerWidth());
        Flag("pointerToArray", variable.IsPointerToArray());
        Key(mWriter, "arrayDimensions");
        if (const std::optional<std::span<const std::int32_t>> dimensions = variable.ArrayDimensions())
        {
            mWriter.StartArray();
            for (const std::int32_t dimension : *dimensions)
            {
                mWriter.Int(dimension);
            }
            mWriter.EndArray();
        }
        else
        {
            mWriter.Null();
        }
        OptionalInt(mWriter, "bitfield", variable.Bitfield());
        OptionalInt(mWriter, "declaredAlign", variable.DeclaredAlignment());
        Key(mWriter, "valueString");
        String(mWriter, ToUtf8(variable.ValueString()));
        Key(mWriter, "value");
        std::visit(
            [this](const auto& value)
            {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::monostate>)
                {
                    mWriter.Null();
                }
                else if constexpr (std::is_same_v<Value, bool>)
                {
                    mWriter.Bool(value);
                }
                else if constexpr (std::is_same_v<Value, std::int32_t>)
                {
                    mWriter.Int(value);
                }
                else if (std::isfinite(value))
                {
                    mWriter.Double(static_cast<double>(value));
                }
                else
                {
                    // JSON has no infinity or NaN; valueString keeps what was written.
                    mWriter.Null();
                }
            },
            variable.Value());
    }

    Writer& mWriter;
    const NumberedWalk& mWalk;
    LayoutTarget mTarget;
    std::unordered_map<std::uintptr_t, MemberLayout>& mMemberLayouts;
    std::string mPointers;
};

// The host path of each header, resolved once: the line map hands out one text per header, and
// the texts are also compared by value in case two of them name one header.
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
                byValue = mByValue.emplace(libraryPath, ResolveHostPath(libraryPath)).first;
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

} // namespace

void WriteDefinitionsJson(const IRootNamespace& root, std::ostream& stream,
                          const DefinitionsJsonOptions& options)
{
    const NumberedWalk walk(root);
    rapidjson::StringBuffer buffer(nullptr, 2 * FlushSize);
    Writer writer(buffer);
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
    std::unordered_map<std::uintptr_t, MemberLayout> memberLayouts;

    writer.StartObject();
    Key(writer, "format");
    writer.String("vantrel-definitions");
    Key(writer, "version");
    writer.Int(1);
    Key(writer, "target");
    writer.String(options.target == LayoutTarget::Win64 ? "x64" : "x86");
    Key(writer, "headers");
    writer.StartArray();
    for (const std::string& header : options.headers)
    {
        String(writer, header);
    }
    writer.EndArray();
    Key(writer, "definitions");
    writer.StartArray();
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        const IDefinition& definition = walk.At(id);
        const std::int64_t parentId = walk.ParentIdOf(id);
        fullName.clear();
        if (parentId >= 0)
        {
            if (const auto parent = holderNames.find(static_cast<std::size_t>(parentId));
                parent != holderNames.end())
            {
                fullName.append(parent->second);
            }
            fullName.append("::").append(definition.NameUtf8());
        }
        else if (!definition.Name().empty())
        {
            fullName.append("::").append(definition.NameUtf8());
        }
        if (holdsOthers[id])
        {
            holderNames.emplace(id, fullName);
        }
        writer.StartObject();
        Key(writer, "id");
        writer.Int64(static_cast<std::int64_t>(id));
        Key(writer, "kind");
        writer.String(KindName(walk.KindOf(id)));
        Key(writer, "name");
        String(writer, definition.NameUtf8());
        Key(writer, "fullName");
        String(writer, fullName);
        Key(writer, "parent");
        if (parentId >= 0)
        {
            writer.Int64(parentId);
        }
        else
        {
            writer.Null();
        }
        static const std::u16string noFile;
        const std::u16string& file =
            options.locations == nullptr ? noFile : options.locations->GetDefinitionFilePath(definition);
        Key(writer, "file");
        if (file.empty())
        {
            writer.Null();
        }
        else
        {
            String(writer, hostPaths.Of(file));
        }
        Key(writer, "line");
        if (file.empty())
        {
            writer.Null();
        }
        else
        {
            writer.Int64(options.locations->GetDefinitionLineNumber(definition));
        }
        if (parentId >= 0 && IsClassStructOrInterface(walk.KindOf(static_cast<std::size_t>(parentId))))
        {
            RecordScope record;
            walk.At(static_cast<std::size_t>(parentId)).SwitchOnType(record);
            Key(writer, "access");
            writer.String(AccessName(record.scope->GetMemberDefinitionAccessType(definition)));
        }
        DefinitionKeys keys(writer, walk, options.target, memberLayouts);
        definition.SwitchOnType(keys);
        writer.EndObject();
        if (buffer.GetSize() >= FlushSize)
        {
            FlushTo(stream, buffer);
        }
    }
    writer.EndArray();
    writer.EndObject();
    buffer.Put('\n');
    FlushTo(stream, buffer);
}

} // namespace Vantrel::Parser
