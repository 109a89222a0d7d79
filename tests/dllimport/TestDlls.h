// Real Windows libraries for the tests, built from C and C++ sources with clang and lld-link for
// the 32-bit (and 64-bit) Windows targets, the export lists that llvm-readobj gives for them, and
// decorated names built to blow up the demangler.
#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace VantrelTest
{

// Runs a shell command and returns what it wrote to stdout; `status` receives its exit code.
inline std::string RunCommand(const std::string& command, int& status)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
    {
        throw std::runtime_error("cannot run: " + command);
    }
    std::string output;
    char buffer[4096];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    {
        output.append(buffer, read);
    }
    const int result = ::pclose(pipe.release());
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
    {
        throw std::runtime_error("cannot write " + path.string());
    }
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What to build: one source file, an optional module-definition file, the target triple.
struct LibrarySource
{
    std::string name;      // file name stem
    std::string extension; // "c" or "cpp"
    std::string code;
    std::string definitions; // contents of a .def file; empty for none
    bool is64Bit = false;
    bool isExecutable = false;     // an executable with an entry point `main` and no exports
    std::string compileFlags = {}; // added to the compiler's command line
    // Export every external symbol the object defines, through a .def file made from llvm-nm's
    // list; what the code calls outside the library stays unresolved.
    bool exportsEverything = false;
};

// Builds libraries into a temporary directory of its own.
class LibraryBuilder
{
public:
    // The path of the built image; throws when the compiler or the linker fails.
    std::string Build(const LibrarySource& source)
    {
        const std::filesystem::path stem = mDirectory.HostPath(source.name);
        const std::string sourcePath = stem.string() + "." + source.extension;
        const std::string objectPath = stem.string() + ".obj";
        const std::string imagePath = stem.string() + (source.isExecutable ? ".exe" : ".dll");
        WriteFile(sourcePath, source.code);
        const std::string triple = source.is64Bit ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
        std::string link = "lld-link-14 /nodefaultlib /out:'" + imagePath + "' '" + objectPath + "'";
        link += source.is64Bit ? " /machine:x64" : " /machine:x86";
        link += source.isExecutable ? " /entry:main /subsystem:console" : " /dll /noentry";
        Run("clang-14 --target=" + triple + " " + source.compileFlags + " -c -o '" + objectPath + "' '" +
            sourcePath + "' 2>&1");
        std::string definitions = source.definitions;
        if (source.exportsEverything)
        {
            definitions = "EXPORTS\n";
            std::istringstream symbols(
                Run("llvm-nm-14 --defined-only --extern-only --format=just-symbols '" + objectPath + "'"));
            std::string symbol;
            while (std::getline(symbols, symbol))
            {
                definitions += "  " + symbol + "\n";
            }
            link += " /force:unresolved";
        }
        if (!definitions.empty())
        {
            const std::string defPath = stem.string() + ".def";
            WriteFile(defPath, definitions);
            link += " /def:'" + defPath + "'";
        }
        Run(link + " 2>&1");
        return imagePath;
    }

    const std::filesystem::path& Directory() const { return mDirectory.Root(); }

private:
    static std::string Run(const std::string& command)
    {
        int status = 0;
        std::string output = RunCommand(command, status);
        if (status != 0)
        {
            throw std::runtime_error("failed: " + command + "\n" + output);
        }
        return output;
    }

    TemporaryDirectory mDirectory{"vantrel-dll"};
};

// The named exports that llvm-readobj lists for an image, in its (ordinal) order.
inline std::vector<std::string> ReadobjExportNames(const std::string& imagePath)
{
    int status = 0;
    const std::string output = RunCommand("llvm-readobj-14 --coff-exports '" + imagePath + "'", status);
    if (status != 0)
    {
        throw std::runtime_error("llvm-readobj failed on " + imagePath);
    }
    std::vector<std::string> names;
    std::istringstream lines(output);
    std::string line;
    const std::string key = "Name: ";
    while (std::getline(lines, line))
    {
        const std::size_t at = line.find(key);
        if (at != std::string::npos && line.find_first_not_of(' ') == at && at + key.size() < line.size())
        {
            names.push_back(line.substr(at + key.size()));
        }
    }
    return names;
}

// The names of an image's name pointer table, one per entry in table order, as GNU objdump lists
// them: unlike llvm-readobj, which gives one name per function, it shows a name listed twice.
inline std::vector<std::string> ObjdumpNamePointerNames(const std::string& imagePath)
{
    int status = 0;
    const std::string output = RunCommand("objdump -p '" + imagePath + "'", status);
    if (status != 0)
    {
        throw std::runtime_error("objdump failed on " + imagePath);
    }
    std::vector<std::string> names;
    std::istringstream lines(output);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line))
    {
        if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos)
        {
            inTable = true;
        }
        else if (inTable && line.empty())
        {
            break;
        }
        else if (inTable)
        {
            names.push_back(line.substr(line.find("] ") + 2));
        }
    }
    return names;
}

