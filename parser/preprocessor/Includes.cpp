// The include row parser and the include search.
#include "parser/preprocessor/Includes.h"

#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"
#include "parser/text/Paths.h"

#include <algorithm>

namespace CppPreprocessor2
{

// Turns an include row into a path and the path into loaded rows. The parser strips the delimiters
// and stores only the text between them, so the search treats the quoted and the angle-bracket
// form alike. The search then asks the cache for one candidate directory after another and stops
// at the first that yields rows, or throws.
Parsing::StringRange IncludeParser::Parse(Parsing::StringRange input)
{
    Parsing::StringRange rest = input;
    rest.SkipLeadingWhitespace();
    if (rest.Empty() || *rest.begin != u'#')
    {
        return input;
    }
    // Whitespace is skipped on both sides of the `#`, so `  #  include "a.h"` is recognised too.
    ++rest.begin;
    rest.SkipLeadingWhitespace();
    if (!rest.StartsWith(u"include"))
    {
        return input;
    }
    rest.begin += 7;
    rest.SkipLeadingWhitespace();
    Parsing::QuotesParser quoted(u'"');
    Parsing::StringRange after = Parsing::TryParse(quoted, rest);
    if (!quoted.GetToken().Empty())
    {
        // `path` is written only on a match, so a parser used for several rows needs Reset between
        // them or it keeps the previous path.
        path = quoted.GetContents();
        return after;
    }
    Parsing::BracketParser bracketed(u'<', u'>');
    after = Parsing::TryParse(bracketed, rest);
    if (!bracketed.GetToken().Empty())
    {
        path = bracketed.GetContents();
        return after;
    }
    return input;
}

namespace
{

// The directories an include is searched in, in order.
std::vector<const std::u16string*> SearchOrder(const std::u16string& directory,
                                               const std::u16string& rootDirectory,
                                               const std::vector<std::u16string>& includePaths)
{
    std::vector<const std::u16string*> order{&directory, &rootDirectory};
    for (const std::u16string& includeDirectory : includePaths)
    {
        order.push_back(&includeDirectory);
    }
    return order;
}

} // namespace

IncludedFile FindInclude(FileCache& files, const std::u16string& directory,
                         const std::u16string& rootDirectory, const std::vector<std::u16string>& includePaths,
                         Parsing::StringRange path)
{
    std::u16string name = path.ToString();
    std::replace(name.begin(), name.end(), u'/', u'\\');
    const bool hasDirectory = name.find(u'\\') != std::u16string::npos;

    IncludedFile found;
    // True when the file is in `candidate`; `found` then describes it.
    const auto tryDirectory = [&](const std::u16string& candidate)
    {
        General::CombinedFilePath fullName(candidate, name);
        found.rows = files.GetPreparedRows(fullName);
        if (found.rows == nullptr)
        {
            return false;
        }
        found.directory =
            hasDirectory
                ? std::u16string(General::CombinedFilePath(candidate, General::ParentDirectory(name)))
                : candidate;
        found.path = std::move(fullName);
        return true;
    };

    if (tryDirectory(directory))
    {
        return found;
    }
    // The same directory twice would only ask the loader the same question again.
    if (rootDirectory != directory && tryDirectory(rootDirectory))
    {
        return found;
    }
    for (const std::u16string& includeDirectory : includePaths)
    {
        if (tryDirectory(includeDirectory))
        {
            return found;
        }
    }
    // Something that is no header (a directory, a device) or that cannot be read stands where the
    // search looked: "not found" would be wrong, so say what it is, at the first such place.
    for (const std::u16string* candidate : SearchOrder(directory, rootDirectory, includePaths))
    {
        const std::u16string problem = files.LoadProblem(General::CombinedFilePath(*candidate, name));
        if (!problem.empty())
        {
            throw CppPreprocessor2Exception(u"Couldn't read file " + path.ToString() + u": " + problem);
        }
    }
    throw CppPreprocessor2Exception(u"Couldn't find file " + name);
}

} // namespace CppPreprocessor2
