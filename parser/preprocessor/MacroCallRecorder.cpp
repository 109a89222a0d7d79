// The recorder of watched macro calls: a name test by length first, so that the calls of other
// macros cost one shift, then the arguments copied out of the expander's scratch space.
#include "parser/preprocessor/MacroCallRecorder.h"

#include <algorithm>
#include <utility>

namespace CppPreprocessor2
{

MacroCallRecorder::MacroCallRecorder(std::vector<std::u16string> names) : mNames(std::move(names))
{
    std::sort(mNames.begin(), mNames.end());
    for (const std::u16string& name : mNames)
    {
        if (name.size() < 64)
        {
            mLengths |= std::uint64_t(1) << name.size();
        }
        const std::size_t bit = FilterBit(name);
        mNameFilter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
}

std::size_t MacroCallRecorder::FilterBit(std::u16string_view name)
{
    if (name.empty())
    {
        return 0;
    }
    const std::size_t size = name.size();
    const std::size_t hash = size * 131 + name[size / 2] * 961 + name[size - 1 - size / 4] * 31 + name.back();
    return hash % (FilterWords * 64);
}

bool MacroCallRecorder::WatchesName(std::u16string_view name) const
{
    const std::size_t bit = FilterBit(name);
    return (mNameFilter[bit / 64] >> (bit % 64) & 1U) != 0 &&
           std::binary_search(mNames.begin(), mNames.end(), name);
}

void MacroCallRecorder::Record(std::u16string_view name, std::span<const Parsing::StringRange> arguments,
                               std::size_t column, bool exact)
{
    MacroCall& call = mCalls.emplace_back();
    call.name.assign(name);
    call.arguments.reserve(arguments.size());
    for (const Parsing::StringRange& argument : arguments)
    {
        call.arguments.emplace_back(Parsing::Trimmed(argument).View());
    }
    call.row = mRows == nullptr ? 0 : static_cast<std::uint32_t>(mRows->RowCount());
    call.column = static_cast<std::uint32_t>(column);
    call.exact = exact;
}

} // namespace CppPreprocessor2