// C++ exports decorated by the Microsoft scheme: a class with constructor, destructor, method and
// assignment operator, a function in a namespace, a template instance, an overloaded operator.
inline const LibrarySource& CppLibrary(bool is64Bit = false)
{
    static const std::string code = R"(
namespace Shapes {
struct __declspec(dllexport) Circle {
    Circle();
    ~Circle();
    int Area(int radius);
    static long Pi();
    int value;
};
Circle::Circle() : value(0) {}
Circle::~Circle() {}
int Circle::Area(int radius) { return 3 * radius * radius; }
long Circle::Pi() { return 3; }
__declspec(dllexport) int Scale(char* name, unsigned short factor) { return factor + (name != 0); }
}
template <typename T> T Twice(T value) { return value + value; }
template __declspec(dllexport) int Twice<int>(int);
struct Vec { int x; };
__declspec(dllexport) Vec operator+(Vec a, Vec b) { Vec r = {a.x + b.x}; return r; }
__declspec(dllexport) int counter = 0;
)";
    static const LibrarySource library32{"shapes32", "cpp", code, "", false};
    static const LibrarySource library64{"shapes64", "cpp", code, "", true};
    return is64Bit ? library64 : library32;
}

// C exports of every kind: cdecl, stdcall, fastcall, an alias, an ordinal-only export, a
// forwarded export, and names that show the sort order.
inline const LibrarySource& CLibrary(bool is64Bit = false)
{
    static const std::string code = R"(
__declspec(dllexport) int __stdcall StdAdd(int a, int b) { return a + b; }
__declspec(dllexport) int __fastcall FastAdd(int a, int b) { return a + b; }
int Zeta(void) { return 1; }
int alpha(void) { return 2; }
int _beta(void) { return 3; }
int Alpha(void) { return 4; }
int Shared(int a) { return a; }
int Hidden(int a) { return -a; }
)";
    static const std::string definitions = R"(EXPORTS
  Zeta
  alpha
  _beta
  Alpha
  Shared
  SharedAlias=Shared
  Hidden @40 NONAME
  TickCount=kernel32.GetTickCount
)";
    static const LibrarySource library32{"plain32", "c", code, definitions, false};
    static const LibrarySource library64{"plain64", "c", code, definitions, true};
    return is64Bit ? library64 : library32;
}

// The Zeta, alpha, _beta, Alpha library of the sort order, and nothing else.
inline const LibrarySource& SortLibrary()
{
    static const LibrarySource library{"sorted", "c",
                                       "int Zeta(void){return 1;}\nint alpha(void){return 2;}\n"
                                       "int _beta(void){return 3;}\nint Alpha(void){return 4;}\n",
                                       "EXPORTS\n  Zeta\n  alpha\n  _beta\n  Alpha\n", false};
    return library;
}

