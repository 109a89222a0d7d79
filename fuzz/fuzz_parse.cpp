// The whole parse without preprocessing on arbitrary text, loader and layout included: every input
// ends in a tree or in the parse's own error, never in a crash, a hang, a stack overflow or a leak.
// Each input byte becomes one code unit. The tree is walked as a host walks it, and every record,
// typedef and built-in type is laid out on both targets.
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Layout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

using namespace Vantrel::Parser;

// Lays out what a host lays out, through the members of scopes and the types they use.
class Walk : public SwitchOnTypeBase
{
public:
    void OnClass(const IClassStructBase& definition) override { Record(definition, *definition.Members()); }
    void OnStruct(const IClassStructBase& definition) override { Record(definition, *definition.Members()); }
    void OnInterface(const IInterface& definition) override { Record(definition, *definition.Members()); }
    void OnUnion(const IUnion& definition) override { Record(definition, *definition.Members()); }
    void OnNamespace(const INamespace& definition) override { Members(*definition.Members()); }
    void OnVariable(const IVariable& variable) override { Sizes(*variable.Type()->Definition()); }
    void OnTypedef(const ITypedef& definition) override
    {
        Sizes(definition);
        Sizes(*definition.Type()->Definition());
    }
    void OnFunction(const IFunction& function) override
    {
        for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
        {
            Sizes(*parameter->Type()->Definition());
        }
    }

private:
    void Record(const IDefinition& definition, const IScope& members)
    {
        for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
        {
            (void)RecordLayouts::GetRecordLayout(definition, target);
        }
        Members(members);
    }
    void Members(const IScope& scope)
    {
        // Nesting is bounded by the parser's depth limits.
        for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
        {
            member->SwitchOnType(*this);
        }
    }
    static void Sizes(const IDefinition& definition)
    {
        for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
        {
            (void)DefinitionTypeSizer::GetDefinitionSize(definition, target);
            (void)StructByteAligner::GetAlignment(definition, target);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text(data, data + size);
    FileParser parser;
    try
    {
        const std::shared_ptr<const IRootNamespace> root = parser.ParseLoadedFile(text);
        Walk walk;
        root->SwitchOnType(walk);
        (void)parser.ParseFunction(u"int f(int a, char* b);");
    }
    catch (const ParserException&)
    {
    }
    return 0;
}
