// A host built against the installed package: links both libraries through find_package.
#include <cstring>
#include <iostream>
#include <vantrel/parser/Text.h>

int main()
{
    const std::u16string wide = Vantrel::Parser::FromUtf8("caf\xC3\xA9");
    std::cout << Vantrel::Parser::ToUtf8(wide) << " " << Vantrel::Parser::Version() << "\n";
    return wide.size() == 4 ? 0 : 1;
}
