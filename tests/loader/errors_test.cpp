// The errors of loading with the position of the declaration concerned, and what a loaded tree
// keeps of the text: nothing but numbers and copies.
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

// Loads texts with a single error apiece and compares the whole message and the character offset.
// The offset is not written down but found by searching the text, as in `int a; Missing m;`, where
// `Missing m` is found at 7.
TEST(Errors, EachAtTheDeclarationConcerned)
{
    struct Case
    {
        std::string text;
        std::string error;
        // The text at the reported position.
        std::string at;
    };
    // In `int a[2][1 - 3]` the second dimension is -2, yet the position is that of the first
    // bracket. For a second definition the position is that of the later one. The width 4294967295
    // has to be reported as exceeding the type, not as negative, so it must not wrap to -1 on the
    // way. The widths 9 for a char and 17 for an unsigned short are the smallest that fail.
    const Case cases[] = {
        {"int a; Missing m;", "Unknown type - ::Missing", "Missing m"},
        {"namespace N { struct S { Missing m; }; }", "Unknown type - ::N::S::Missing", "Missing m"},
        {"void f(int a, Missing b);", "Unknown type - ::Missing", "Missing b"},
        {"int a[-1];", "Array dimension is negative", "[-1]"},
        {"int a[2][1 - 3];", "Array dimension is negative", "[2]"},
        {"int a[N];", "Unable to evaluate value 'N' : Unrecognised symbol : N", "[N]"},
        {"struct B { int x : 1 + W; };", "Unable to evaluate value '1 + W' : Unrecognised symbol : W",
         "x : 1"},
        {"enum E { A, B = Z };", "Unable to evaluate value 'Z' : Unrecognised symbol : Z", "B = Z"},
        {"struct S { int a; }; struct S { int b; };", "Type is multiply defined : ::S", "struct S { int b"},
        {"enum E { A }; enum E { B };", "Type is multiply defined : ::E", "enum E { B"},
        {"const int C = 1; const int C = 2;",
         "Duplicate constant variable with different value : ::C (2 != 1)", "C = 2"},
        {"struct S; union S { int a; };", "Forward declare type mismatch", "union S"},
        {"struct A : Missing { };", "Unknown type : Missing", "Missing {"},
        {"enum E { A }; struct A2 : E { };", "Type cannot be inherited from : E", "E { }"},
        {"int x;\n#pragma pack(5)\n", "Invalid packing value (must be 1,2,4,8 or 16) - 5", "#pragma"},
        {"__declspec(align(N)) int x;", "Unable to evaluate value 'N' : Unrecognised symbol : N",
         "__declspec"},
        {"struct S { struct S s; };", "Type contains itself: ::S", "s; }"},
        {"struct B { char c : 9; };", "width of bit-field exceeds its type: c", "c : 9"},
        {"typedef unsigned short W; struct B { int a : 32; W w : 17; };",
         "width of bit-field exceeds its type: w", "w : 17"},
        {"struct B { unsigned u : 4294967295; };", "width of bit-field exceeds its type: u", "u : 4"},
        {"struct B { int n : 1 - 2; };", "negative width of bit-field: n", "n : 1"},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.text);
        EXPECT_EQ(loaded.error, c.error) << c.text;
        // `find` gives the first occurrence, so `at` has to be long enough to be unique up to
        // there: in the text that defines S twice a bare `struct S` would give 0, while `struct S
        // { int b` gives 21.
        EXPECT_EQ(loaded.errorIndex, static_cast<std::ptrdiff_t>(c.text.find(c.at))) << c.text;
    }
}

// The five texts fail on the same unknown N, so the message is shared and just the position
// differs. It is the start of the declaration that carries the align, including a leading `static`
// or `int`, and not the align itself; for a parameter it is the start of that parameter, 14 in the
// last text.
TEST(Errors, ADeclaredAlignmentFailsAtItsDeclaration)
{
    const struct
    {
        std::string text;
        // The text at the reported position.
        std::string at;
    } cases[] = {
        {"int a; int __declspec(align(N)) b;", "int __declspec"},
        {"static __declspec(align(N)) struct S { int a; } s;", "static"},
        {"struct __declspec(align(N)) S { int a; };", "struct"},
        {"union __declspec(align(N)) { int a; } u;", "union"},
        {"void f(int a, struct __declspec(align(N)) P { int x; } p);", "struct __declspec"},
    };
    for (const auto& c : cases)
    {
        const LoadedText loaded(c.text);
        EXPECT_EQ(loaded.error, "Unable to evaluate value 'N' : Unrecognised symbol : N") << c.text;
        EXPECT_EQ(loaded.errorIndex, static_cast<std::ptrdiff_t>(c.text.find(c.at))) << c.text;
    }
}

