// The `#define` and `#undef` row parsers and the row steps built on them.
#include "parser/preprocessor/DefineDirectives.h"

#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/Rows.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CppPreprocessor2
{
namespace
{

using Parsing::SkipSpace;
using Parsing::StringRange;
using Parsing::WordEnd;

// The row starts with `#`, where every directive starts.
bool IsDirective(StringRange row)
{
    const char16_t* first = SkipSpace(row.begin, row.end);
    return first != row.end && *first == u'#';
}

// Marks `definition` variadic when its last parameter is `...`, and gives it its refusal when its
// parameters or value take what expansion does not: `#define F(args...)`, `#define F(..., x)`,
// `__VA_OPT__` in a variadic macro's value.
void ClassifyParameters(MacroDefinition& definition)
{
    const std::vector<StringRange>& parameters = definition.parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        const std::u16string_view name = parameters[i].View();
        if (name == u"...")
        {
            if (i + 1 != parameters.size())
            {
                definition.refusal = u"... before the last parameter";
                return;
            }
            definition.variadic = true;
        }
        else if (name.ends_with(u"..."))
        {
            definition.refusal = u"named variadic parameter";
            return;
        }
    }
    if (!definition.variadic)
    {
        return;
    }
    const StringRange value = definition.value;
    for (const char16_t* p = value.begin; p != value.end;)
    {
        const char16_t* wordEnd = WordEnd(p, value.end);
        if (wordEnd == p)
        {
            ++p;
            continue;
        }
        if (StringRange(p, wordEnd).View() == u"__VA_OPT__")
        {
            definition.refusal = u"__VA_OPT__";
            return;
        }
        p = wordEnd;
    }
}

// The macro name at the start of a `#define` name range (`F` of `F(a, b)`).
StringRange MacroName(StringRange name)
{
    const char16_t* first = SkipSpace(name.begin, name.end);
    return StringRange(first, WordEnd(first, name.end));
}

} // namespace

StringRange DefineRowParser::Parse(StringRange input)
{
    const char16_t* p = input.begin;
    if (p == input.end || *p != u'#')
    {
        return input;
    }
    p = SkipSpace(p + 1, input.end);
    if (!StringRange(p, input.end).StartsWith(u"define"))
    {
        return input;
    }
    p = SkipSpace(p + 6, input.end);
    const char16_t* nameEnd = WordEnd(p, input.end);
    if (nameEnd == p)
    {
        return input;
    }
    if (nameEnd != input.end && *nameEnd == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(nameEnd, input.end), u'(', u')'))
        {
            nameEnd = closeEnd;
        }
    }
    mName = StringRange(p, nameEnd);
    mValue = Parsing::Trimmed(StringRange(nameEnd, input.end));
    return StringRange(input.end, input.end);
}

void DefineRowParser::Reset()
{
    mName = StringRange();
    mValue = StringRange();
}

StringRange UndefParser::Parse(StringRange input)
{
    const char16_t* p = input.begin;
    if (p == input.end || *p != u'#')
    {
        return input;
    }
    p = SkipSpace(p + 1, input.end);
    const char16_t* keywordEnd = WordEnd(p, input.end);
    if (!StringRange(p, keywordEnd).Equals(u"undef"))
    {
        return input;
    }
    p = SkipSpace(keywordEnd, input.end);
    const char16_t* nameEnd = WordEnd(p, input.end);
    if (nameEnd == p)
    {
        return input;
    }
    mName = StringRange(p, nameEnd);
    return StringRange(nameEnd, input.end);
}

void UndefParser::Reset()
{
    mName = StringRange();
}

void RegisterDefinition(MacroTable& table, StringRange name, StringRange value)
{
    const StringRange macroName = MacroName(name);
    if (macroName.Empty())
    {
        return;
    }
    MacroDefinition definition{value, {}, false, {}};
    if (macroName.end != name.end && *macroName.end == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(macroName.end, name.end), u'(', u')'))
        {
            Parsing::SplitTopLevelCommas(Parsing::Trimmed(StringRange(macroName.end + 1, closeEnd - 1)),
                                         definition.parameters);
            ClassifyParameters(definition);
        }
    }
    table.Set(macroName.View(), std::move(definition));
}

bool ProcessUndefRow(MacroTable& table, TextFileRow& row)
{
    if (!IsDirective(row.range))
    {
        return false;
    }
    UndefParser undef;
    Parsing::TryParse(undef, row.range);
    if (undef.GetName().Empty())
    {
        return false;
    }
    table.Remove(undef.GetName().View());
    row.Clear();
    return true;
}

bool ProcessDefineRow(MacroTable& table, MacroExpander& expander, TextFileRow& row, RowTextStore& store)
{
    if (!IsDirective(row.range))
    {
        return false;
    }
    DefineRowParser define;
    Parsing::TryParse(define, row.range);
    if (define.GetName().Empty())
    {
        return false;
    }
    RegisterDefinition(table, define.GetName(), define.GetValue());
    const StringRange name = MacroName(define.GetName());
    const MacroDefinition* macro = table.Find(name.View());
    if (macro == nullptr || macro->IsFunctionLike() || table.IsConstantEmitted(name.View()) ||
        !IsIntegerConstant(expander, define.GetValue()))
    {
        row.Clear();
        return true;
    }
    table.MarkConstantEmitted(name.View());
    std::u16string declaration;
    declaration.reserve(name.Size() + define.GetValue().Size() + 14);
    declaration += u"const int ";
    declaration += name.View();
    declaration += u" = ";
    declaration += define.GetValue().View();
    declaration += u';';
    row.range = store.Keep(declaration);
    return true;
}

} // namespace CppPreprocessor2
