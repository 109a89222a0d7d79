// For differential tests of the look-ahead gating: a parse run with the FIRST-set tests and again
// without them (UngatedParse), whose two results must be equal.
#pragma once

#include "parser/declarations/core/Parser.h"

#include <utility>

namespace DeclarationTest
{

// The results of `parse()` with the look-ahead gating on and then off.
template <class Parse> auto GatedAndUngated(const Parse& parse)
{
    auto gated = parse();
    const CppParser::UngatedParse ungatedParse;
    auto ungated = parse();
    return std::make_pair(std::move(gated), std::move(ungated));
}

} // namespace DeclarationTest
