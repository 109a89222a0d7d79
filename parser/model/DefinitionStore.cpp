// The arena and the text interner of a parse's definitions.
#include "parser/model/DefinitionStore.h"

#include "parser/model/VirtualTables.h"
#include "parser/platform/Text.h"

#include <algorithm>

namespace Vantrel::Parser
{

std::shared_ptr<DefinitionStore> DefinitionStore::Create(std::shared_ptr<const DefinitionStore> base)
{
    auto store = std::make_shared<DefinitionStore>(CreateKey());
    store->mBase = std::move(base);
    return store;
}

DefinitionStore::DefinitionStore(CreateKey) : mVirtualTables(std::make_unique<VirtualTableCache>()) {}

DefinitionStore::~DefinitionStore()
{
    for (auto it = mDestructors.rbegin(); it != mDestructors.rend(); ++it)
    {
        it->destroy(it->object);
    }
    mTexts.ForEach([](std::u16string_view, InternedText* interned) { interned->~InternedText(); });
}

namespace
{

// The UTF-8 form of `text`; names are nearly always ASCII, which needs no conversion.
std::string Utf8Of(std::u16string_view text)
{
    for (const char16_t c : text)
    {
        if (c >= 0x80)
        {
            return Platform::Utf16ToUtf8(text);
        }
    }
    return std::string(text.begin(), text.end());
}

} // namespace

const InternedText* DefinitionStore::Intern(std::u16string_view text)
{
    if (text.empty())
    {
        return &mEmpty;
    }
    if (InternedText* const* found = mTexts.Find(text))
    {
        return *found;
    }
    // Destroyed with the table, not counted among the store's objects.
    auto* interned = ::new (mArena.allocate(sizeof(InternedText), alignof(InternedText)))
        InternedText{std::u16string(text), Utf8Of(text)};
    mTexts.Insert(interned->text, interned);
    return interned;
}

std::u16string_view DefinitionStore::Keep(std::u16string_view text)
{
    if (text.empty())
    {
        return {};
    }
    auto* copy = static_cast<char16_t*>(mArena.allocate(text.size() * sizeof(char16_t), alignof(char16_t)));
    std::copy(text.begin(), text.end(), copy);
    return std::u16string_view(copy, text.size());
}

} // namespace Vantrel::Parser
