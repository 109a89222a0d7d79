// Record layout on hand-built trees: records nested by value many levels deep (each level holds
// the one below twice, by value and as an array), and a wide tree of a few thousand records of
// built-in members, bit-fields, pointers and earlier records, as a header set gives. Measures the
// size of the outermost record and the layout of every record, on Win32.
#include "parser/model/Compounds.h"
#include "parser/model/DefinitionStore.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeBuilder.h"
#include "vantrel/parser/Layout.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::Parser;

// Builds a record tree by hand, with no parsing, so that the benchmarks time layout alone. Records
// are made first and then filled through Member, whose call order is the order of the members. The
// record and member nodes draw on one position counter, so no two of them share a position even
// where their names repeat.
class Tree
{
public:
    // The order matters: the type builder is made from the store, and the root namespace needs
    // both, so mStore must stay declared before mRegistry.
    Tree() : mStore(DefinitionStore::Create()), mRegistry(mStore->Make<TypeBuilder>(*mStore))
    {
        mRoot = mStore->Make<RootNamespace>(*mStore, *mRegistry);
    }

    StandardType* Standard(std::u16string_view text)
    {
        return mStore->Make<StandardType>(*mStore, mRoot, text, text, false, false);
    }
    Struct* Record(const std::u16string& name, std::int32_t pack)
    {
        auto* record = mStore->Make<Struct>(*mStore, mRoot, name, false, false, pack, ++mPosition);
        mRoot->InnerScope().AddStruct(record);
        mRecords.push_back(record);
        return record;
    }
    void Member(Struct* record, Definition* type, std::u16string_view marks = {},
                std::optional<std::int32_t> bits = std::nullopt,
                const std::vector<std::int32_t>* dimensions = nullptr)
    {
        VariableTraits traits;
        traits.pointersAndReferences = marks;
        traits.bitfield = bits;
        if (dimensions != nullptr)
        {
            // The span only refers to the caller's vector, so that vector must be alive during the
            // call; both benchmarks keep theirs for the whole function.
            traits.arrayDimensions = std::span<const std::int32_t>(*dimensions);
        }
        auto* variable = mStore->Make<Variable>(*mStore, record, mStore->Make<Type>(type, false), u"m",
                                                traits, ++mPosition);
        record->GetScope().AddVariable(variable);
    }
    const std::vector<Struct*>& Records() const { return mRecords; }

private:
    std::shared_ptr<DefinitionStore> mStore;
    TypeBuilder* mRegistry;
    RootNamespace* mRoot = nullptr;
    std::vector<Struct*> mRecords;
    std::uintptr_t mPosition = 0x1000;
};

// By the usual Win32 rules a level takes 8 + 3 * s bytes, where s is the size of the level below:
// the char padded to 8, one copy, then two more. From double that gives 32, then 104. A sizer that
// revisited both members each time would double its visits per level, 4096 at depth 12.
void NestedRecords(benchmark::State& state)
{
    Tree tree;
    StandardType* character = tree.Standard(u"char");
    StandardType* real = tree.Standard(u"double");
    const std::vector<std::int32_t> two = {2};
    Definition* inner = real;
    for (int level = 0; level < state.range(0); ++level)
    {
        // One letter per level keeps the names distinct up to 26 levels; the deepest run uses 12.
        Struct* record = tree.Record(u"Level" + std::u16string(1, static_cast<char16_t>(u'a' + level)), 8);
        tree.Member(record, character);
        tree.Member(record, inner);
        tree.Member(record, inner, {}, std::nullopt, &two);
        inner = record;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DefinitionTypeSizer::GetDefinitionSize(*inner));
    }
}
BENCHMARK(NestedRecords)->Arg(4)->Arg(8)->Arg(12);

void WideTree(benchmark::State& state)
{
    Tree tree;
    const std::vector<StandardType*> types = {tree.Standard(u"char"), tree.Standard(u"short"),
                                              tree.Standard(u"int"), tree.Standard(u"__int64"),
                                              tree.Standard(u"double")};
    const std::vector<std::int32_t> four = {4};
    const int packs[] = {8, 8, 8, 4, 2, 1};
    for (int i = 0; i < state.range(0); ++i)
    {
        // Names repeat after 26 records, so records 0 and 26 are both Ra and differ by position.
        Struct* record =
            tree.Record(u"R" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), packs[i % 6]);
        for (int m = 0; m < 10; ++m)
        {
            // As 3 and 10 share no factor, the ten values of m give each kind once: four plain
            // members, two bit-fields, a pointer, an array and two nested records. Record 0 has no
            // earlier record to hold and gets eight members. For i = 1 the kinds start 7, 0, 3, 6,
            // 9.
            const int kind = (i * 7 + m * 3) % 10;
            StandardType* type = types[static_cast<std::size_t>((i + m) % 5)];
            if (kind < 4)
            {
                tree.Member(record, type);
            }
            else if (kind < 6)
            {
                // Widths run from 1 to 7, within an int.
                tree.Member(record, types[2], {}, 1 + (i + m) % 7);
            }
            else if (kind < 7)
            {
                tree.Member(record, type, u"*");
            }
            else if (kind < 8)
            {
                tree.Member(record, type, {}, std::nullopt, &four);
            }
            else if (i > 0)
            {
                // An earlier record, by value: a few levels of nesting build up.
                tree.Member(record, tree.Records()[static_cast<std::size_t>((i * 31 + m) % i)]);
            }
        }
    }
    for (auto _ : state)
    {
        std::int64_t total = 0;
        // Creation order, so a nested record is laid out before the records that hold it.
        for (const Struct* record : tree.Records())
        {
            total += RecordLayouts::GetRecordLayout(*record).size;
        }
        benchmark::DoNotOptimize(total);
    }
    // Counts one item per record, so the reported rate is records per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WideTree)->Arg(5000);

} // namespace

BENCHMARK_MAIN();
