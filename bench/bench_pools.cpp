// Pooled allocation and release of parser objects against plain new/delete of an object of the
// same shape: single objects (the free stack's most-recent-first reuse), batches that grow the pool
// and batches freed as a whole by the guard, as a parse does.
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

using namespace CppParser;

// A heap-allocated twin of the pooled NumberParser: same members, same size.
class HeapNumberParser final : public HeapAllocatedParser<HeapNumberParser>
{
protected:
    void OnResetMatch() override {}
    bool OnParse(const char16_t*&) override { return false; }
};
static_assert(sizeof(HeapNumberParser) == sizeof(NumberParser));

template <class T> void AllocateRelease(benchmark::State& state)
{
    ParserInitialise guard;
    for (auto _ : state)
    {
        ChildSlot<T> object = MakeChild<T>();
        benchmark::DoNotOptimize(object.get());
    }
}

// Allocates a batch, releases it and allocates it again: after the first round the pool serves
// everything from its free stack.
template <class T> void BatchReuse(benchmark::State& state)
{
    ParserInitialise guard;
    std::vector<ChildSlot<T>> objects(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (ChildSlot<T>& object : objects)
        {
            object = MakeChild<T>();
        }
        benchmark::DoNotOptimize(objects.data());
        for (ChildSlot<T>& object : objects)
        {
            object.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Allocates a batch from empty pools and frees it as a whole, as one parse does: the pool carves
// new chunks of four every round and the guard frees them.
template <class T> void BatchPerParse(benchmark::State& state)
{
    std::vector<ChildSlot<T>> objects(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        ParserInitialise guard;
        for (ChildSlot<T>& object : objects)
        {
            object = MakeChild<T>();
        }
        benchmark::DoNotOptimize(objects.data());
        for (ChildSlot<T>& object : objects)
        {
            object.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_TEMPLATE(AllocateRelease, NumberParser);
BENCHMARK_TEMPLATE(AllocateRelease, HeapNumberParser);
BENCHMARK_TEMPLATE(BatchReuse, NumberParser)->Arg(64)->Arg(4096);
BENCHMARK_TEMPLATE(BatchReuse, HeapNumberParser)->Arg(64)->Arg(4096);
BENCHMARK_TEMPLATE(BatchPerParse, NumberParser)->Arg(64)->Arg(4096);
BENCHMARK_TEMPLATE(BatchPerParse, HeapNumberParser)->Arg(64)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
