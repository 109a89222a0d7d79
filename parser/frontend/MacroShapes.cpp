// The reasons of the macros without a value, from the shape of their tokens.
#include "parser/frontend/MacroShapes.h"

#include "parser/expressions/EvaluatorMessages.h"
#include "parser/text/Scanners.h"

#include <algorithm>
#include <array>
#include <string>

namespace Vantrel::Parser
{

namespace
{

// Gives the reason why a macro expansion has no value, by fixed word tables, the order of its
// tokens and a caller-supplied callback that tells what role a name plays. DescribeNonValue runs
// its tests in a fixed order and returns at the first that matches, so moving a test changes the
// reason for expansions that fit several. It hands openings that look like a type to
// DescribeTypeLike, then the remaining names to DescribeNames, and only after both does it look at
// the evaluator's message. Nothing is kept between calls.
constexpr std::array<std::u16string_view, 43> TypeKeywords = {
    u"void",        u"char",         u"short",      u"int",          u"long",
    u"float",       u"double",       u"signed",     u"unsigned",     u"_Bool",
    u"bool",        u"wchar_t",      u"__int8",     u"__int16",      u"__int32",
    u"__int64",     u"__w64",        u"struct",     u"union",        u"enum",
    u"class",       u"const",        u"volatile",   u"__ptr32",      u"__ptr64",
    u"__unaligned", u"restrict",     u"__restrict", u"__restrict__", u"_Complex",
    u"__const",     u"__volatile__", u"__signed__", u"__signed",     u"__builtin_va_list",
    u"char16_t",    u"char32_t",     u"__int128",   u"_Atomic",      u"__volatile",
    u"__uptr",      u"__sptr",       u"_Float16",
};

// The type keywords that qualify a type without naming one.
constexpr std::array<std::u16string_view, 15> Qualifiers = {
    u"const",   u"volatile",     u"restrict",   u"__restrict",  u"__restrict__",
    u"__const", u"__volatile__", u"__volatile", u"__unaligned", u"__ptr32",
    u"__ptr64", u"__w64",        u"_Atomic",    u"__uptr",      u"__sptr",
};

// These words decide a reason only as the first token of an expansion; further in they merely
// count as keywords. The array sizes are written by hand: too many words do not compile, but a
// size left too large pads the table with empty entries without an error.
constexpr std::array<std::u16string_view, 20> StatementKeywords = {
    u"do",        u"if",      u"else", u"for",   u"while",    u"switch",    u"case",
    u"default",   u"return",  u"goto", u"break", u"continue", u"__try",     u"__except",
    u"__finally", u"__leave", u"try",  u"catch", u"throw",    u"co_return",
};

// An expansion that opens with one of these is a declaration, or a keyword when it stands alone:
// `extern` is a keyword, `extern int` a declaration. `__declspec` and `__attribute__` are held
// back from that rule in DescribeTypeLike, because a type may follow their brackets.
constexpr std::array<std::u16string_view, 25> DeclarationKeywords = {
    u"typedef",      u"extern",   u"static",     u"register",      u"auto",
    u"inline",       u"__inline", u"__inline__", u"__forceinline", u"_inline",
    u"thread_local", u"__thread", u"__declspec", u"_declspec",     u"__attribute__",
    u"__attribute",  u"template", u"namespace",  u"using",         u"friend",
    u"virtual",      u"explicit", u"mutable",    u"_Noreturn",     u"_Thread_local",
};

// Words that make neither a type nor a declaration by themselves. Being listed here keeps them
// from being looked up as names of the tree, where they could be reported as undefined.
constexpr std::array<std::u16string_view, 31> OtherKeywords = {
    u"__stdcall",      u"_stdcall",     u"__cdecl",  u"_cdecl",     u"__fastcall",    u"_fastcall",
    u"__thiscall",     u"__vectorcall", u"__pascal", u"__clrcall",  u"__extension__", u"__asm__",
    u"__asm",          u"asm",          u"__pragma", u"_Pragma",    u"sizeof",        u"__alignof",
    u"__alignof__",    u"_Alignof",     u"alignof",  u"__typeof__", u"typeof",        u"__uuidof",
    u"noexcept",       u"constexpr",    u"nullptr",  u"true",       u"false",         u"this",
    u"_Static_assert",
};

template <std::size_t N>
bool Contains(const std::array<std::u16string_view, N>& words, std::u16string_view word)
{
    return std::ranges::find(words, word) != words.end();
}

bool IsName(const MacroToken& token)
{
    return token.kind == MacroTokenKind::Name;
}

// The names the evaluation answers itself, whatever the tree holds.
bool IsEvaluatorWord(std::u16string_view word)
{
    return word == u"sizeof" || word == u"offsetof" || word == u"__builtin_offsetof";
}

// The index after the bracket group that opens at `open`, or the size when it is not closed.
std::size_t AfterGroup(std::span<const MacroToken> tokens, std::size_t open)
{
    // The token at `open` must be the opening bracket, or the depth is zero at once and the next
    // index comes back. For `( a ( b ) )` the depth runs 1, 1, 2, 2, 1, 0, and the result is 6.
    int depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i)
    {
        depth += tokens[i].Is(u"(") ? 1 : (tokens[i].Is(u")") ? -1 : 0);
        if (depth == 0)
        {
            return i + 1;
        }
    }
    return tokens.size();
}

// The reason for an expansion that opens with a keyword or a type name: a type, a keyword, a
// declaration; empty when it is none of them.
std::u16string_view DescribeTypeLike(std::span<const MacroToken> tokens, const NameRoleOf& roleOf)
{
    // The caller must have ruled out an empty expansion, since the first token is read unchecked.
    const std::u16string_view first = tokens.front().text;
    if (Contains(DeclarationKeywords, first) && first != u"__declspec" && first != u"__attribute__")
    {
        return tokens.size() == 1 ? MacroReasons::Keyword : MacroReasons::Declaration;
    }
    // A type keyword that is no qualifier, a tag or a type name makes the words a type.
    bool hasType = false;
    // Set by `struct`, `union`, `enum` or `class` for the next token only, so that a tag counts as
    // part of the type even when the tree does not know it.
    bool afterTag = false;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const MacroToken& token = tokens[i];
        const bool tag = afterTag;
        afterTag = false;
        if (IsName(token) && (token.Is(u"__declspec") || token.Is(u"__attribute__")) &&
            i + 1 < tokens.size() && tokens[i + 1].Is(u"("))
        {
            // The loop's own increment adds the one taken off here, so scanning goes on right
            // after the closing bracket. An unclosed group ends the scan.
            i = AfterGroup(tokens, i + 1) - 1;
            continue;
        }
        if (IsName(token) && IsTypeKeyword(token.text))
        {
            // Qualifiers are tested only after IsTypeKeyword, so a new qualifier belongs in both
            // tables. `const` alone ends as a keyword, `const int` as a type.
            hasType = hasType || !Contains(Qualifiers, token.text);
            afterTag = token.Is(u"struct") || token.Is(u"union") || token.Is(u"enum") || token.Is(u"class");
            continue;
        }
        if ((IsName(token) && IsKeyword(token.text)) || token.Is(u"*") || token.Is(u"&"))
        {
            continue;
        }
        if (tag || (IsName(token) && roleOf(token.text) == NameRole::Type))
        {
            hasType = true;
            continue;
        }
        // A leftover name after a type is what is being declared, as `x` in `unsigned int x`.
        // Anything else gives no reason, so the caller goes on: `const Missing` with an unknown
        // name ends in DescribeNames as undefined.
        return IsName(token) && hasType ? MacroReasons::Declaration : std::u16string_view();
    }
    return hasType ? MacroReasons::Type : MacroReasons::Keyword;
}

