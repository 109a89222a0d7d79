// The placed parameter annotations of a parse and their one look-up, by a span of the text.
#include "parser/loader/AnnotationMarks.h"

#include <algorithm>
#include <utility>

namespace Vantrel::Parser
{

void AnnotationMarks::Add(Mark mark)
{
    mMarks.push_back(std::move(mark));
}

void AnnotationMarks::Sort()
{
    // Stable: the annotations of one place keep the order they were written in.
    std::stable_sort(mMarks.begin(), mMarks.end(),
                     [](const Mark& a, const Mark& b) { return a.anchor < b.anchor; });
}

std::span<const AnnotationMarks::Mark> AnnotationMarks::Within(std::uintptr_t begin, std::uintptr_t end) const
{
    const auto first = std::lower_bound(mMarks.begin(), mMarks.end(), begin,
                                        [](const Mark& mark, std::uintptr_t p) { return mark.anchor < p; });
    auto last = first;
    while (last != mMarks.end() && last->anchor < end)
    {
        ++last;
    }
    return {first, last};
}

} // namespace Vantrel::Parser
