// The `vantrel` Python module: parse headers into a tree of definitions (`parse`), parse one more
// function declaration against a tree (`Namespace.parse_function`), list the exports of a DLL
// (`exports`) and undecorate Microsoft C++ names (`undecorate`). Failures raise `ParseError` (with
// `file`, `line` and `message`), `ExportsError`, or ValueError for a bad argument. The parse runs
// without the interpreter lock, so other Python threads go on meanwhile.
#include "Tree.h"
#include "vantrel/dllimport/DllImportException.h"
#include "vantrel/dllimport/DllSymbolImporter.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"
#include "vantrel/parser/Errors.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/ParserException.h"
#include "vantrel/parser/Text.h"

#include <optional>
#include <pybind11/eval.h>
#include <pybind11/stl.h>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;
using namespace Vantrel::Parser;
using namespace Vantrel::DllImport;

namespace VantrelPython
{
namespace
{

// The exception classes, made when the module is imported.
py::object& ParseErrorClass()
{
    // Starts as a null handle. The module body assigns the class through the returned reference,
    // so that has to happen before an exception is translated.
    static py::object parseError;
    return parseError;
}
py::object& ExportsErrorClass()
{
    static py::object exportsError;
    return exportsError;
}

constexpr const char* ErrorClasses = R"(
class ParseError(Exception):
    """A header set that could not be read: the message, and the header and line where the failure
    lies (file None and line 0 when it has no place)."""

    def __init__(self, message, file, line):
        super().__init__(f"{file}({line}): {message}" if file else message)
        self.message = message
        self.file = file
        self.line = line


class ExportsError(Exception):
    """A DLL whose exports could not be read."""
)";

// The match is exact, so "X64" is refused with a ValueError.
LayoutTarget TargetOf(const std::string& target)
{
    if (target == "x86")
    {
        return LayoutTarget::Win32;
    }
    if (target == "x64")
    {
        return LayoutTarget::Win64;
    }
    throw py::value_error("target must be 'x86' or 'x64', not '" + target + "'");
}

// `defines` as (name, value) pairs: a mapping of names to values (None for an empty value), or
// strings "NAME" (value 1) and "NAME=VALUE".
std::vector<std::pair<std::string, std::string>> SymbolsOf(const py::object& defines)
{
    // Stays empty for None, which is the default of `parse`.
    std::vector<std::pair<std::string, std::string>> symbols;
    if (defines.is_none())
    {
        return symbols;
    }
    // Dicts need a branch of their own because iterating one gives just its keys: in the loop
    // below, {"A": 2} would come out as A=1.
    if (py::isinstance<py::dict>(defines))
    {
        for (const auto& [name, value] : defines.cast<py::dict>())
        {
            // Names and values go through Python's str(), so the number 2 becomes "2". None is
            // caught first, since str() would turn it into the text "None".
            symbols.emplace_back(py::str(name),
                                 value.is_none() ? std::string() : std::string(py::str(value)));
        }
        return symbols;
    }
    for (const py::handle item : defines)
    {
        const std::string text = item.cast<std::string>();
        // The first '=' splits, so "A=B=C" is the name A with the value "B=C". "A=" gives an empty
        // value, unlike a plain "A", which gives 1.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
        {
            symbols.emplace_back(text, "1");
        }
        else
        {
            symbols.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    return symbols;
}

// Sets up the parser inside a new tree, parses, and wraps the root. Everything that reads Python
// objects, such as `defines`, is done before the interpreter lock is released.
py::object Parse(const std::vector<std::string>& headers, const std::vector<std::string>& includeDirs,
                 const py::object& defines, bool msvc, const std::string& target,
                 std::optional<unsigned> jobs, bool keepGoing)
{
    if (headers.empty())
    {
        throw py::value_error("parse needs at least one header");
    }
    // The parser is a member of the tree, not a local, because its registry must outlive this call
    // for later `parse_function` calls.
    auto tree = std::make_shared<Tree>();
    tree->target = TargetOf(target);
    tree->headers = headers;
    FileParser& parser = tree->parser;
    parser.SetTarget(tree->target);
    parser.SetKeepGoing(keepGoing);
    // Without `jobs` the parser keeps its own default.
    if (jobs)
    {
        parser.SetJobs(*jobs);
    }
    for (const std::string& directory : includeDirs)
    {
        parser.AddIncludePath(FromHostPath(directory));
    }
    if (msvc)
    {
        // The preset depends on the target, so `tree->target` must be set by now. The caller's own
        // defines are added after it.
        for (const auto& [name, value] : MsvcPresetSymbols(tree->target))
        {
            parser.AddSymbol(name, value);
        }
    }
    for (const auto& [name, value] : SymbolsOf(defines))
    {
        parser.AddSymbol(FromUtf8(name), FromUtf8(value));
    }
    std::vector<std::u16string> paths;
    paths.reserve(headers.size());
    for (const std::string& header : headers)
    {
        paths.push_back(FromHostPath(header));
    }
    {
        // The inner block bounds the release: its end takes the lock back, also when Parse throws,
        // so Wrap and the error translation run with the lock held. Code in this block must not
        // touch Python objects. The tree is still local to this call, so no other Python thread
        // can reach it half built.
        py::gil_scoped_release unlocked;
        tree->root = parser.Parse(tree->lines, paths);
    }
    // From here the Python object shares ownership of the tree. If the parse threw instead, the
    // tree is freed as this frame unwinds.
    return Wrap(tree, tree->root);
}

std::vector<std::string> Exports(const std::string& dll)
{
    std::vector<std::string> names;
    for (const DllExportedSymbol& symbol : DllSymbolImporter::ImportSymbols(FromHostPath(dll)))
    {
        names.push_back(ToUtf8(symbol.SymbolName()));
    }
    return names;
}

std::string Undecorate(const std::string& name, bool declaration)
{
    const std::u16string decorated = FromUtf8(name);
    return ToUtf8(declaration ? FunctionNameUndecorator::UndecorateToDeclaration(decorated)
                              : FunctionNameUndecorator::UndecorateToName(decorated));
}

// pybind11 calls this for a C++ exception that leaves a bound function. One that no catch below
// matches is thrown on out of here and goes to the translators registered before, which is how the
// py::value_error of TargetOf becomes a ValueError.
void TranslateErrors(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const ParserException& exception)
    {
        // An empty path becomes None, which makes ParseError leave the place out of its text.
        const py::object file =
            exception.HostFilePath().empty() ? py::object(py::none()) : py::cast(exception.HostFilePath());
        // The instance is built by calling the class, because its __init__ takes three arguments
        // and sets the attributes. PyErr_SetString could pass just one text.
        const py::object instance =
            ParseErrorClass()(ToUtf8(exception.Message()), file, exception.LineNumber());
        PyErr_SetObject(ParseErrorClass().ptr(), instance.ptr());
    }
    catch (const DllImportException& exception)
    {
        // ExportsError has no __init__ of its own, so a plain text is enough.
        PyErr_SetString(ExportsErrorClass().ptr(), exception.what());
    }
    catch (const ArgumentException& exception)
    {
        PyErr_SetString(PyExc_ValueError, exception.what());
    }
    catch (const InvalidOperationException& exception)
    {
        PyErr_SetString(PyExc_RuntimeError, exception.what());
    }
}

} // namespace
} // namespace VantrelPython