// The reason a name of the expansion gives: undefined, a call of a function, a variable.
std::u16string_view DescribeNames(std::span<const MacroToken> tokens, const NameRoleOf& roleOf)
{
    std::u16string_view reason;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const MacroToken& token = tokens[i];
        // A name after `.` or `->` is a member, which the callback cannot judge, so it is left
        // out.
        if (!IsName(token) || IsKeyword(token.text) ||
            (i > 0 && (tokens[i - 1].Is(u".") || tokens[i - 1].Is(u"->"))))
        {
            continue;
        }
        if (IsEvaluatorWord(token.text))
        {
            // The member of offsetof is no name of the tree.
            if (token.text != u"sizeof" && i + 1 < tokens.size() && tokens[i + 1].Is(u"("))
            {
                // Skips the whole group, the type name included. The operand of `sizeof` is not
                // skipped, so an unknown name in `sizeof(Missing)` is still reported.
                i = AfterGroup(tokens, i + 1) - 1;
            }
            continue;
        }
        switch (roleOf(token.text))
        {
        case NameRole::Unknown:
            // An undefined name wins over a reason already found, which is why the other cases
            // only store theirs and scan on. With a known function Foo, `Foo(1) + Missing` refers
            // to an undefined name.
            return MacroReasons::UndefinedName;
        case NameRole::Function:
            // A function counts only when called; its bare name, as in `&Foo`, gives no reason
            // here.
            if (reason.empty() && i + 1 < tokens.size() && tokens[i + 1].Is(u"("))
            {
                reason = MacroReasons::FunctionCall;
            }
            break;
        case NameRole::Variable:
            if (reason.empty())
            {
                reason = MacroReasons::Variable;
            }
            break;
        default:
            break;
        }
    }
    return reason;
}

