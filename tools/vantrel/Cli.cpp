// The shell of `vantrel`: the command table, the one argument parser, help texts and the mapping
// of errors to messages and exit codes.
#include "Cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace VantrelCli
{
namespace
{

// Takes a command line from its words to an exit code. The first word picks a command from a table
// that static registration objects fill, the remaining words are split by that command's option
// table, and RunShell calls the command and maps its exceptions to messages and exit codes. For
// output there is a stream buffer that gathers text for a descriptor and keeps the first write
// error, and a file built on it that must be committed before its text replaces the target.
std::vector<CommandSpec>& Registry()
{
    // Built at the first call, so a registration object in another file can use it during static
    // initialization, whose order across files is not fixed.
    static std::vector<CommandSpec> commands;
    return commands;
}

// The block in which output is handed to the system.
constexpr std::size_t BufferSize = std::size_t(1) << 16;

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

void PrintOptions(std::ostream& out, const std::vector<const OptionSpec*>& options)
{
    // The widest label is found first so that the help texts line up: with "-h, --help" (10
    // characters) as the widest, they start 12 characters after the indent.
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
    // Listed last and added here, because the argument parser handles help itself and the
    // command's own table need not name it.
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

const CommandSpec* FindCommand(const std::string& name)
{
    for (const CommandSpec& command : Registry())
    {
        if (command.name == name)
        {
            // Points into the table's vector, so it holds only while no further command is
            // registered.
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

    Invocation Parse(const std::vector<std::string>& arguments) const
    {
        Invocation invocation;
        bool operandsOnly = false;
        for (std::size_t i = 0; i < arguments.size(); ++i)
        {
            const std::string& argument = arguments[i];
            // A lone "-" and an empty argument are shorter than two characters and so count as
            // operands.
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
                // Returning here skips the operand count below, so help works without operands. A
                // bad option before it still throws.
                invocation.mHelpWanted = true;
                return invocation;
            }
            std::string value;
            const OptionSpec* option = Match(argument, value);
            if (option == nullptr)
            {
                throw UsageError("unknown option '" + argument + "' for '" + mCommand.name + "'");
            }
            // An empty value means the argument was the bare option name, since Match accepts an
            // attached value only when it has text. The next argument is then taken whatever it
            // looks like, even "--" or "--help".
            if (!option->valueName.empty() && value.empty())
            {
                if (i + 1 >= arguments.size())
                {
                    throw UsageError("option '" + option->name + "' needs a value (" + option->valueName +
                                     ")");
                }
                value = arguments[++i];
            }
            // A repeated plain flag is kept once. An option with a value keeps each one even when
            // not repeatable, and Value then returns the last.
            if (!option->repeatable && invocation.mValues.count(option->name) != 0 &&
                option->valueName.empty())
            {
                continue;
            }
            // A flag stores an empty string here, which is enough for Has to find it.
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
            // A long option attaches its value with "=", a two-character one directly: "--out=x"
            // gives "x" and "-Ifoo" gives "foo", while "-I=foo" gives "=foo".
            const bool longOption = option.name.size() > 2;
            const std::string prefix = longOption ? option.name + "=" : option.name;
            // The argument must be longer than the prefix, so "--out=" with nothing after it
            // matches no option and is reported as unknown.
            if (argument.size() > prefix.size() && argument.compare(0, prefix.size(), prefix) == 0)
            {
                value = argument.substr(prefix.size());
                return &option;
            }
        }
        return nullptr;
    }

    // A reference, so the command must outlive the parser.
    const CommandSpec& mCommand;
};

const std::string& Invocation::Value(const std::string& option, const std::string& fallback) const
{
    const auto found = mValues.find(option);
    // The result may refer to `fallback` itself, so a caller that passes a temporary must not keep
    // the reference past that expression.
    return found == mValues.end() || found->second.empty() ? fallback : found->second.back();
}

const std::vector<std::string>& Invocation::Values(const std::string& option) const
{
    // Static, so the reference returned for an absent option stays valid.
    static const std::vector<std::string> none;
    const auto found = mValues.find(option);
    return found == mValues.end() ? none : found->second;
}

CommandRegistration::CommandRegistration(CommandSpec spec)
{
    // Growing the vector can move the specs, so pointers from Commands or FindCommand are for use
    // once registration is over.
    Registry().push_back(std::move(spec));
}

std::vector<const CommandSpec*> Commands()
{
    std::vector<const CommandSpec*> commands;
    for (const CommandSpec& command : Registry())
    {
        commands.push_back(&command);
    }
    // Commands of equal order stay in the order they were registered, which can depend on the
    // order of static initialization.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CommandSpec* a, const CommandSpec* b) { return a->order < b->order; });
    return commands;
}

DescriptorBuffer::DescriptorBuffer(int descriptor) : mDescriptor(descriptor), mBuffer(BufferSize)
{
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
}

DescriptorBuffer::~DescriptorBuffer()
{
    // A failure here reaches nobody; an owner that needs to know calls Drain first and reads
    // Error.
    Drain();
}

bool DescriptorBuffer::Drain()
{
    WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The block is emptied even after a failed write, so later text is dropped instead of piling
    // up.
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return mError == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!Drain())
    {
        return traits_type::eof();
    }
    // Draining has made room for `c`. An end-of-file value carries no character and only asks for
    // the drain; not_eof then turns it into a value that means success.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count)
{
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr()))
    {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    // What is gathered goes out first, so the text keeps its order. With 60,000 bytes gathered in
    // the 65,536-byte block, 10,000 more do not fit: the block is drained and then takes them.
    if (!Drain())
    {
        return 0;
    }
    if (size < mBuffer.size())
    {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    // Text of a whole block or more skips the buffer, which saves a copy.
    WriteAll(text, size);
    return mError == 0 ? count : 0;
}

int DescriptorBuffer::sync()
{
    return Drain() ? 0 : -1;
}

void DescriptorBuffer::WriteAll(const char* text, std::size_t count)
{
    while (count != 0 && mError == 0)
    {
        // The system may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t written = ::write(mDescriptor, text, count);
        if (written < 0)
        {
            // An interrupted call leaves the error at 0 and the same bytes are tried again. Any
            // other error ends the loop and stays set, so later calls write nothing.
            mError = errno == EINTR ? 0 : errno;
            continue;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
}

std::string CannotWrite(const std::string& what, int error)
{
    return "cannot write " + what + ": " + std::strerror(error);
}

namespace
{

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// The mode a new file gets: read and write for all, less the process's umask.
mode_t NewFileMode()
{
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0644.
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(std::string path) : mPath(std::move(path)), mStream(nullptr)
{
    struct stat info;
    mExists = ::stat(mPath.c_str(), &info) == 0;
    if (mExists)
    {
        // Kept for Is, which compares files by device and inode instead of by path.
        mDevice = info.st_dev;
        mInode = info.st_ino;
    }
    if (mExists && !S_ISREG(info.st_mode))
    {
        // mTarget stays empty in this branch, which tells Commit not to rename and the destructor
        // not to unlink.
        mWritten = mPath;
        mDescriptor = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    }
    else
    {
        // Through a link, the file it names is replaced, not the link.
        mTarget = mPath;
        if (mExists)
        {
            // When the path cannot be resolved, mTarget stays as given. The resolved string is
            // allocated by realpath and must be freed.
            if (char* real = ::realpath(mPath.c_str(), nullptr))
            {
                mTarget = real;
                std::free(real);
            }
        }
        const std::size_t slash = mTarget.rfind('/');
        const std::string directory =
            slash == std::string::npos ? std::string() : mTarget.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? mTarget : mTarget.substr(slash + 1);
        // The temporary shares the target's directory so that the rename stays within one file
        // system: "out/a.h" gives "out/.a.h.XXXXXX".
        std::string pattern = directory + "." + name + ".XXXXXX";
        // Replaces the X's in `pattern` itself, which afterwards holds the real name.
        mDescriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (mDescriptor >= 0)
        {
            // mkostemp creates the file for its owner alone, so the mode is then set to that of
            // the file replaced, or to the usual one for a new file.
            mWritten = pattern;
            ::fchmod(mDescriptor, mExists ? info.st_mode & 07777 : NewFileMode());
        }
    }
    if (mDescriptor < 0)
    {
        throw InputError(CannotWrite(Quoted(mPath), errno));
    }
    mBuffer = std::make_unique<DescriptorBuffer>(mDescriptor);
    // Setting the buffer also clears the error state that a stream built without one starts in.
    mStream.rdbuf(mBuffer.get());
}

OutputFile::~OutputFile()
{
    if (mDescriptor >= 0)
    {
        ::close(mDescriptor);
    }
    if (!mCommitted && !mTarget.empty())
    {
        ::unlink(mWritten.c_str());
    }
}

bool OutputFile::Is(const std::string& hostPath) const
{
    struct stat info;
    // The identity is the one read at construction, so a target that did not exist then matches
    // nothing.
    return mExists && ::stat(hostPath.c_str(), &info) == 0 && info.st_dev == mDevice && info.st_ino == mInode;
}

// Call it once: the descriptor is given up here, and a second call would fail to close it and
// throw.
void OutputFile::Commit()
{
    mStream.flush();
    int error = mBuffer->Drain() ? 0 : mBuffer->Error();
    const int descriptor = mDescriptor;
    // Cleared before anything can throw, so the destructor does not close the descriptor again.
    mDescriptor = -1;
    // Closing can report a write error the system had put off; an earlier error takes precedence.
    if (::close(descriptor) != 0 && error == 0)
    {
        error = errno;
    }
    // Only complete text reaches the rename. On an error mCommitted stays false and the destructor
    // removes the temporary.
    if (error == 0 && !mTarget.empty() && ::rename(mWritten.c_str(), mTarget.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        throw InputError(CannotWrite(Quoted(mPath), error));
    }
    mCommitted = true;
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
        // Help nobody asked for goes to `err` with exit code 2; requested help goes to `out` with
        // 0.
        PrintShellHelp(err);
        return ExitUsageError;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help")
    {
        if (first == "help" && arguments.size() > 1)
        {
            // An unknown name after "help" falls through to the general help.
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
    try
    {
        // Parsed inside the try, so a wrong option gets the same message and hint as a UsageError
        // from the command.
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
        // Flushed first, so that output already made comes before the message when both go to one
        // place.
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