TEST(Errors, AFailedLoadLeavesNoUsingLevelOpen)
{
    // The load fails two scopes deep, after a using directive inside S, so the levels opened on
    // the way have to be closed on the error path as well.
    const LoadedText loaded("namespace N { struct S { using namespace X; Missing m; }; }");
    EXPECT_EQ(loaded.error, "Unknown type - ::N::S::Missing");
    EXPECT_EQ(loaded.registry->UsingDepth(), 1u);
}

// Every text a tree holds, in UTF-16, by walking it from the root through every kind of member.
void CollectTexts(const Definition& definition, std::vector<std::u16string>& texts, int depth = 0)
{
    // Stops the recursion should a definition turn out to be its own descendant. The assertion
    // leaves just this call, which is why the function returns void; the test is marked as failed
    // all the same.
    ASSERT_LT(depth, 64);
    texts.push_back(definition.Name());
    const auto scopeTexts = [&](const Scope& scope)
    {
        for (const Definition* member : scope.Members())
        {
            CollectTexts(*member, texts, depth + 1);
        }
    };
    switch (definition.Kind())
    {
    case DefinitionKind::Namespace:
        scopeTexts(static_cast<const Namespace&>(definition).InnerScope());
        break;
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
    case DefinitionKind::Interface:
    case DefinitionKind::Union:
        scopeTexts(static_cast<const Record&>(definition).GetScope());
        break;
    case DefinitionKind::Enum:
        // The values are not walked as definitions of their own, so their names and value texts
        // are collected here.
        for (const IEnumValue* value : static_cast<const Enum&>(definition).Values())
        {
            texts.push_back(value->Name());
            texts.push_back(value->Value());
        }
        break;
    case DefinitionKind::Variable:
    case DefinitionKind::Typedef:
    {
        // Typedefs are read through Variable too. Of the type just the name is taken, without
        // walking into it, so a struct with a pointer to itself does not send the walk round in
        // circles.
        const auto& variable = static_cast<const Variable&>(definition);
        texts.push_back(variable.PointersAndReferences());
        texts.push_back(variable.ValueString());
        texts.push_back(variable.VariableType()->TypeDefinition()->Name());
        break;
    }
    case DefinitionKind::Function:
    case DefinitionKind::FunctionPointer:
    {
        const auto& function = static_cast<const Function&>(definition);
        for (const IFunctionParameter* parameter : function.ParameterList())
        {
            CollectTexts(*dynamic_cast<const FunctionParameter&>(*parameter).Parameter(), texts, depth + 1);
        }
        // A function may come without a return parameter as far as this walk is concerned, so the
        // pointer is tested before it is followed.
        if (function.ReturnParameter() != nullptr)
        {
            CollectTexts(*function.ReturnParameter()->Parameter(), texts, depth + 1);
        }
        break;
    }
    default:
        break;
    }
}

// The loaded text is overwritten with '#' and freed, and the elements are gone, before this runs.
TEST(Ownership, TheTreeKeepsNoViewOfTheTextOrTheElements)
{
    const LoadedText loaded("namespace N { struct S { int a[4]; const char* p; union { int i; } u; }; }"
                            "typedef struct tagP { long x; } P, *PP; enum E { A = 1 << 2, B };"
                            "const int C = 0x10; int f(int count, void (*cb)(int)); const double D = 1.5;"
                            "#pragma pack(push, 2)\nstruct Packed { char c; };\n#pragma pack(pop)\n");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::u16string> texts;
    CollectTexts(*loaded.root, texts);
    // Without a lower bound the loop below would also pass if the walk had found nothing.
    EXPECT_GT(texts.size(), 40u);
    for (const std::u16string& text : texts)
    {
        EXPECT_EQ(text.find(u'#'), std::u16string::npos) << Utf8(text);
    }
    // Positions are numbers inside the text the tree was loaded from.
    const Definition& c = loaded.Type("::C");
    // The buffer is gone, so the positions are compared but not followed. C is declared well after
    // the start of the text, hence strictly greater.
    EXPECT_GT(c.DefinitionStartPointer(), loaded.textStart);
    // An enumerator keeps its expression as written, not the result 4.
    EXPECT_EQ(Utf8(loaded.As<Enum>("::E").Values()[0]->Value()), "1 << 2");
}

} // namespace
} // namespace LoaderTest
