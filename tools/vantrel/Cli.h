// The command-line shell of `vantrel`: one table of subcommands, one argument parser, one way of
// reporting errors. A subcommand lives in its own file and registers itself with a static
// `CommandRegistration`; the shell parses its options from the option table it gives and calls `run`.
// The shell knows no option of any command.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace VantrelCli
{

// Exit codes of every subcommand.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitInputError = 1;
inline constexpr int ExitUsageError = 2;

// A failure of the input (a header, a DLL): printed as `path(line): error: message`, or
// `vantrel: error: message` without a path, and exit 1.
class InputError : public std::runtime_error
{
public:
    explicit InputError(const std::string& message, std::string path = {}, long long line = 0)
        : std::runtime_error(message), mPath(std::move(path)), mLine(line)
    {
    }
    const std::string& Path() const { return mPath; }
    long long Line() const { return mLine; }

private:
    std::string mPath;
    long long mLine;
};

// Wrong use of the command line: printed as `vantrel: error: message` with a hint, exit 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec
{
    std::string name;      // "-o", "--json"
    std::string valueName; // "FILE"; empty for a flag
    std::string help;
    bool repeatable = false;
};

// The options and operands of one run of a command, as the command's option table splits them.
class Invocation
{
public:
    bool Has(const std::string& option) const { return mValues.count(option) != 0; }
    // The last value of an option, or `fallback` when absent.
    const std::string& Value(const std::string& option, const std::string& fallback) const;
    // Every value of an option in the order given; empty when absent.
    const std::vector<std::string>& Values(const std::string& option) const;
    const std::vector<std::string>& Positionals() const { return mPositionals; }
    // `--help` or `-h` came before any `--`: the command's help is wanted, not a run.
    bool HelpWanted() const { return mHelpWanted; }

private:
    friend class ArgumentParser;
    std::map<std::string, std::vector<std::string>> mValues;
    std::vector<std::string> mPositionals;
    bool mHelpWanted = false;
};

struct CommandSpec
{
    std::string name;        // "preprocess"
    int order = 0;           // place in the help listing
    std::string summary;     // one line for `vantrel --help`
    std::string operands;    // "HEADER..."
    std::string description; // paragraph for `vantrel NAME --help`
    std::vector<OptionSpec> options;
    std::string notes{}; // printed after the options in `vantrel NAME --help`; empty for none
    std::size_t minOperands = 0;
    // Runs the command; output goes to `out`. Errors are thrown as InputError / UsageError.
    std::function<int(const Invocation&, std::ostream& out)> run;
};

class CommandRegistration
{
public:
    explicit CommandRegistration(CommandSpec spec);
};

// The registered commands, ordered for the help listing.
std::vector<const CommandSpec*> Commands();

// Runs `vantrel` with its arguments (without the program name); returns the exit code.
int RunShell(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Formats an input error as the shell prints it.
std::string FormatInputError(const InputError& error);

} // namespace VantrelCli