PYBIND11_MODULE(vantrel, module)
{
    using namespace VantrelPython;
    module.doc() = "Vantrel: C/C++ headers read as a binding generator needs them, with MSVC layouts for "
                   "x86 and x64, and the exports of Windows DLLs.";
    // Running the source in the module's own dictionary makes both classes attributes of
    // `vantrel`, where the next two lines fetch them.
    py::exec(ErrorClasses, module.attr("__dict__"));
    ParseErrorClass() = module.attr("ParseError");
    ExportsErrorClass() = module.attr("ExportsError");
    // Registered after both classes are stored, since the translator calls and raises them.
    py::register_exception_translator(&TranslateErrors);

    // Wrap hands out objects of these classes, so they are bound at import, before a parse can
    // return one.
    BindDefinitions(module);

    // None for `jobs` arrives as an empty optional. A negative number does not convert to
    // unsigned, so pybind11 raises TypeError before Parse runs.
    module.def("parse", &Parse, py::arg("headers"), py::arg("include_dirs") = std::vector<std::string>(),
               py::arg("defines") = py::none(), py::arg("msvc") = true, py::arg("target") = "x86",
               py::arg("jobs") = py::none(), py::arg("keep_going") = false,
               "Preprocesses, parses and loads the headers (host paths) and returns the root Namespace "
               "of their tree. include_dirs are searched after the including file's directory; defines "
               "is a dict of names to values or a list of 'NAME' and 'NAME=VALUE'; msvc adds the symbols "
               "of an MSVC build for the target ('x86' or 'x64'), which also sets the layout; jobs "
               "limits the threads (None: one). Raises ParseError at the first failure; with "
               "keep_going a declaration that does not parse or load is skipped instead, and the root's "
               "diagnostics list every error and warning.");
    module.def("exports", &Exports, py::arg("dll"),
               "The exported names of the DLL at this path, as its export table has them, sorted; "
               "[] when no file is there. Raises ExportsError for a file that cannot be read.");
    module.def("undecorate", &Undecorate, py::arg("name"), py::arg("declaration") = false,
               "The qualified function name of a Microsoft C++ decorated name, or with declaration=True "
               "the full declaration; a name that is not decorated comes back as it is.");
}
