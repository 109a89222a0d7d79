// The `#pragma pack` stack.
#include "parser/model/PackHandler.h"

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
    if (mStack.empty())
    {
        mCurrent = packValue.value_or(mDefaultPackSize);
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
        // An identifier that is not on the stack empties it, restoring what was in force before the
        // first push.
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
