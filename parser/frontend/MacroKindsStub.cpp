// A stand-in for the macro classifier: function-like macros are FunctionLike, every other macro is
// not decided yet, and there are no encoding pairs.
#include "parser/frontend/MacroKinds.h"

namespace Vantrel::Parser
{

struct MacroClassifier::Index
{
};

MacroClassifier::MacroClassifier(const IRootNamespace&) : mIndex(std::make_unique<Index>()) {}

MacroClassifier::~MacroClassifier() = default;

MacroFacts MacroClassifier::Classify(const MacroSource& macro) const
{
    MacroFacts facts;
    if (macro.functionLike)
    {
        facts.kind = MacroKind::FunctionLike;
    }
    else
    {
        facts.reason = u"not decided";
    }
    return facts;
}

std::vector<EncodingPairFacts> MacroClassifier::EncodingPairs(std::span<const MacroSource>,
                                                              std::span<const MacroFacts>) const
{
    return {};
}

} // namespace Vantrel::Parser
