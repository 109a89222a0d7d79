// The one owner of everything a parse builds: the definitions, their lists and texts, live in one
// arena of a DefinitionStore, which a std::shared_ptr owns. Every handle the library gives a host is
// an aliasing shared_ptr that shares ownership of the store, so any handle keeps the whole tree
// alive, definitions point at each other (parents included) with plain pointers that cannot
// dangle, and there are no ownership cycles. Allocation is a pointer bump; when the last handle
// goes, objects that own memory outside the arena are destroyed in reverse order of creation, and
// the arena's memory is freed whole.
//
// Texts (names, pointer marks, initializers, full names) are interned: each distinct text is held
// once, in UTF-16 and UTF-8, and definitions refer to the shared copy.
#pragma once

#include "parser/model/BlockArena.h"
#include "parser/model/FlatTextMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

class VirtualTableCache;

// One interned text in both encodings.
struct InternedText
{
    std::u16string text;
    std::string utf8;
};

// A class whose objects hold nothing but pointers and lists in the arena declares
// `static constexpr bool OwnsOnlyStoreMemory = true;`: the store does not run its destructor, which
// would only hand arena memory back to the arena (a windows.h tree holds 200,000 such objects).
template <class T>
concept OwnsOnlyStoreMemory = requires
{
    requires T::OwnsOnlyStoreMemory;
};

// Where the definitions of a store were declared: the header and line of a position in the text of
// their parse. The front end gives a store its parse's line map behind this interface, so that the
// model knows no preprocessor.
class DefinitionPlaces
{
public:
    virtual ~DefinitionPlaces() = default;
    // The header of `position` (empty for none, 0), and its 1-based line (0 for none).
    virtual const std::u16string& HeaderOf(std::uintptr_t position) const = 0;
    virtual std::int64_t LineOf(std::uintptr_t position) const = 0;
};

class DefinitionStore : public std::enable_shared_from_this<DefinitionStore>
{
    // Stores are made by Create only, so that a shared_ptr always owns them.
    struct CreateKey
    {
        explicit CreateKey() = default;
    };

public:
    // A store of its own; `base` (may be null) is a store whose definitions this one's refer to
    // (a function parsed after a parse refers to that parse's types), kept alive with it.
    static std::shared_ptr<DefinitionStore> Create(std::shared_ptr<const DefinitionStore> base = nullptr);

    explicit DefinitionStore(CreateKey);
    DefinitionStore(const DefinitionStore&) = delete;
    DefinitionStore& operator=(const DefinitionStore&) = delete;
    ~DefinitionStore();

    // Makes a T in the arena; it lives until the store goes.
    template <class T, class... Arguments> T* Make(Arguments&&... arguments)
    {
        void* memory = mArena.allocate(sizeof(T), alignof(T));
        T* object = ::new (memory) T(std::forward<Arguments>(arguments)...);
        ++mObjectCount;
        if constexpr (!OwnsOnlyStoreMemory<T>)
        {
            mDestructors.push_back(Destructor{object, [](void* p) { static_cast<T*>(p)->~T(); }});
        }
        return object;
    }

    // The memory resource of the arena, for lists that the objects own.
    std::pmr::memory_resource* Resource() { return &mArena; }

    // The shared copy of `text`.
    const InternedText* Intern(std::u16string_view text);
    // A copy of `text` in the arena, for keys that need no UTF-8 form and no sharing; it lives as
    // long as the store.
    std::u16string_view Keep(std::u16string_view text);
    // The shared empty text.
    const InternedText* Empty() const { return &mEmpty; }

    // A handle to `object`, which must live in this store (or be owned by it).
    template <class T> std::shared_ptr<const T> Share(const T* object) const
    {
        return object == nullptr ? nullptr : std::shared_ptr<const T>(shared_from_this(), object);
    }
    // The owner to put into a list view.
    std::shared_ptr<const void> Owner() const { return shared_from_this(); }

    // The places of the parse whose definitions the store holds; null for a store without a text of
    // its own (a function parsed later, hand-built trees).
    const DefinitionPlaces* Places() const { return mPlaces.get(); }
    void SetPlaces(std::shared_ptr<const DefinitionPlaces> places) { mPlaces = std::move(places); }

    // The virtual function tables of the store's records, computed as they are asked for.
    VirtualTableCache& VirtualTables() const { return *mVirtualTables; }

    // How many objects the store holds, and how many of them are definitions.
    std::size_t ObjectCount() const { return mObjectCount; }
    std::size_t DefinitionCount() const { return mDefinitionCount; }
    // Called by every definition when it is made.
    void CountDefinition() { ++mDefinitionCount; }

private:
    struct Destructor
    {
        void* object;
        void (*destroy)(void*);
    };

    std::shared_ptr<const DefinitionStore> mBase;
    std::shared_ptr<const DefinitionPlaces> mPlaces;
    BlockArena mArena;
    // The objects that own memory outside the arena, in order of creation.
    std::vector<Destructor> mDestructors;
    std::size_t mObjectCount = 0;
    std::size_t mDefinitionCount = 0;
    InternedText mEmpty;
    // The texts live in the arena: interning allocates only the texts' own characters.
    FlatTextMap<InternedText*> mTexts;
    std::unique_ptr<VirtualTableCache> mVirtualTables;
};

} // namespace Vantrel::Parser
