// The shell of `vantrel`: the command table, the one argument parser, help texts and the mapping
// of errors to messages and exit codes.
#include "Cli.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <sstream>

namespace VantrelCli
{
namespace
{

// Commands register themselves here while static objects are initialised, and `RunShell` later
// looks one up, splits its arguments with `ArgumentParser` and calls its `run`. The table is a
// function-local static because the order of initialisation between source files is unspecified:
// the first registration creates it, whichever file that comes from. Lookups hand out pointers
// into the vector, so all registrations must come before the first lookup, as a later one could
// move the elements. Errors travel as exceptions up to `RunShell`, which alone turns them into
// messages and exit codes.
std::vector<CommandSpec>& Registry()
{
    static std::vector<CommandSpec> commands;
    return commands;
}

// No command lists this option in its own table. `ArgumentParser` recognises it before it consults
// the table, and `PrintCommandHelp` adds it to the printed list.
const OptionSpec HelpOption{"--help", "", "show this help and exit", false};

std::string OptionLabel(const OptionSpec& option)
{
    std::string label = option.name == "--help" ? "-h, --help" : option.name;
    if (!option.valueName.empty())
    {
        label += " " + option.valueName;
    }
    return label;
}

// The first pass finds the widest label, the second pads each label to that width plus two. With
// `-h, --help` (10 characters) and `-o FILE` (7) both are padded to 12, so the help texts line up.
void PrintOptions(std::ostream& out, const std::vector<const OptionSpec*>& options)
{
    std::size_t width = 0;
    for (const OptionSpec* option : options)
    {
        width = std::max(width, OptionLabel(*option).size());
    }
    for (const OptionSpec* option : options)
    {
        out << "  " << std::left << std::setw(static_cast<int>(width) + 2) << OptionLabel(*option)
            << option->help << (option->repeatable ? " (repeatable)" : "") << "\n";
    }
}

void PrintCommandHelp(const CommandSpec& command, std::ostream& out)
{
    out << "usage: vantrel " << command.name << " [options]"
        << (command.operands.empty() ? "" : " " + command.operands) << "\n\n"
        << command.description << "\n\noptions:\n";
    std::vector<const OptionSpec*> options;
    for (const OptionSpec& option : command.options)
    {
        options.push_back(&option);
    }
    options.push_back(&HelpOption);
    PrintOptions(out, options);
    if (!command.notes.empty())
    {
        out << "\n" << command.notes << "\n";
    }
}

void PrintShellHelp(std::ostream& out)
{
    out << "usage: vantrel COMMAND [options] [operands]\n"
           "       vantrel --version\n\n"
           "Reads C/C++ headers as a binding generator needs them, and the exports of Windows DLLs.\n\n"
           "commands:\n";
    std::size_t width = 0;
    for (const CommandSpec* command : Commands())
    {
        width = std::max(width, command->name.size());
    }
    for (const CommandSpec* command : Commands())
    {
        out << "  " << std::left << std::setw(static_cast<int>(width) + 2) << command->name
            << command->summary << "\n";
    }
    out << "\nRun 'vantrel COMMAND --help' for the options of a command.\n";
}

// The name must match exactly, case included. If two commands shared a name, the one registered
// first would be found; null means there is none.
const CommandSpec* FindCommand(const std::string& name)
{
    for (const CommandSpec& command : Registry())
    {
        if (command.name == name)
        {
            return &command;
        }
    }
    return nullptr;
}

} // namespace

// Splits a command's arguments into options and operands by the command's option table. Every
// argument after `--` is an operand; `--help` or `-h` before it ends the parse with the help wanted.
class ArgumentParser
{
public:
    explicit ArgumentParser(const CommandSpec& command) : mCommand(command) {}

