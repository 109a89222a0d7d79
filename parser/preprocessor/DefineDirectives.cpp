// The `#define` and `#undef` row parsers and the row steps built on them.
#include "parser/preprocessor/DefineDirectives.h"

#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/Rows.h"

#include <string>
#include <utility>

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
    MacroDefinition definition{value, {}};
    if (macroName.end != name.end && *macroName.end == u'(')
    {
        if (const char16_t* closeEnd =
                Parsing::FindMatchingBracket(StringRange(macroName.end, name.end), u'(', u')'))
        {
            Parsing::SplitTopLevelCommas(Parsing::Trimmed(StringRange(macroName.end + 1, closeEnd - 1)),
                                         definition.parameters);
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