// The template-heavy library of tests/dllimport/data with every symbol exported: thousands of real
// decorated names, the standard containers among them. It is compiled against the C++ library
// headers of the host's g++, for the Microsoft target. Those headers read two things the target
// lacks: the compiler's value for a set atomic flag, and (32-bit) a glibc header only multilib
// systems carry, given an empty stand-in. Thread-safe statics would need the TLS runtime, and
// __vectorcall needs SSE on x86.
inline const LibrarySource& TemplateLibrary(bool is64Bit)
{
    static const TemporaryDirectory stubs("vantrel-stubs");
    static const std::string flags = []
    {
        stubs.Write("gnu/stubs-32.h", "");
        int status = 0;
        std::string version = RunCommand("g++ -dumpversion", status);
        std::string machine = RunCommand("g++ -dumpmachine", status);
        version.erase(version.find_last_not_of("\n") + 1);
        machine.erase(machine.find_last_not_of("\n") + 1);
        return "-xc++ -std=c++17 -fno-exceptions -fno-threadsafe-statics -Wno-everything "
               "-D__GCC_ATOMIC_TEST_AND_SET_TRUEVAL=1 -isystem '" +
               stubs.Root().string() + "' -isystem /usr/include/c++/" + version + " -isystem /usr/include/" +
               machine + "/c++/" + version + " -isystem /usr/include -isystem /usr/include/" + machine;
    }();
    static const std::string code =
        ReadFile(std::string(VANTREL_SOURCE_DIR) + "/tests/dllimport/data/template_library.cxx");
    static const LibrarySource library32{"templates32",     "cpp", code, "", false, false,
                                         flags + " -msse2", true};
    static const LibrarySource library64{"templates64", "cpp", code, "", true, false, flags, true};
    return is64Bit ? library64 : library32;
}

// A variable whose type nests `levels` instances of a template A, each with the previous one as
// its first argument and `references` - 1 back-references to it: the text grows `references`-fold
// at every level (`?x@@3V?$A@V?$A@H@@V1@...@@A`). Ten references, eight levels: 286 bytes, 10^8
// copies of the innermost name; nine levels: 320 bytes.
inline std::string NestedTemplateBackReferences(int references, int levels)
{
    std::string type = "V?$A@H@@";
    for (int level = 0; level < levels; ++level)
    {
        std::string next = "V?$A@" + type;
        for (int i = 1; i < references; ++i)
        {
            next += "V1@";
        }
        type = next + "@@";
    }
    return "?x@@3" + type + "A";
}

// The same blow-up as the class template around the variable x (`?x@?$A@...@@3HA`): its qualified
// name itself is what blows up; 285 bytes for eight levels, 319 for nine.
inline std::string ScopeBackReferences(int levels)
{
    const std::string type = NestedTemplateBackReferences(10, levels).substr(5);
    return "?x@" + type.substr(1, type.size() - 2) + "3HA";
}

// A function whose parameters are function pointers, each taking the one before ten times
// (`P6AX0000000000@Z`): the table of parameters makes the text grow tenfold nine times.
inline std::string NestedParameterBackReferences()
{
    std::string name = "?f@@YAXP6AXH@Z";
    for (char index = '0'; index <= '8'; ++index)
    {
        name += "P6AX" + std::string(10, index) + "@Z";
    }
    return name + "@Z";
}

// A 1.5 KB library that exports one constant under `exportName`.
inline LibrarySource ExportingLibrary(const std::string& stem, const std::string& exportName)
{
    return {stem, "c", "const int Exported = 1;\n", "EXPORTS\n  " + exportName + "=Exported DATA\n"};
}

// The 1.5 KB library exporting the 286-byte name of NestedTemplateBackReferences.
inline const LibrarySource& HostileLibrary()
{
    static const LibrarySource library = ExportingLibrary("hostile", NestedTemplateBackReferences(10, 8));
    return library;
}

// A 32-bit executable without an export directory.
inline const LibrarySource& ExecutableWithoutExports()
{
    static const LibrarySource executable{"noexports", "c",   "int main(void) { return 0; }\n",
                                          "",          false, true};
    return executable;
}

// The image built from `source`, built once per test process.
inline const std::string& BuiltImage(const LibrarySource& source)
{
    static LibraryBuilder builder;
    static std::map<std::string, std::string> images;
    const auto found = images.find(source.name);
    if (found != images.end())
    {
        return found->second;
    }
    return images.emplace(source.name, builder.Build(source)).first->second;
}

} // namespace VantrelTest
