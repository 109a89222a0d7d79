// Building and looking up a tree of 100,000 definitions as a large parse makes them: structs in
// namespaces, each registered under its full name, with a member variable of a built-in type; then
// the registry's scoped lookup of every struct from inside a nested scope, and the host's lookup by
// full name. A windows.h parse makes about 40,000 definitions.
#include "parser/model/Compounds.h"
#include "parser/model/DefinitionStore.h"
#include "parser/model/Members.h"
#include "parser/model/TypeBuilder.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::Parser;

constexpr int Namespaces = 100;
constexpr int StructsPerNamespace = 500;

std::u16string Name(std::u16string_view prefix, int number)
{
    std::u16string name(prefix);
    for (const char digit : std::to_string(number))
    {
        name.push_back(static_cast<char16_t>(digit));
    }
    return name;
}

struct Tree
{
    std::shared_ptr<DefinitionStore> store = DefinitionStore::Create();
    TypeBuilder* registry = store->Make<TypeBuilder>(*store);
    RootNamespace* root = store->Make<RootNamespace>(*store, *registry);
    std::vector<Struct*> structs;
};

// 100 namespaces of 500 structs with one int member each: 100,000 definitions and their types.
Tree Build()
{
    Tree tree;
    auto* integer = tree.store->Make<StandardType>(*tree.store, tree.root, u"int", u"int", false, false);
    tree.registry->AddType(TypeName(*tree.root, u"int"), *integer, false);
    for (int n = 0; n < Namespaces; ++n)
    {
        const std::u16string namespaceName = Name(u"N", n);
        auto* space = tree.store->Make<Namespace>(*tree.store, tree.root, namespaceName, 0);
        tree.root->InnerScope().AddNamespace(space);
        tree.registry->AddNamespace(TypeName(*tree.root, namespaceName), *space);
        for (int s = 0; s < StructsPerNamespace; ++s)
        {
            const std::u16string name = Name(u"tagSTRUCT", s);
            auto* record = tree.store->Make<Struct>(*tree.store, space, name, false, false, 8, 0);
            tree.registry->AddType(TypeName(*space, name), *record, false);
            space->InnerScope().AddStruct(record);
            auto* type = tree.registry->FindType(TypeName(*record, u"int"));
            VariableTraits traits;
            auto* member = tree.store->Make<Variable>(
                *tree.store, record, tree.store->Make<Type>(type, false), u"value", traits, 0);
            record->GetScope().AddVariable(member);
            tree.structs.push_back(record);
        }
    }
    return tree;
}

void BuildTree(benchmark::State& state)
{
    for (auto _ : state)
    {
        Tree tree = Build();
        benchmark::DoNotOptimize(tree.root);
    }
    state.SetItemsProcessed(state.iterations() * Namespaces * StructsPerNamespace * 2);
}
BENCHMARK(BuildTree)->Unit(benchmark::kMillisecond);

// Every struct looked up from inside the scope of another struct of its namespace: one miss in
// the inner scope, then the hit one level out.
void ScopedLookup(benchmark::State& state)
{
    Tree tree = Build();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < tree.structs.size(); ++i)
        {
            const Struct& from = *tree.structs[i - i % StructsPerNamespace];
            benchmark::DoNotOptimize(tree.registry->FindType(TypeName(from, tree.structs[i]->Name())));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree.structs.size()));
}
BENCHMARK(ScopedLookup)->Unit(benchmark::kMillisecond);

void HostLookup(benchmark::State& state)
{
    Tree tree = Build();
    std::vector<std::u16string> names;
    for (int n = 0; n < Namespaces; ++n)
    {
        for (int s = 0; s < StructsPerNamespace; ++s)
        {
            names.push_back(u"::" + Name(u"N", n) + u"::" + Name(u"tagSTRUCT", s));
        }
    }
    for (auto _ : state)
    {
        for (const std::u16string& name : names)
        {
            benchmark::DoNotOptimize(tree.root->FindType(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(HostLookup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
