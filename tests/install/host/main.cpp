// A host built against the installed package with its compiler's default C++ standard, as a binding
// generator would use it: parses a header given as the host spells its path, finds a function and
// the parameter it wants among its parameters (std::find_if straight over the list's temporary
// views), parses one more global C function against the tree, reads the first parse's places after
// a second parse with the same line collection, and undecorates the function's decorated name.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vantrel/dllimport/FunctionNameUndecorator.h>
#include <vantrel/parser/Definitions.h>
#include <vantrel/parser/FileParser.h>
#include <vantrel/parser/Text.h>

namespace
{

using namespace Vantrel::Parser;

bool Fails(const char* what)
{
    std::cerr << what << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: host HEADER OTHER-HEADER\n";
        return 2;
    }
    FileParser parser;
    DefinitionFileLineCollection lines;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(lines, FromUtf8(argv[1]));
    const std::shared_ptr<const IFunction> distance = root->FindFunction("::Shapes::Distance");
    if (distance == nullptr)
    {
        return Fails("no Shapes::Distance") ? 1 : 0;
    }
    const auto to = std::find_if(distance->Parameters().begin(), distance->Parameters().end(),
                                 [](const auto& parameter) { return parameter->NameUtf8() == "to"; });
    if (distance->Parameters().size() != 3 || to - distance->Parameters().begin() != 1 ||
        (*to)->PointersAndReferences() != u"*" ||
        (*to)->Type()->Definition()->Kind() != DefinitionKind::Struct ||
        (*to)->Type()->Definition()->NameUtf8() != "Point")
    {
        return Fails("unexpected parameters of Shapes::Distance") ? 1 : 0;
    }

    const std::shared_ptr<const IFunction> global =
        parser.ParseFunction(u"int __stdcall Area(unsigned flags);");
    if (global->Parent() == nullptr || global->Parent()->Identity() != root->Identity() ||
        global->CallingConvention() != CallingConvention::StdCall)
    {
        return Fails("a global function parsed later does not belong to the global scope") ? 1 : 0;
    }

    const std::int64_t line = distance->LineNumber();
    DefinitionFileLineCollection& reused = lines;
    parser.Parse(reused, FromUtf8(argv[2]));
    if (line != 4 || distance->LineNumber() != 4 || reused.GetDefinitionLineNumber(*distance) != 0 ||
        !distance->FilePath().ends_with(u"shapes.h"))
    {
        return Fails("the first parse's places changed with the second parse") ? 1 : 0;
    }

    const std::u16string name = Vantrel::DllImport::FunctionNameUndecorator::UndecorateToName(
        u"?Distance@Shapes@@YGHPBUPoint@1@0I@Z");
    std::cout << distance->NameUtf8() << " " << (*to)->NameUtf8() << " " << ToUtf8(name) << "\n";
    return name == u"Shapes::Distance" ? 0 : 1;
}
