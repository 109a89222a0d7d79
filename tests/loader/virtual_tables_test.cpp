// The virtual function tables of loaded records, case by case: the slot order MSVC gives a single
// chain, overrides, overloads, destructors, pure functions, multiple bases and `__interface` (the
// cases of support/VirtualTableCases.h, which the oracle tests hold against clang-14); the records
// whose table cannot be known; and the C form, a struct of function pointers behind the first
// member.
#include "LoadedText.h"
#include "support/VirtualTableCases.h"

#include <thread>

namespace
{

using namespace LoaderTest;
using VantrelTest::TableCase;

const char* const Cpp = "const int __cplusplus = 199711;\n";

// "Owner::name(T1,T2*) const" for each slot, joined by spaces; the parameters by their types'
// names and pointer marks.
std::string SlotsOf(const IClassStructBase& record)
{
    std::string text;
    for (const VirtualSlot& slot : record.VirtualSlots())
    {
        const IFunction& method = *slot.method;
        text += text.empty() ? "" : " ";
        text += method.Parent()->NameUtf8() + "::" + slot.NameUtf8() + "(";
        bool first = true;
        for (const std::shared_ptr<const IFunctionParameter>& parameter : method.Parameters())
        {
            text += first ? "" : ",";
            first = false;
            text += parameter->Type()->Definition()->NameUtf8() + Utf8(parameter->PointersAndReferences());
        }
        text += method.IsConst() ? ") const" : ")";
    }
    return text;
}

class CppTables : public testing::TestWithParam<TableCase>
{
};

TEST_P(CppTables, SlotsInMsvcOrder)
{
    const TableCase& table = GetParam();
    const LoadedText loaded(std::string(Cpp) + table.text);
    ASSERT_EQ(loaded.error, "");
    const auto& record = dynamic_cast<const IClassStructBase&>(loaded.Type(table.record));
    EXPECT_TRUE(record.IsVirtualTableKnown());
    EXPECT_EQ(record.VirtualTableRecord(), nullptr);
    EXPECT_EQ(SlotsOf(record), table.slots);
    std::int32_t expected = 0;
    for (const VirtualSlot& slot : record.VirtualSlots())
    {
        EXPECT_EQ(slot.slot, expected++);
        EXPECT_EQ(slot.member, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CppTables, testing::ValuesIn(VantrelTest::VirtualTableCases),
                         [](const testing::TestParamInfo<TableCase>& info)
                         { return std::string(info.param.name); });

struct UnknownCase
{
    const char* name;
    const char* text;
    const char* record;
};

class UnknownTables : public testing::TestWithParam<UnknownCase>
{
};

TEST_P(UnknownTables, HaveNoSlots)
{
    const LoadedText loaded(std::string(Cpp) + GetParam().text);
    ASSERT_EQ(loaded.error, "");
    const auto& record = dynamic_cast<const IClassStructBase&>(loaded.Type(GetParam().record));
    EXPECT_FALSE(record.IsVirtualTableKnown());
    EXPECT_TRUE(record.VirtualSlots().empty());
    EXPECT_EQ(record.VirtualTableRecord(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownTables,
    testing::Values(
        // A templated base's members are not loaded.
        UnknownCase{"TemplatedBase",
                    "template <class T> struct B { virtual void f(); }; struct D : B { virtual void g(); };",
                    "::D"},
        UnknownCase{"Templated", "template <class T> struct B { virtual void f(); };", "::B"},
        UnknownCase{"ForwardDeclaration", "struct F;", "::F"},
        UnknownCase{"VirtualBase",
                    "struct A { virtual void f(); }; struct B : virtual A { virtual void g(); };", "::B"},
        // MSVC adds a slot for a covariant return that needs adjusting; the tree cannot tell.
        UnknownCase{"CovariantReturn", "struct A { virtual A* f(); }; struct B : A { B* f(); };", "::B"}),
    [](const testing::TestParamInfo<UnknownCase>& info) { return std::string(info.param.name); });

// `IFoo`'s first member points to a struct of pointers to functions that take an `IFoo*` first.
const char* const CTable =
    "struct IFoo;\n"
    "typedef struct IFooVtbl {\n"
    "  long (__stdcall *QueryInterface)(struct IFoo *This, const void *riid, void **ppv);\n"
    "  unsigned long (__stdcall *AddRef)(struct IFoo *This);\n"
    "  unsigned long (__stdcall *Release)(struct IFoo *This);\n"
    "} IFooVtbl;\n"
    "struct IFoo { const IFooVtbl *lpVtbl; };\n";

TEST(CTables, TheFunctionPointersOfTheFirstMembersStructAreTheSlots)
{
    for (const std::string& prefix : {std::string(), std::string(Cpp)})
    {
        const LoadedText loaded(prefix + CTable);
        ASSERT_EQ(loaded.error, "");
        const auto& record = loaded.As<Struct>("::IFoo");
        EXPECT_TRUE(record.IsVirtualTableKnown());
        ASSERT_NE(record.VirtualTableRecord(), nullptr);
        EXPECT_EQ(*record.VirtualTableRecord(), loaded.Type("::IFooVtbl"));
        const std::vector<VirtualSlot> slots = record.VirtualSlots();
        ASSERT_EQ(slots.size(), 3u);
        const char* const names[] = {"QueryInterface", "AddRef", "Release"};
        for (std::size_t index = 0; index < slots.size(); ++index)
        {
            EXPECT_EQ(slots[index].slot, static_cast<std::int32_t>(index));
            EXPECT_EQ(slots[index].NameUtf8(), names[index]);
            ASSERT_NE(slots[index].member, nullptr);
            EXPECT_EQ(*slots[index].member, loaded.Member("::IFooVtbl", names[index]));
            EXPECT_EQ(slots[index].method->Kind(), DefinitionKind::FunctionPointer);
            EXPECT_EQ(slots[index].method->CallingConvention(), CallingConvention::StdCall);
        }
        // The table struct itself has no table.
        EXPECT_TRUE(loaded.As<Struct>("::IFooVtbl").VirtualSlots().empty());
    }
}

TEST(CTables, OtherPointersToFunctionTablesAreNone)
{
    // Functions that do not take the record first (`This`), a member that is no function pointer,
    // a table behind the second member.
    for (const char* text :
         {"typedef struct Ops { int (*open)(const char *path); } Ops; struct File { const Ops *ops; };",
          "struct S; typedef struct Ops { int (*open)(struct S *s); int count; } Ops; struct S { Ops *ops; "
          "};",
          "struct S; typedef struct Ops { int (*open)(struct S *s); } Ops; struct S { int a; Ops *ops; };"})
    {
        const LoadedText loaded(text);
        ASSERT_EQ(loaded.error, "") << text;
        const Definition& record = loaded.Has("::File") ? loaded.Type("::File") : loaded.Type("::S");
        const auto& table = dynamic_cast<const IClassStructBase&>(record);
        EXPECT_TRUE(table.IsVirtualTableKnown()) << text;
        EXPECT_TRUE(table.VirtualSlots().empty()) << text;
        EXPECT_EQ(table.VirtualTableRecord(), nullptr) << text;
    }
}

// Tables are computed on first request: threads that ask for them at once see the same tables.
TEST(TablesOnThreads, AreTheSameOnEveryThread)
{
    std::string text = Cpp;
    for (int index = 0; index < 64; ++index)
    {
        const std::string name = std::to_string(index);
        text += index == 0 ? std::string("struct R0 { virtual void f0(); };\n")
                           : "struct R" + name + " : R" + std::to_string(index - 1) + " { virtual void f" +
                                 name + "(); void f0(); };\n";
    }
    const LoadedText loaded(text);
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t thread = 0; thread < seen.size(); ++thread)
    {
        threads.emplace_back(
            [&, thread]
            {
                for (int index = 63; index >= 0; --index)
                {
                    seen[thread] += SlotsOf(loaded.As<Struct>("::R" + std::to_string(index))) + "\n";
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (const std::string& slots : seen)
    {
        EXPECT_EQ(slots, seen.front());
    }
    // R63: f0 of R0 overridden down the chain, then f1 to f63 one slot each.
    EXPECT_EQ(loaded.As<Struct>("::R63").VirtualSlots().size(), 64u);
    EXPECT_EQ(loaded.As<Struct>("::R63").VirtualSlots()[0].method->Parent()->NameUtf8(), "R63");
}

// A long chain of bases is walked without recursion, and a table does not depend on the order in
// which tables were asked for. The layout refuses records held by value deeper than it follows, so
// the chain stays within that depth.
TEST(LongChains, GiveTheSameTablesInAnyOrder)
{
    std::string text = std::string(Cpp) + "struct R0 { virtual void f(); };\n";
    for (int index = 1; index < 250; ++index)
    {
        text += "struct R" + std::to_string(index) + " : R" + std::to_string(index - 1) + " { void f(); };\n";
    }
    const LoadedText topFirst(text);
    ASSERT_EQ(topFirst.error, "");
    EXPECT_EQ(SlotsOf(topFirst.As<Struct>("::R249")), "R249::f()");
    EXPECT_EQ(SlotsOf(topFirst.As<Struct>("::R125")), "R125::f()");
    const LoadedText middleFirst(text);
    EXPECT_EQ(SlotsOf(middleFirst.As<Struct>("::R125")), "R125::f()");
    EXPECT_EQ(SlotsOf(middleFirst.As<Struct>("::R249")), "R249::f()");
}

// A table of more than 1024 slots is unknown, however the bases share the functions out.
TEST(LongChains, TablesOfMoreThan1024SlotsAreUnknown)
{
    std::string text = std::string(Cpp) + "struct R0 {";
    for (int index = 0; index < 1000; ++index)
    {
        text += " virtual void f" + std::to_string(index) + "();";
    }
    text += " };\n";
    for (int index = 1; index < 26; ++index)
    {
        const std::string name = std::to_string(index);
        text +=
            "struct R" + name + " : R" + std::to_string(index - 1) + " { virtual void g" + name + "(); };\n";
    }
    text += "struct W : R23 {";
    for (int index = 0; index < 2; ++index)
    {
        text += " virtual void w" + std::to_string(index) + "();";
    }
    text += " };\n";
    const LoadedText loaded(text);
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.As<Struct>("::R24").VirtualSlots().size(), 1024u);
    EXPECT_TRUE(loaded.As<Struct>("::R24").IsVirtualTableKnown());
    EXPECT_FALSE(loaded.As<Struct>("::R25").IsVirtualTableKnown());
    EXPECT_TRUE(loaded.As<Struct>("::R25").VirtualSlots().empty());
    EXPECT_FALSE(loaded.As<Struct>("::W").IsVirtualTableKnown());
}

} // namespace
