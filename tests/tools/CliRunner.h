// Runs the built `vantrel` as a child process and captures what it prints, for the CLI tests.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace CliTest
{

struct Result
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& argument)
{
    std::string quoted = "'";
    for (char c : argument)
    {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs `vantrel ARGUMENTS` in `directory` (the current one when empty). ARGUMENTS is shell text, so
// it may redirect standard output. With `timeoutSeconds`, a run that takes longer is stopped and
// exits with 124, so that a hang fails a test. `shellSetUp` runs in the same shell first (limits,
// signal dispositions that the run inherits).
inline Result Run(const std::string& arguments, const std::string& directory = {}, int timeoutSeconds = 0,
                  const std::string& shellSetUp = {})
{
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() / ("vantrel-cli-err-" + std::to_string(::getpid()));
    std::string command = directory.empty() ? std::string() : "cd " + Quote(directory) + " && ";
    command += shellSetUp.empty() ? std::string() : shellSetUp + "; ";
    if (timeoutSeconds > 0)
    {
        command += "timeout -k 2 " + std::to_string(timeoutSeconds) + " ";
    }
    command += Quote(VANTREL_EXE) + " " + arguments + " 2>" + Quote(errFile.string());
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    std::array<char, 4096> buffer;
    std::size_t count;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.out.append(buffer.data(), count);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errStream(errFile);
    std::stringstream errText;
    errText << errStream.rdbuf();
    result.err = errText.str();
    std::filesystem::remove(errFile);
    return result;
}

} // namespace CliTest
