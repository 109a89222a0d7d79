// A host built against the installed package with its compiler's default C++ standard: parses a
// header, finds a function and the parameter it wants among its parameters, and undecorates the
// function's decorated name.
#include <algorithm>
#include <iostream>
#include <memory>
#include <vantrel/dllimport/FunctionNameUndecorator.h>
#include <vantrel/parser/Definitions.h>
#include <vantrel/parser/FileParser.h>
#include <vantrel/parser/Text.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: host HEADER\n";
        return 2;
    }
    Vantrel::Parser::FileParser parser;
    Vantrel::Parser::DefinitionFileLineCollection lines;
    const std::shared_ptr<const Vantrel::Parser::IRootNamespace> root =
        parser.Parse(lines, Vantrel::Parser::FromHostPath(argv[1]));
    const std::shared_ptr<const Vantrel::Parser::IFunction> distance =
        root->FindFunction("::Shapes::Distance");
    if (distance == nullptr)
    {
        std::cerr << "no Shapes::Distance\n";
        return 1;
    }
    // The iterators of a list refer to it: the list is kept in a variable while they are used.
    const Vantrel::Parser::DefinitionList<Vantrel::Parser::IFunctionParameter> parameters =
        distance->Parameters();
    const auto to = std::find_if(parameters.begin(), parameters.end(),
                                 [](const auto& parameter) { return parameter->NameUtf8() == "to"; });
    if (parameters.size() != 3 || to - parameters.begin() != 1 || (*to)->PointersAndReferences() != u"*" ||
        (*to)->Type()->Definition()->Kind() != Vantrel::Parser::DefinitionKind::Struct ||
        (*to)->Type()->Definition()->NameUtf8() != "Point")
    {
        std::cerr << "unexpected parameters of Shapes::Distance\n";
        return 1;
    }
    const std::u16string name = Vantrel::DllImport::FunctionNameUndecorator::UndecorateToName(
        u"?Distance@Shapes@@YGHPBUPoint@1@0I@Z");
    std::cout << distance->NameUtf8() << " " << (*to)->NameUtf8() << " " << Vantrel::Parser::ToUtf8(name)
              << "\n";
    return name == u"Shapes::Distance" ? 0 : 1;
}
