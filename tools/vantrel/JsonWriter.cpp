// The JSON document of a tree, written with RapidJSON's streaming writer.
#include "JsonWriter.h"

#include "DefinitionWalk.h"
#include "vantrel/parser/NamespaceNavigator.h"
#include "vantrel/parser/Text.h"

#include <cmath>
#include <rapidjson/writer.h>
#include <unordered_map>

namespace VantrelCli
{

using namespace Vantrel::Parser;

namespace
{

// The output stream as RapidJSON's writer wants it, with a buffer of its own so that the document
// goes out in large writes.
class BufferedStream
{
public:
    using Ch = char;

    // The buffer is emptied as soon as it holds Capacity bytes, and clear() keeps its memory, so
    // this one reservation lasts for the whole document and push_back never has to grow it.
    explicit BufferedStream(std::ostream& out) : mOut(out) { mBuffer.reserve(Capacity); }
    void Put(char c)
    {
        mBuffer.push_back(c);
        // The check comes after the append, so a full buffer goes out at once and at least one
        // byte is free whenever Put is entered.
        if (mBuffer.size() == Capacity)
        {
            Flush();
        }
    }
    // Hands the buffered bytes to the output stream without flushing that stream itself. No
    // destructor does this, so whoever puts the last byte must call Flush afterwards or the tail
    // of the document stays in the buffer.
    void Flush()
    {
        mOut.write(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
        mBuffer.clear();
    }

private:
    static constexpr std::size_t Capacity = std::size_t(1) << 16;
    std::ostream& mOut;
    std::string mBuffer;
};

using Writer = rapidjson::Writer<BufferedStream>;

const char* AccessName(AccessTypes access)
{
    switch (access)
    {
    case AccessTypes::Protected:
        return "protected";
    case AccessTypes::Private:
        return "private";
    // Every access other than protected and private is written as public, so the result is never
    // null.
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

void String(Writer& writer, const std::string& text)
{
    // The length is passed along, so a text that contains a null character is written whole
    // instead of ending there.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// Writes the key in either case and null for a missing value, so a reader finds the same keys on
// every definition of a kind. The optional is tested, not the number: a stored 0 is written as 0.
void OptionalInt(Writer& writer, const char* key, const std::optional<std::int32_t>& value)
{
    writer.Key(key);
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
    // One object serves one definition, but memberLayouts belongs to the caller and outlives it:
    // the entry of a record fills the map and the later entries of its fields take from it.
    DefinitionKeys(Writer& writer, const DefinitionWalk& walk, LayoutTarget target,
                   std::unordered_map<std::uintptr_t, MemberLayout>& memberLayouts)
        : mWriter(writer), mWalk(walk), mTarget(target), mMemberLayouts(memberLayouts)
    {
    }

    void OnClass(const IClassStructBase& definition) override
    {
        Record(definition);
        // Pack() is not reached through the shared base of classes and structs, hence the cast. It
        // is a reference cast, so a definition that is not an IClass would throw std::bad_cast
        // here.
        Pack(dynamic_cast<const IClass&>(definition).Pack());
        Layout(definition);
    }
    void OnStruct(const IClassStructBase& definition) override
    {
        Record(definition);
        Pack(dynamic_cast<const IStruct&>(definition).Pack());
        Layout(definition);
    }
    // An interface shares the keys of classes and structs but gets no pack key.
    void OnInterface(const IInterface& definition) override
    {
        Record(definition);
        Layout(definition);
    }
    // A union does not go through Record, which would write base classes, so the flags and the
    // declared alignment are repeated here under the same keys.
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
        mWriter.Key("values");
        mWriter.StartArray();
        for (const std::shared_ptr<const IEnumValue>& value : definition.Members())
        {
            // Only the id goes here. The name and number of the value stand in its own entry of
            // the flat list, written through OnEnumValue.
            mWriter.Int64(mWalk.IdOf(*value));
        }
        mWriter.EndArray();
    }
    void OnEnumValue(const IEnumValue& definition) override
    {
        mWriter.Key("value");
        String(mWriter, ToUtf8(definition.Value()));
        mWriter.Key("intValue");
        mWriter.Int(definition.IntValue());
    }
    void OnFunction(const IFunction& function) override
    {
        mWriter.Key("callingConvention");
        mWriter.String(EnumeratorName(function.CallingConvention()));
        mWriter.Key("returnType");
        // A function without a return type, for which ReturnType() gives null, gets a null id; the
        // key itself is still written.
        if (const std::shared_ptr<const IFunctionParameter> returned = function.ReturnType())
        {
            mWriter.Int64(mWalk.IdOf(*returned));
        }
        else
        {
            mWriter.Null();
        }
        mWriter.Key("parameters");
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
        mWriter.Key("overloads");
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
        // The layout is found only if the record's entry was written before this one, so records
        // have to precede their fields in the walk. A variable that no stored layout names gets no
        // offset key at all, not a null one.
        if (const auto it = mMemberLayouts.find(variable.Identity()); it != mMemberLayouts.end())
        {
            mWriter.Key("offset");
            mWriter.Int(it->second.offset);
            // The width decides for both keys: a layout that has a bitWidth must have a bitOffset
            // too, since that is dereferenced without a test of its own.
            if (it->second.bitWidth)
            {
                mWriter.Key("bitOffset");
                mWriter.Int(*it->second.bitOffset);
                mWriter.Key("bitWidth");
                mWriter.Int(*it->second.bitWidth);
            }
            // Each layout is used once, so the map holds only fields still to come. The iterator
            // is invalid from here on, which is why this follows the last read through it.
            mMemberLayouts.erase(it);
        }
    }
    void OnTypedef(const ITypedef& definition) override
    {
        // A typedef is written as a variable of its target type, so it carries the same type,
        // pointer and array keys, and then adds its own size and alignment.
        Variable(definition);
        Flag("noPointerVoidType", definition.IsNoPointerVoidType());
        SizeAndAlignment(definition);
    }
    void OnFunctionParameter(const IFunctionParameter& parameter) override
    {
        Variable(parameter);
        mWriter.Key("direction");
        mWriter.String(DirectionName(parameter.Direction()));
    }
    void OnStandardType(const IStandardType& type) override
    {
        mWriter.Key("type");
        mWriter.String(EnumeratorName(type.Type()));
        Flag("unsigned", type.IsUnsigned());
        Flag("long", type.IsLong());
        SizeAndAlignment(type);
    }

private:
    void Flag(const char* key, bool value)
    {
        mWriter.Key(key);
        mWriter.Bool(value);
    }
    void Pack(std::int32_t pack)
    {
        mWriter.Key("pack");
        mWriter.Int(pack);
    }
    void SizeAndAlignment(const IDefinition& definition)
    {
        mWriter.Key("size");
        mWriter.Int(DefinitionTypeSizer::GetDefinitionSize(definition, mTarget));
        mWriter.Key("align");
        mWriter.Int(StructByteAligner::GetAlignment(definition, mTarget));
    }
    // Besides writing size and alignment, this stores where each member lies. The whole layout is
    // at hand only here, while the offsets belong in the entries of the fields, which OnVariable
    // writes later.
    void Layout(const IDefinition& record)
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(record, mTarget);
        mWriter.Key("size");
        mWriter.Int(layout.size);
        mWriter.Key("align");
        mWriter.Int(layout.alignment);
        for (const MemberLayout& member : layout.members)
        {
            // The key is the member's identity, the same number OnVariable looks up; emplace
            // leaves an entry that is already there unchanged.
            mMemberLayouts.emplace(member.member->Identity(), member);
        }
    }
    void Members(const IScope& scope)
    {
        mWriter.Key("members");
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
        mWriter.Key("bases");
        mWriter.StartArray();
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            mWriter.StartObject();
            mWriter.Key("id");
            mWriter.Int64(mWalk.IdOf(*base->Type()));
            mWriter.Key("access");
            mWriter.String(AccessName(base->Access()));
            mWriter.EndObject();
        }
        mWriter.EndArray();
        Flag("templated", definition.IsTemplated());
        Flag("forwardDeclaration", definition.IsForwardDeclaration());
        OptionalInt(mWriter, "declaredAlign", definition.DeclaredAlignment());
    }
    // Writes the keys shared by variables, typedefs and function parameters. There are two "const"
    // keys: the one inside the type object is that of the type, the one beside it that of the
    // variable itself.
    void Variable(const IVariable& variable)
    {
        const std::shared_ptr<const IType> type = variable.Type();
        mWriter.Key("type");
        mWriter.StartObject();
        mWriter.Key("definition");
        mWriter.Int64(mWalk.IdOf(*type->Definition()));
        mWriter.Key("const");
        mWriter.Bool(type->IsConst());
        mWriter.EndObject();
        Flag("const", variable.IsConst());
        mWriter.Key("pointersAndReferences");
        String(mWriter, ToUtf8(variable.PointersAndReferences()));
        OptionalInt(mWriter, "pointerWidth", variable.PointerWidth());
        Flag("pointerToArray", variable.IsPointerToArray());
        mWriter.Key("arrayDimensions");
        // Null means that the variable is no array, while an array without any listed dimension
        // gives an empty JSON array. Dimensions 2 and 3 give [2,3].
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
        mWriter.Key("valueString");
        String(mWriter, ToUtf8(variable.ValueString()));
        mWriter.Key("value");
        // The branch is chosen at compile time by the exact type held, so true is written as a
        // JSON boolean and not as 1. Any alternative other than the three named ones reaches the
        // run-time test with std::isfinite and must convert to double.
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
                    // By default RapidJSON's Double refuses an infinity or NaN and writes no
                    // number, which would leave the key without a value; the test above keeps such
                    // values away from it.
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
    const DefinitionWalk& mWalk;
    LayoutTarget mTarget;
    std::unordered_map<std::uintptr_t, MemberLayout>& mMemberLayouts;
};

// True when the scope of `parent` records access for its members (classes, structs, interfaces).
bool RecordsAccess(const IDefinition& parent)
{
    // The pointer form of the cast gives null instead of throwing, so a namespace or union as
    // parent simply answers false.
    return dynamic_cast<const IClassStructBase*>(&parent) != nullptr;
}

} // namespace

void WriteJson(std::ostream& out, const IRootNamespace& root, const DefinitionFileLineCollection& locations,
               const JsonDocument& document)
{
    // The ids are settled before the first byte is written. A record's entry names its members and
    // a member's entry names its parent, so one of the two always refers to an entry that comes
    // later.
    const DefinitionWalk walk(root);
    BufferedStream stream(out);
    Writer writer(stream);
    // Declared outside the loop because it has to carry member layouts from a record's entry to
    // the entries of its fields.
    std::unordered_map<std::uintptr_t, MemberLayout> memberLayouts;

    writer.StartObject();
    writer.Key("format");
    writer.String("vantrel-definitions");
    writer.Key("version");
    writer.Int(1);
    writer.Key("target");
    writer.String(document.target == LayoutTarget::Win64 ? "x64" : "x86");
    writer.Key("headers");
    writer.StartArray();
    for (const std::string& header : document.headers)
    {
        String(writer, header);
    }
    writer.EndArray();
    writer.Key("definitions");
    writer.StartArray();
    for (const std::shared_ptr<const IDefinition>& definition : walk.Definitions())
    {
        writer.StartObject();
        writer.Key("id");
        writer.Int64(walk.IdOf(*definition));
        writer.Key("kind");
        writer.String(KindName(*definition));
        writer.Key("name");
        String(writer, definition->NameUtf8());
        writer.Key("fullName");
        String(writer, ToUtf8(NamespaceNavigator::GetNamespaceOfDefinition(*definition)));
        const std::shared_ptr<const IDefinition> parent = definition->Parent();
        writer.Key("parent");
        if (parent != nullptr)
        {
            writer.Int64(walk.IdOf(*parent));
        }
        else
        {
            writer.Null();
        }
        const std::u16string& file = locations.GetDefinitionFilePath(*definition);
        writer.Key("file");
        // An empty path means that the definition has no known place; file and line are then both
        // null, so that neither appears without the other.
        if (file.empty())
        {
            writer.Null();
        }
        else
        {
            // The callback is called only for a non-empty path. It must be set by then, as an
            // empty std::function throws when called.
            String(writer, document.hostPath(file));
        }
        writer.Key("line");
        if (file.empty())
        {
            writer.Null();
        }
        else
        {
            writer.Int64(locations.GetDefinitionLineNumber(*definition));
        }
        if (parent != nullptr && RecordsAccess(*parent))
        {
            // RecordsAccess made the same cast on the same object, so this one cannot give null.
            const auto record = std::dynamic_pointer_cast<const IClassStructBase>(parent);
            writer.Key("access");
            writer.String(AccessName(record->Members()->GetMemberDefinitionAccessType(*definition)));
        }
        DefinitionKeys keys(writer, walk, document.target, memberLayouts);
        // Calls back the one method of keys that fits the definition. It has to run while the
        // entry's object is open, since the callbacks add their keys straight to it.
        definition->SwitchOnType(keys);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // The line feed goes past the JSON writer directly into the buffer, so the Flush has to follow
    // it.
    stream.Put('\n');
    stream.Flush();
}

} // namespace VantrelCli