    // Works through the arguments once from left to right, so what comes first decides: an unknown
    // option before `--help` throws, one after it is not looked at.
    Invocation Parse(const std::vector<std::string>& arguments) const
    {
        Invocation invocation;
        bool operandsOnly = false;
        for (std::size_t i = 0; i < arguments.size(); ++i)
        {
            const std::string& argument = arguments[i];
            // A lone `-` and an empty argument are too short to be options and count as operands.
            if (operandsOnly || argument.size() < 2 || argument[0] != '-')
            {
                invocation.mPositionals.push_back(argument);
                continue;
            }
            if (argument == "--")
            {
                operandsOnly = true;
                continue;
            }
            if (argument == "--help" || argument == "-h")
            {
                // Returning here skips the operand count below, so help can be had without the
                // operands a run would need.
                invocation.mHelpWanted = true;
                return invocation;
            }
            std::string value;
            const OptionSpec* option = Match(argument, value);
            if (option == nullptr)
            {
                throw UsageError("unknown option '" + argument + "' for '" + mCommand.name + "'");
            }
            // An attached value is never empty, because `Match` accepts one only if text follows
            // the prefix. An empty value thus means that it has to come from the next argument,
            // which is taken whatever it looks like: `-o --help` makes `--help` the value.
            if (!option->valueName.empty() && value.empty())
            {
                if (i + 1 >= arguments.size())
                {
                    throw UsageError("option '" + option->name + "' needs a value (" + option->valueName +
                                     ")");
                }
                value = arguments[++i];
            }
            // A flag given twice is recorded once. An option with a value is appended even if it
            // is not repeatable, and `Invocation::Value` then picks the last one.
            if (!option->repeatable && invocation.mValues.count(option->name) != 0 &&
                option->valueName.empty())
            {
                continue;
            }
            // A flag stores an empty string, which is enough for `Has` to find its name.
            invocation.mValues[option->name].push_back(value);
        }
        if (invocation.mPositionals.size() < mCommand.minOperands)
        {
            throw UsageError("'" + mCommand.name + "' needs " + mCommand.operands);
        }
        return invocation;
    }

private:
    // The option an argument names; `value` receives a value attached to it (`-Ifoo`, `--out=x`).
    const OptionSpec* Match(const std::string& argument, std::string& value) const
    {
        for (const OptionSpec& option : mCommand.options)
        {
            if (argument == option.name)
            {
                return &option;
            }
            if (option.valueName.empty())
            {
                continue;
            }
            // Names of two characters take the value directly, longer ones need an equals sign.
            // `-DLEVEL=3` gives `LEVEL=3` for `-D`, and `--out=x` gives `x` for `--out`. A bare
            // `--out=` fails the size test below and ends up as an unknown option.
            const bool longOption = option.name.size() > 2;
            const std::string prefix = longOption ? option.name + "=" : option.name;
            if (argument.size() > prefix.size() && argument.compare(0, prefix.size(), prefix) == 0)
            {
                value = argument.substr(prefix.size());
                return &option;
            }
        }
        return nullptr;
    }

    // Held by reference, and `Match` returns pointers into its options, so the specification must
    // outlive the parser.
    const CommandSpec& mCommand;
};

// May return `fallback` itself by reference. A caller that passes a temporary must copy the result
// before the full expression ends.
const std::string& Invocation::Value(const std::string& option, const std::string& fallback) const
{
    const auto found = mValues.find(option);
    return found == mValues.end() || found->second.empty() ? fallback : found->second.back();
}

const std::vector<std::string>& Invocation::Values(const std::string& option) const
{
    // Static, so that the returned reference stays valid when the option is absent.
    static const std::vector<std::string> none;
    const auto found = mValues.find(option);
    return found == mValues.end() ? none : found->second;
}

CommandRegistration::CommandRegistration(CommandSpec spec)
{
    Registry().push_back(std::move(spec));
}

std::vector<const CommandSpec*> Commands()
{
    std::vector<const CommandSpec*> commands;
    for (const CommandSpec& command : Registry())
    {
        commands.push_back(&command);
    }
    // Commands with equal `order` keep the sequence in which they registered, which across source
    // files is not fixed; distinct numbers keep the listing stable.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CommandSpec* a, const CommandSpec* b) { return a->order < b->order; });
    return commands;
}

std::string FormatInputError(const InputError& error)
{
    std::ostringstream text;
    if (error.Path().empty())
    {
        text << "vantrel";
    }
    else
    {
        text << error.Path();
        if (error.Line() > 0)
        {
            text << "(" << error.Line() << ")";
        }
    }
    text << ": error: " << error.what();
    return text.str();
}

int RunShell(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty())
    {
        PrintShellHelp(err);
        return ExitUsageError;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help")
    {
        // `help` followed by an unknown name falls through to the general help and still succeeds.
        if (first == "help" && arguments.size() > 1)
        {
            if (const CommandSpec* command = FindCommand(arguments[1]))
            {
                PrintCommandHelp(*command, out);
                return ExitSuccess;
            }
        }
        PrintShellHelp(out);
        return ExitSuccess;
    }
    if (first == "--version")
    {
        out << "vantrel " << VANTREL_VERSION << "\n";
        return ExitSuccess;
    }
    const CommandSpec* command = FindCommand(first);
    if (command == nullptr)
    {
        err << "vantrel: error: unknown command '" << first << "'\nRun 'vantrel --help' for the commands.\n";
        return ExitUsageError;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Both parsing and the run are inside the block, so a command may throw `UsageError` for
    // checks the option table can't express. The general handler has to stay last: the two error
    // classes derive from `std::exception` and would otherwise never reach their own handlers.
    try
    {
        const Invocation invocation = ArgumentParser(*command).Parse(rest);
        if (invocation.HelpWanted())
        {
            PrintCommandHelp(*command, out);
            return ExitSuccess;
        }
        return command->run(invocation, out);
    }
    catch (const UsageError& error)
    {
        err << "vantrel: error: " << error.what() << "\nRun 'vantrel " << command->name
            << " --help' for its usage.\n";
        return ExitUsageError;
    }
    catch (const InputError& error)
    {
        // Pushes out what the command has already written, so that the message comes after it when
        // both streams go to the same place.
        out.flush();
        err << FormatInputError(error) << "\n";
        return ExitInputError;
    }
    catch (const std::exception& error)
    {
        out.flush();
        err << "vantrel: error: " << error.what() << "\n";
        return ExitInputError;
    }
}

} // namespace VantrelCli
