// Entry point of `vantrel`: hands the arguments to the shell, with standard output written through
// a buffer that keeps the reason of a failed write, so that output lost (a full disk, /dev/full)
// fails the run with that reason instead of passing unnoticed.
#include "Cli.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    VantrelCli::DescriptorBuffer standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    int code = VantrelCli::RunShell(arguments, out, std::cerr);
    if (!standardOutput.Drain())
    {
        std::cerr << "vantrel: error: " << VantrelCli::CannotWrite("standard output", standardOutput.Error())
                  << "\n";
        code = VantrelCli::ExitInputError;
    }
    return code;
}
