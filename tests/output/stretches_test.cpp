// Stretches of a numbered list on several threads: every item once, the texts handed on in order
// whatever the number of threads and the length of the stretches, and the first failure of a
// stretch thrown again once every thread has ended.
#include "parser/output/Stretches.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::Parser;

// The text of items [begin, end): each number and a comma.
void Numbers(std::size_t begin, std::size_t end, std::string& text)
{
    // The range is half open, so equal bounds append nothing. The comma follows every number, the
    // last included, so "0,1," and "2,3," join into one list with no separator added.
    for (std::size_t item = begin; item < end; ++item)
    {
        text.append(std::to_string(item)).append(",");
    }
}

TEST(StretchesTest, TextsComeInOrderOnAnyNumberOfThreads)
{
    std::string expected;
    Numbers(0, 1000, expected);
    struct Case
    {
        std::size_t count;
        std::size_t stretchSize;
        std::size_t threads;
    };
    // 1000 items in stretches of 7 make 143 stretches, the last with the 6 items from 994 on. A
    // stretch of 3000 is longer than the list, so one stretch takes it all, and the last case has
    // no items.
    const Case cases[] = {{1000, 7, 1},    {1000, 7, 2},  {1000, 7, 8}, {1000, 1000, 4},
                          {1000, 3000, 3}, {1000, 1, 16}, {0, 5, 4}};
    for (const Case& test : cases)
    {
        std::string joined;
        std::atomic<std::size_t> handedOn = 0;
        WriteStretchesInOrder(
            test.count, test.stretchSize, test.threads,
            [](std::size_t begin, std::size_t end, std::string& text, std::size_t)
            {
                // Numbers appends and never clears, so text left over from another stretch would
                // come out twice in the joined list.
                EXPECT_TRUE(text.empty());
                Numbers(begin, end, text);
            },
            [&](const std::string& text)
            {
                joined.append(text);
                ++handedOn;
            });
        // `expected` holds 1000 items, so the case of no items is compared with an empty string
        // instead.
        EXPECT_EQ(joined, test.count == 0 ? std::string() : expected)
            << test.stretchSize << " " << test.threads;
        // The division rounds up: (1000 + 7 - 1) / 7 is 143, and (0 + 5 - 1) / 5 is 0, so an empty
        // list hands on no text at all.
        EXPECT_EQ(handedOn.load(), (test.count + test.stretchSize - 1) / test.stretchSize);
    }
}

TEST(StretchesTest, AFailedStretchIsThrownOnceAllHaveEnded)
{
    for (const std::size_t threads : {1u, 2u, 8u})
    {
        std::atomic<int> running = 0;
        EXPECT_THROW(WriteStretchesInOrder(
                         1000, 10, threads,
                         [&](std::size_t begin, std::size_t end, std::string& text, std::size_t)
                         {
                             ++running;
                             Numbers(begin, end, text);
                             // The count goes down before the throw, so the failing stretch leaves
                             // it balanced too; a value other than 0 after the call means that a
                             // stretch was still at work.
                             --running;
                             // Stretches of 10 begin at multiples of 10, so exactly one begins at
                             // 500: number 50, counted from 0.
                             if (begin == 500)
                             {
                                 throw std::runtime_error("stretch 50");
                             }
                         },
                         [](const std::string&) {}),
                     std::runtime_error)
            << threads;
        EXPECT_EQ(running.load(), 0);
    }
}

TEST(StretchesTest, EveryItemIsWorkedOnOnce)
{
    // The counters start at zero. 997 is not a multiple of 5, so the split cannot come out even
    // and the uneven end is covered too.
    std::vector<std::atomic<int>> seen(997);
    ForEachStretch(seen.size(), 5,
                   [&](std::size_t begin, std::size_t end, std::size_t)
                   {
                       for (std::size_t item = begin; item < end; ++item)
                       {
                           // A skipped item stays at 0 and one worked on twice reaches 2; the
                           // counters are atomic because stretches may run on different threads.
                           ++seen[item];
                       }
                   });
    for (const std::atomic<int>& item : seen)
    {
        EXPECT_EQ(item.load(), 1);
    }
    // The quotient is rounded down and held between 1 and the second argument: 100000 / 4096 is
    // 24, cut to 8; 10000 / 4096 is 2; 10 / 4096 is 0, raised to 1.
    EXPECT_EQ(StretchCount(100000, 8, 4096), 8u);
    EXPECT_EQ(StretchCount(10000, 8, 4096), 2u);
    EXPECT_EQ(StretchCount(10, 8, 4096), 1u);
}

} // namespace
