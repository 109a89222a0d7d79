// The `#pragma pack` stack.
#include "parser/model/PackHandler.h"

#include <algorithm>

namespace Vantrel::Parser
{

PackHandler::PackHandler(std::int32_t defaultPackSize)
    : mCurrent(defaultPackSize), mDefaultPackSize(defaultPackSize)
{
}

void PackHandler::Push(std::u16string_view identifier, std::optional<std::int32_t> packValue)
{
    mStack.emplace_back(identifier, mCurrent);
    if (packValue)
    {
        mCurrent = *packValue;
    }
}

void PackHandler::Pop(std::u16string_view identifier, std::optional<std::int32_t> packValue)
{
    // Nothing to pop (an empty stack, an identifier that no entry has): the stack and the packing
    // in force stay, as the compiler keeps them.
    const bool known =
        std::any_of(mStack.begin(), mStack.end(),
                    [identifier](const PackItem& item) { return item.Identifier() == identifier; });
    if (mStack.empty() || (!identifier.empty() && !known))
    {
        mCurrent = packValue.value_or(mCurrent);
        return;
    }
    std::int32_t restored = mCurrent;
    if (identifier.empty())
    {
        restored = mStack.back().Value();
        mStack.pop_back();
    }
    else
    {
        while (!mStack.empty())
        {
            const bool found = mStack.back().Identifier() == identifier;
            restored = mStack.back().Value();
            mStack.pop_back();
            if (found)
            {
                break;
            }
        }
    }
    mCurrent = packValue.value_or(restored);
}

} // namespace Vantrel::Parser
