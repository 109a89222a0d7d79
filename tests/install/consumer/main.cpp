// A host built against the installed package: links both libraries through find_package.
#include <cstring>
#include <iostream>
#include <vantrel/parser/Text.h>

int main()
{
    const std::u16string wide = Vantrel::Parser::FromUtf8("caf\xC3\xA9");
    std::cout << Vantrel::Parser::ToUtf8(wide) << " " << Vantrel::Parser::Version() << "\n";
    const bool paths = Vantrel::Parser::FromHostPath("include/a.h") == u"include\\a.h" &&
                       Vantrel::Parser::ToHostPath(u"include\\a.h") == "include/a.h";
    return wide.size() == 4 && paths ? 0 : 1;
}
