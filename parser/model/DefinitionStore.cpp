// The arena and the text interner of a parse's definitions.
#include "parser/model/DefinitionStore.h"

#include "parser/platform/Text.h"

namespace Vantrel::Parser
{

std::shared_ptr<DefinitionStore> DefinitionStore::Create(std::shared_ptr<const DefinitionStore> base)
{
    auto store = std::make_shared<DefinitionStore>(CreateKey());
    store->mBase = std::move(base);
    return store;
}

DefinitionStore::~DefinitionStore()
{
    for (auto it = mDestructors.rbegin(); it != mDestructors.rend(); ++it)
    {
        it->destroy(it->object);
    }
}

const InternedText* DefinitionStore::Intern(std::u16string_view text)
{
    if (text.empty())
    {
        return &mEmpty;
    }
    if (const auto it = mTexts.find(text); it != mTexts.end())
    {
        return it->second.get();
    }
    auto interned =
        std::make_unique<InternedText>(InternedText{std::u16string(text), Platform::Utf16ToUtf8(text)});
    const InternedText* result = interned.get();
    mTexts.emplace(result->text, std::move(interned));
    return result;
}

} // namespace Vantrel::Parser
