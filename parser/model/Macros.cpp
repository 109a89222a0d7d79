// The macros of a tree and their list: texts interned in the tree's store, handles that share it.
#include "parser/model/Macros.h"

#include <utility>

namespace Vantrel::Parser
{

// Names the macro kinds and implements a macro and the list that indexes macros. A Macro starts
// out as NotAValue with empty type and reason, and SetValue fills in what it is as a value.
// MacroList keeps plain pointers, in an ordered list with a name index beside it, and turns them
// into handles only when asked.
const char* EnumeratorName(MacroKind kind)
{
    switch (kind)
    {
    case MacroKind::Integer:
        return "Integer";
    case MacroKind::String:
        return "String";
    case MacroKind::WideString:
        return "WideString";
    case MacroKind::Character:
        return "Character";
    case MacroKind::Floating:
        return "Floating";
    case MacroKind::Alias:
        return "Alias";
    case MacroKind::NotAValue:
        return "NotAValue";
    case MacroKind::FunctionLike:
        return "FunctionLike";
    }
    // A value that matches no case gives an empty text, not null.
    return "";
}

IMacro::~IMacro() = default;

// The shared empty text replaces a missing file, type or reason, so these pointers are never null
// and the accessors read through them unchecked.
Macro::Macro(DefinitionStore& store, MacroText text)
    : mStore(&store), mName(std::move(text.name)), mFile(text.file != nullptr ? text.file : store.Empty()),
      mLine(text.line), mFunctionLike(text.functionLike), mVariadic(text.variadic),
      mParameters(std::move(text.parameters)), mReplacement(std::move(text.replacement)),
      mConstantType(store.Empty()), mReason(store.Empty())
{
}

std::shared_ptr<const IDefinition> Macro::AliasTarget() const
{
    return mStore->Share<IDefinition>(mAliasTarget);
}

// Overwrites every value field, so nothing of an earlier call remains.
void Macro::SetValue(MacroValue value)
{
    mKind = value.kind;
    mInteger = value.integer;
    mConstantType = value.constantType.empty() ? mStore->Empty() : mStore->Intern(value.constantType);
    mFloating = value.floating;
    mString = std::move(value.string);
    mAliasTarget = value.aliasTarget;
    mReason = value.reason.empty() ? mStore->Empty() : mStore->Intern(value.reason);
}

MacroList::MacroList(DefinitionStore& store) : mStore(&store), mMacros(store.Resource()) {}

void MacroList::Add(const Macro& macro)
{
    mMacros.push_back(&macro);
    // The index keeps a view of the macro's own name, so the macro must stay in place as long as
    // the list. The table cannot hold an empty key; a nameless macro is listed but not findable.
    if (!macro.Name().empty() && mByName.Find(macro.Name()) == nullptr)
    {
        mByName.Insert(macro.Name(), &macro);
    }
}

const Macro* MacroList::Find(std::u16string_view name) const
{
    // The table gives the address of its slot, which a later Insert may move, so the stored
    // pointer is returned instead.
    const Macro* const* found = mByName.Find(name);
    return found == nullptr ? nullptr : *found;
}

void MacroList::AddEncodingPair(std::u16string_view name, const IDefinition& ansi, const IDefinition& wide)
{
    // Repeated names are not merged: each call adds a pair.
    mPairs.push_back(Pair{mStore->Intern(name), &ansi, &wide});
}

std::vector<EncodingPair> MacroList::EncodingPairs() const
{
    std::vector<EncodingPair> pairs;
    pairs.reserve(mPairs.size());
    for (const Pair& pair : mPairs)
    {
        pairs.push_back(EncodingPair{pair.name->text, mStore->Share<IDefinition>(pair.ansi),
                                     mStore->Share<IDefinition>(pair.wide)});
    }
    return pairs;
}

} // namespace Vantrel::Parser
