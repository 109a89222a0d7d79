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

// True when `value` calls a function-like macro, as `#define ERROR_SUCCESS __MSABI_LONG(0)` and
// `#define E_FAIL _HRESULT_TYPEDEF_(0x80004005)` do. The declarations never see macros, so such a
// value as written would give its constant no value there.
bool CallsFunctionLikeMacro(MacroExpander& expander, StringRange value)
{
    for (const char16_t* p = value.begin; p != value.end;)
    {
        const char16_t* end = WordEnd(p, value.end);
        if (end == p)
        {
            ++p;
            continue;
        }
        const std::u16string_view name(p, static_cast<std::size_t>(end - p));
        const char16_t* next = SkipSpace(end, value.end);
        if (next != value.end && *next == u'(' && expander.TakesArguments(name))
        {
            return true;
        }
        p = end;
    }
    return false;
}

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

// The definition that a `#define` row with this name range and value makes; `macroName` is the
// name at the start of the range.
MacroDefinition DefinitionOf(StringRange name, StringRange value, StringRange macroName)
{
    MacroDefinition definition{value, {}, false, {}, false};
    if (!macroName.Empty() && macroName.end != name.end && *macroName.end == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(macroName.end, name.end), u'(', u')'))
        {
            definition.functionLike = true;
            Parsing::SplitTopLevelCommas(Parsing::Trimmed(StringRange(macroName.end + 1, closeEnd - 1)),
                                         definition.parameters);
            ClassifyParameters(definition);
        }
    }
    return definition;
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
    mMacroName = StringRange(p, nameEnd);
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
    mMacroName = StringRange();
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
    MacroDefinition definition = DefinitionOf(name, value, macroName);
    if (!macroName.Empty())
    {
        table.Set(macroName.View(), std::move(definition));
    }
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

bool ConstantRowValue(MacroExpander& expander, StringRange value, ValueExpansion& whole, StringRange& text)
{
    if (!IsIntegerConstant(expander, value, &whole))
    {
        return false;
    }
    // The value as written, so that `#define B A + 1` keeps naming A; but a value that calls a
    // function-like macro is written expanded, since nothing after the preprocessor can expand it.
    // The table has not changed since the test, so an expansion the test made is that one.
    text = value;
    if (CallsFunctionLikeMacro(expander, value))
    {
        if (!whole.made)
        {
            whole.changed = expander.Expand(value, whole.text);
        }
        if (whole.changed)
        {
            text = Parsing::Trimmed(StringRange(whole.text.data(), whole.text.data() + whole.text.size()));
        }
    }
    return true;
}

bool ProcessDefineRow(MacroTable& table, MacroExpander& expander, TextFileRow& row, RowTextStore& store)
{
    if (!IsDirective(row.range))
    {
        return false;
    }
    // What Parsing::TryParse would give, without the token no one reads.
    DefineRowParser define;
    define.Parse(StringRange(SkipSpace(row.range.begin, row.range.end), row.range.end));
    if (define.GetName().Empty())
    {
        return false;
    }
    const StringRange name = define.GetMacroName();
    MacroDefinition definition = DefinitionOf(define.GetName(), define.GetValue(), name);
    definition.file = row.owner != nullptr ? &row.owner->FileName() : nullptr;
    definition.line = row.lineNumber;
    const bool functionLike = definition.IsFunctionLike();
    table.Set(name.View(), std::move(definition));
    ValueExpansion whole;
    StringRange value;
    if (functionLike || table.IsConstantEmitted(name.View()) ||
        !ConstantRowValue(expander, define.GetValue(), whole, value))
    {
        row.Clear();
        return true;
    }
    table.MarkConstantEmitted(name.View());
    row.range = store.Keep({u"const int ", name.View(), u" = ", value.View(), u";"});
    return true;
}

} // namespace CppPreprocessor2
