// The `#pragma pack` stack: sequences of directives and the packing in force after each.
#include "parser/model/PackHandler.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Vantrel::Parser::PackHandler;

// One sequence of directives, with the packing and the number of stack entries expected once it
// has run; the name labels a failed check.
struct PackCase
{
    const char* name;
    std::function<void(PackHandler&)> directives;
    std::int32_t current;
    std::size_t depth;
};

TEST(PackHandlerTest, Sequences)
{
    // A push saves the packing in force and then sets its own value, if one is given. In the first
    // row push 1 saves 8, push 2 saves 1, and the pop brings back 1 with one entry left. A pop by
    // name also removes the entries above the named one: in "pop a 4 down to a" the entries of 16
    // and a go, x stays, and the 4 replaces the 1 that would have come back.
    const PackCase cases[] = {
        {"push 1, push 2, pop", [](PackHandler& p) { p.Push(u"", 1), p.Push(u"", 2), p.Pop(u"", {}); }, 1, 1},
        {"push 1, push 2, pop, pop",
         [](PackHandler& p) { p.Push(u"", 1), p.Push(u"", 2), p.Pop(u"", {}), p.Pop(u"", {}); }, 8, 0},
        {"push a 1, push 4, pop a", [](PackHandler& p) { p.Push(u"a", 1), p.Push(u"", 4), p.Pop(u"a", {}); },
         8, 0},
        {"pop on empty", [](PackHandler& p) { p.Pop(u"", {}); }, 8, 0},
        // clang-14 (MSVC targets) keeps the packing in force when a pop finds nothing to pop.
        {"pop on empty keeps 1", [](PackHandler& p) { p.Set(1), p.Pop(u"", {}); }, 1, 0},
        {"pop unknown keeps 2", [](PackHandler& p) { p.Set(1), p.Push(u"a", {}), p.Set(2), p.Pop(u"b", {}); },
         2, 1},
        {"pop unknown 4 sets 4", [](PackHandler& p) { p.Set(1), p.Push(u"a", {}), p.Pop(u"b", 4); }, 4, 1},
        {"pop 2 on empty", [](PackHandler& p) { p.Set(4), p.Pop(u"", 2); }, 2, 0},
        {"push a keeps the packing", [](PackHandler& p) { p.Set(2), p.Push(u"a", {}); }, 2, 1},
        {"pop 4 after pushes", [](PackHandler& p) { p.Push(u"", 1), p.Push(u"", 2), p.Pop(u"", 4); }, 4, 1},
        {"pop a 4 down to a",
         [](PackHandler& p) { p.Push(u"x", 1), p.Push(u"a", 2), p.Push(u"", 16), p.Pop(u"a", 4); }, 4, 1},
        {"pop unknown pops nothing",
         [](PackHandler& p) { p.Set(2), p.Push(u"a", 1), p.Push(u"", 4), p.Pop(u"zz", {}); }, 4, 2},
        {"identifiers are case-sensitive",
         [](PackHandler& p) { p.Push(u"A", 1), p.Push(u"a", 2), p.Pop(u"A", {}); }, 8, 0},
        {"set", [](PackHandler& p) { p.Set(1); }, 1, 0},
    };
    for (const PackCase& c : cases)
    {
        // Each row gets a fresh handler, so no stack entry carries over. The 8 is the starting
        // value that the fully popped rows return to.
        PackHandler packing(8);
        c.directives(packing);
        EXPECT_EQ(packing.CurrentPackValue(), c.current) << c.name;
        EXPECT_EQ(packing.Depth(), c.depth) << c.name;
    }
}

} // namespace