bool StartsWith(std::u16string_view text, std::u16string_view start)
{
    // `substr` cuts at the end of the text, so a text shorter than `start` compares unequal
    // instead of failing.
    return text.substr(0, start.size()) == start;
}

} // namespace

bool IsTypeKeyword(std::u16string_view word)
{
    return Contains(TypeKeywords, word);
}

bool IsKeyword(std::u16string_view word)
{
    return Contains(TypeKeywords, word) || Contains(StatementKeywords, word) ||
           Contains(DeclarationKeywords, word) || Contains(OtherKeywords, word);
}

std::u16string DescribeNonValue(std::span<const MacroToken> tokens, std::u16string_view message,
                                const NameRoleOf& roleOf)
{
    if (tokens.empty())
    {
        return std::u16string(MacroReasons::Empty);
    }
    const MacroToken& first = tokens.front();
    // A semicolon anywhere decides, so `{ a; }` is a statement although it opens with a brace.
    if (std::ranges::any_of(tokens, [](const MacroToken& token) { return token.Is(u";"); }) ||
        (IsName(first) && Contains(StatementKeywords, first.text)))
    {
        return std::u16string(MacroReasons::Statement);
    }
    if (first.Is(u"{"))
    {
        return std::u16string(MacroReasons::InitializerList);
    }
    // Tested before types and names, so `Missing * 1.5` is a floating expression even when the
    // name is undefined.
    if (std::ranges::any_of(tokens,
                            [](const MacroToken& token) { return ReadFloatingConstant(token).has_value(); }))
    {
        return std::u16string(MacroReasons::FloatingExpression);
    }
    if (IsName(first) && !IsEvaluatorWord(first.text) &&
        ((IsKeyword(first.text) && first.text != u"sizeof") || roleOf(first.text) == NameRole::Type))
    {
        if (const std::u16string_view reason = DescribeTypeLike(tokens, roleOf); !reason.empty())
        {
            return std::u16string(reason);
        }
    }
    if (const std::u16string_view reason = DescribeNames(tokens, roleOf); !reason.empty())
    {
        return std::u16string(reason);
    }
    for (const std::u16string_view fault :
         {ExpressionEvaluation::IntegerOverflow, ExpressionEvaluation::DivisionByZero,
          ExpressionEvaluation::ShiftCountOutOfRange, ExpressionEvaluation::LiteralTooLarge})
    {
        // Only the start of the message is compared, while the whole of it is appended, so details
        // after the fixed part reach the reader.
        if (StartsWith(message, fault))
        {
            return std::u16string(MacroReasons::NoValueInC) + std::u16string(Parsing::Trimmed(message));
        }
    }
    // The evaluation computes `?:`, so what is left are alternatives it cannot bring to one type
    // (pointers of different types, a pointer and a non-zero integer).
    if (std::ranges::any_of(tokens, [](const MacroToken& token) { return token.Is(u"?"); }))
    {
        return std::u16string(MacroReasons::ConditionalOperator);
    }
    return std::u16string(MacroReasons::NotConstant);
}

} // namespace Vantrel::Parser
