// The command-line shell of `vantrel`: one table of subcommands, one argument parser, one way of
// reporting errors. A subcommand lives in its own file and registers itself with a static
// `CommandRegistration`; the shell parses its options from the option table it gives and calls `run`.
// The shell knows no option of any command.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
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

// A stream buffer that writes to a file descriptor, in large blocks, and remembers the system's
// error of the first write that failed; what is written after it is dropped. The descriptor is not
// closed.
class DescriptorBuffer : public std::streambuf
{
public:
    explicit DescriptorBuffer(int descriptor);
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
    ~DescriptorBuffer() override;

    // The errno of the first failed write; 0 while every write succeeded.
    int Error() const { return mError; }
    // Writes what is gathered; false when a write has failed, now or before.
    bool Drain();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void WriteAll(const char* text, std::size_t count);

    int mDescriptor;
    std::vector<char> mBuffer;
    int mError = 0;
};

// "cannot write WHAT: REASON", the one message of every output that fails: WHAT is "standard
// output" or the file's path in quotes, REASON the system's words for `error`.
std::string CannotWrite(const std::string& what, int error);

// The file of an -o option, written whole or not at all. The text goes to a new temporary file
// beside the target (beside the file a link names), which takes the target's place only once all
// of it is written: a failed or refused run leaves no new file behind and an existing one as it
// was. A target that is no regular file (a device, a pipe) is written in place.
class OutputFile
{
public:
    // Throws InputError "cannot write 'PATH': REASON" when the file cannot be made.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless Commit has put it in place.
    ~OutputFile();

    const std::string& Path() const { return mPath; }
    std::ostream& Stream() { return mStream; }
    // True when the target exists and is the file at `hostPath`, however either is spelled (through
    // a link, a hard link, `..`).
    bool Is(const std::string& hostPath) const;
    // Puts what was written in place. Throws InputError "cannot write 'PATH': REASON" when any of it
    // could not be written; the target is then as it was.
    void Commit();

private:
    std::string mPath;
    // Where the text goes now (the temporary, or the target itself) and the file it replaces.
    std::string mWritten;
    std::string mTarget;
    bool mExists = false;
    unsigned long long mDevice = 0;
    unsigned long long mInode = 0;
    int mDescriptor = -1;
    std::unique_ptr<DescriptorBuffer> mBuffer;
    std::ostream mStream;
    bool mCommitted = false;
};

// Runs `vantrel` with its arguments (without the program name); returns the exit code.
int RunShell(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Formats an input error as the shell prints it.
std::string FormatInputError(const InputError& error);

} // namespace VantrelCli
