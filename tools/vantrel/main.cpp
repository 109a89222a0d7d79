// Entry point of `vantrel`: hands the arguments to the shell.
#include "Cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = VantrelCli::RunShell(arguments, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
