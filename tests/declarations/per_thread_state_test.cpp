// Parses in different threads of one process do not meet: each thread has its own pools, chunks,
// guards, kept parses and depth counters. Two threads parse at once and must give the trees that
// one thread alone gives, reach depths that only one of them may hold at a time, and release
// nothing of each other.
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Pools.h"
#include "tests/declarations/ElementDump.h"
#include "tests/declarations/MingwHeaders.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>

namespace DeclarationTest
{
namespace
{

using CppParser::ParserInitialise;

// Runs `work(thread)` on two threads that start together and returns their results.
template <class Work> auto OnTwoThreads(const Work& work)
{
    std::array<decltype(work(0)), 2> results;
    std::latch start(2);
    const auto run = [&](int thread)
    {
        start.arrive_and_wait();
        results[thread] = work(thread);
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    return results;
}

// `depth` nested structs, each with a member, around an array whose dimension nests `brackets`
// round brackets.
std::u16string DeepDeclaration(unsigned depth, unsigned brackets)
{
    std::u16string text;
    for (unsigned level = 0; level < depth; ++level)
    {
        text += u"struct S { int m; ";
    }
    text += u"int a[" + std::u16string(brackets, u'(') + u"1" + std::u16string(brackets, u')') + u"];";
    for (unsigned level = 0; level < depth; ++level)
    {
        text += u" };";
    }
    return text + u"\n";
}

// Over half of each limit on each thread: depth counters shared by the threads would exceed one as
// soon as the two parses overlap.
TEST(PerThreadState, DepthCountersCountTheirOwnThread)
{
    const std::u16string text = DeepDeclaration(CppParser::ParserElement::MaxNestingDepth / 2 + 20,
                                                CppParser::BracketParser::MaxNestingDepth / 2 + 20);
    const std::string alone = DumpParsedText(text.c_str());
    ASSERT_EQ(alone.find("error"), std::string::npos) << alone.substr(alone.rfind('\n', alone.size() - 2));
    const auto dumps = OnTwoThreads(
        [&](int)
        {
            std::string differing;
            for (int round = 0; round < 200 && differing.empty(); ++round)
            {
                if (std::string dump = DumpParsedText(text.c_str()); dump != alone)
                {
                    differing = std::move(dump);
                }
            }
            return differing;
        });
    for (const std::string& dump : dumps)
    {
        EXPECT_EQ(dump, "") << "a parse differed from the parse alone";
    }
}

// The real header set, preprocessed in C and parsed by two threads at once, each in its own pools.
TEST(PerThreadState, TwoParsesAtOnceGiveTheTreeOfOne)
{
    if (!std::filesystem::exists(MingwInclude / "windows.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const std::u16string text = PreprocessMingwHeader("windows.h").Text();
    const std::string alone = DumpParsedText(text.c_str());
    ASSERT_EQ(alone.find("\nerror"), std::string::npos);
    const auto dumps = OnTwoThreads([&](int) { return DumpParsedText(text.c_str()); });
    EXPECT_TRUE(dumps[0] == alone);
    EXPECT_TRUE(dumps[1] == alone);
}

// A thread's guard ends and frees its pools and chunks; the parse of the other thread keeps its
// elements, its pools' counts and its chunks.
TEST(PerThreadState, AGuardReleasesOnlyTheMemoryOfItsThread)
{
    const ParserInitialise pools;
    CppParser::ParserElementList kept;
    const char16_t* const source = u"struct Kept { int a; char b[4]; };";
    const char16_t* cursor = source;
    ASSERT_TRUE(kept.Parse(cursor));
    const std::size_t liveChunks = CppParser::ChunkAllocator::LiveCount();
    const std::size_t liveSymbols =
        CppParser::ParserMemoryPool<CppParser::SymbolParser>::Instance().LiveCount();
    const std::string dump = DumpElements(kept, source);

    std::size_t otherChunksAfter = 1;
    unsigned otherGuards = 1;
    std::thread other(
        [&]
        {
            EXPECT_EQ(ParserInitialise::ActiveCount(), 0u);
            EXPECT_EQ(CppParser::ChunkAllocator::LiveCount(), 0u);
            {
                const ParserInitialise otherPools;
                CppParser::ParserElementList elements;
                const char16_t* text = u"struct Other { int x, y; };";
                EXPECT_TRUE(elements.Parse(text));
                EXPECT_GT(CppParser::ChunkAllocator::LiveCount(), 0u);
            }
            otherChunksAfter = CppParser::ChunkAllocator::LiveCount();
            otherGuards = ParserInitialise::ActiveCount();
        });
    other.join();

    EXPECT_EQ(otherChunksAfter, 0u);
    EXPECT_EQ(otherGuards, 0u);
    EXPECT_EQ(ParserInitialise::ActiveCount(), 1u);
    EXPECT_EQ(CppParser::ChunkAllocator::LiveCount(), liveChunks);
    EXPECT_EQ(CppParser::ParserMemoryPool<CppParser::SymbolParser>::Instance().LiveCount(), liveSymbols);
    EXPECT_EQ(DumpElements(kept, source), dump);
}

} // namespace
} // namespace DeclarationTest
