// The `#pragma pack` state of one parse: the packing in force and the stack that push and pop
// work on, with optional identifiers to pop back to a named entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

class PackHandler
{
public:
    explicit PackHandler(std::int32_t defaultPackSize);

    std::int32_t CurrentPackValue() const { return mCurrent; }
    void Set(std::int32_t packValue) { mCurrent = packValue; }
    // Saves the packing in force under `identifier` (may be empty); `packValue`, when given, is in
    // force from now on.
    void Push(std::u16string_view identifier, std::optional<std::int32_t> packValue);
    // Without an identifier, pops the top entry; with one, pops entries until one of exactly that
    // identifier has been popped. The packing in force becomes `packValue` when given, else the
    // value of the last entry popped. On an empty stack, or with an identifier that no entry has,
    // nothing is popped and the packing stays unless `packValue` is given.
    void Pop(std::u16string_view identifier, std::optional<std::int32_t> packValue);
    std::size_t Depth() const { return mStack.size(); }

private:
    class PackItem
    {
    public:
        PackItem(std::u16string_view identifier, std::int32_t value)
            : mIdentifier(identifier), mPackValue(value)
        {
        }
        const std::u16string& Identifier() const { return mIdentifier; }
        std::int32_t Value() const { return mPackValue; }

    private:
        std::u16string mIdentifier;
        std::int32_t mPackValue;
    };

    std::vector<PackItem> mStack;
    std::int32_t mCurrent;
    std::int32_t mDefaultPackSize;
};

} // namespace Vantrel::Parser
