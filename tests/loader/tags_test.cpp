// Tags named before they are defined (`typedef enum E E;`, `const struct timespec*` in a parameter),
// C's tags kept apart from typedef names of their spelling, and the constant of a macro that an
// enumerator of its name holds already: the shapes of mingw-w64's windows.foundation.h, semaphore.h,
// adoint.h and correg.h.
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

constexpr const char* Cpp = "const int __cplusplus = 199711;\n";

std::string EnumValues(const Enum& definition)
{
    std::string values;
    for (const IEnumValue* value : definition.Values())
    {
        values += (values.empty() ? "" : " ") + Utf8(value->Name()) + "=" + std::to_string(value->IntValue());
    }
    return values;
}

struct NamedBeforeDefined
{
    const char* text;
    const char* variable; // a variable declared before the definition, of the tag's type or its typedef
    const char* tag;
    DefinitionKind kind;
};

// Before the mend each failed with "Unknown type - ::E" (or ::timespec), in C and in C++.
TEST(TagsNamedBeforeDefined, DeclareTheTagWhichTheDefinitionCompletes)
{
    const NamedBeforeDefined cases[] = {
        {"typedef enum E E; E before; enum E { A, B = 4 };", "::before", "::E", DefinitionKind::Enum},
        {"typedef enum tagE F; F before; enum tagE { A, B = 4 };", "::before", "::tagE",
         DefinitionKind::Enum},
        {"int f(const enum E e); const enum E before; enum E { A, B = 4 };", "::before", "::E",
         DefinitionKind::Enum},
        {"enum E; enum E before; enum E { A, B = 4 };", "::before", "::E", DefinitionKind::Enum},
        {"int sem_timedwait(const struct timespec *t); const struct timespec *before;"
         "struct timespec { long tv_sec; };",
         "::before", "::timespec", DefinitionKind::Struct},
        {"int f(const union U *u); const union U *before; union U { int a; };", "::before", "::U",
         DefinitionKind::Union},
    };
    for (const NamedBeforeDefined& test : cases)
    {
        for (const std::string prefix : {"", Cpp})
        {
            const LoadedText loaded(prefix + test.text);
            ASSERT_EQ(loaded.error, "") << prefix << test.text;
            const Definition& tag = loaded.Type(test.tag);
            EXPECT_EQ(tag.Kind(), test.kind) << test.text;
            EXPECT_EQ(ResolveTypedefs(loaded.As<Variable>(test.variable).VariableType()->TypeDefinition())
                          ->Identity(),
                      tag.Identity())
                << test.text;
            if (test.kind == DefinitionKind::Enum)
            {
                const auto& completed = dynamic_cast<const Enum&>(tag);
                EXPECT_FALSE(completed.IsForwardDeclaration()) << test.text;
                EXPECT_EQ(EnumValues(completed), "A=0 B=4") << test.text;
                EXPECT_EQ(MembersOf<Enum>(loaded.root->InnerScope()).size(), 1u) << test.text;
            }
            else
            {
                EXPECT_FALSE(AsRecord(tag)->IsForwardDeclaration()) << test.text;
            }
        }
    }
}

TEST(TagsNamedBeforeDefined, AnEnumNeverDefinedStaysForwardAndADefinitionAgainFails)
{
    const LoadedText forward("typedef enum E E; E e;");
    ASSERT_EQ(forward.error, "");
    EXPECT_TRUE(forward.As<Enum>("::E").IsForwardDeclaration());
    EXPECT_TRUE(forward.As<Enum>("::E").Values().empty());
    EXPECT_EQ(LoadedText("typedef enum E E; enum E { A }; enum E { B };").error,
              "Type is multiply defined : ::E");
    // An unknown name without its tag keyword is still unknown.
    EXPECT_EQ(LoadedText("int f(const E e);").error, "Unknown type - ::E");
}

// Before the mend adoint.h failed in C with "Type is multiply defined : ::Error".
TEST(CTags, ATypedefAndATagOfOneSpellingAreTwoDefinitions)
{
    const LoadedText loaded("typedef struct ADOError Error; struct Error { int lpVtbl; };"
                            "struct ADOError { Error *self; }; Error *byTypedef; struct Error *byTag;"
                            "typedef enum Color Shade; enum Shade { Dark = 2 }; enum Shade shade;");
    ASSERT_EQ(loaded.error, "");
    // The host's lookup gives the ordinary name; the tag is listed in its scope and found after it.
    EXPECT_EQ(loaded.Type("::Error").Kind(), DefinitionKind::Typedef);
    const std::vector<const Struct*> structs = MembersOf<Struct>(loaded.root->InnerScope());
    ASSERT_EQ(structs.size(), 2u);
    const Struct& errorTag = *structs[1];
    EXPECT_EQ(errorTag.Name(), u"Error");
    EXPECT_EQ(MembersOf<Variable>(errorTag.GetScope()).size(), 1u);
    EXPECT_EQ(Describe(loaded.As<Variable>("::byTypedef")), "byTypedef : ::Error '*'");
    EXPECT_EQ(loaded.As<Variable>("::byTypedef").VariableType()->TypeDefinition()->Kind(),
              DefinitionKind::Typedef);
    EXPECT_EQ(loaded.As<Variable>("::byTag").VariableType()->TypeDefinition(), &errorTag);
    EXPECT_EQ(loaded.registry->FindTag(TypeName(u"", u"Error")), &errorTag);
    EXPECT_EQ(EnumValues(dynamic_cast<const Enum&>(
                  *loaded.As<Variable>("::shade").VariableType()->TypeDefinition())),
              "Dark=2");
    // C++ has one name space: the struct takes a name the typedef holds.
    EXPECT_EQ(LoadedText(std::string(Cpp) + "typedef struct A B; struct B { int x; };").error,
              "Type is multiply defined : ::B");
}

// Before the mend correg.h failed with "Duplicate constant variable with different value :
// ::MAX_CLASS_NAME (255 != 1024)".
TEST(MacroConstants, AnEnumeratorKeepsItsNameAgainstTheConstantOfAMacro)
{
    // `#define MAX_X 255` after the enum makes the row `const int MAX_X = 255;`.
    const LoadedText loaded("enum { MAX_X = 1024 }; const int MAX_X = 255; int a[MAX_X];");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.registry->FindSymbolValue(TypeName(u"", u"MAX_X")), 1024);
    EXPECT_FALSE(loaded.Has("::MAX_X"));
    EXPECT_EQ(Describe(loaded.As<Variable>("::a")), "a : ::int [1024]");
    // Two constants of one name still disagree.
    EXPECT_EQ(LoadedText("const int N = 1; const int N = 2;").error,
              "Duplicate constant variable with different value : ::N (2 != 1)");
}

} // namespace
} // namespace LoaderTest
