// The macros of a parse's tree: each macro defined at the end of the headers as the preprocessor
// left it, with what it is as a value, and the encoding pairs of the tree. They live in the tree's
// store and own their texts, taken over from the preprocessor's (the few distinct files, types and
// reasons are interned); an alias target and the definitions of a pair are plain pointers into the tree, and
// the public accessors hand out handles that share the store.
#pragma once

#include "parser/model/DefinitionStore.h"
#include "vantrel/parser/Macros.h"

#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

// What a macro is as a value, as the tree keeps it.
struct MacroValue
{
    MacroKind kind = MacroKind::NotAValue;
    std::optional<MacroInteger> integer;
    std::u16string_view constantType;
    std::optional<double> floating;
    std::u16string string;
    const IDefinition* aliasTarget = nullptr;
    std::u16string_view reason;
};

// A macro as the preprocessor left it at the end of the headers.
struct MacroText
{
    std::u16string name;
    // Interned in the store of the macro.
    const InternedText* file = nullptr;
    std::int64_t line = 0;
    bool functionLike = false;
    bool variadic = false;
    std::vector<std::u16string> parameters;
    std::u16string replacement;
};

class Macro final : public IMacro
{
public:
    Macro(DefinitionStore& store, MacroText text);

    const std::u16string& Name() const override { return mName; }
    const std::u16string& FilePath() const override { return mFile->text; }
    std::int64_t LineNumber() const override { return mLine; }
    bool IsFunctionLike() const override { return mFunctionLike; }
    std::span<const std::u16string> Parameters() const override { return mParameters; }
    bool IsVariadic() const override { return mVariadic; }
    const std::u16string& ReplacementText() const override { return mReplacement; }
    MacroKind Kind() const override { return mKind; }
    std::optional<MacroInteger> IntegerValue() const override { return mInteger; }
    const std::u16string& ConstantType() const override { return mConstantType->text; }
    std::optional<double> FloatingValue() const override { return mFloating; }
    const std::u16string& StringValue() const override { return mString; }
    std::shared_ptr<const IDefinition> AliasTarget() const override;
    const std::u16string& NotAValueReason() const override { return mReason->text; }

    // Gives the macro what it is as a value; the type and reason are interned in the store.
    void SetValue(MacroValue value);

private:
    DefinitionStore* mStore;
    std::u16string mName;
    const InternedText* mFile;
    std::int64_t mLine;
    bool mFunctionLike;
    bool mVariadic;
    std::vector<std::u16string> mParameters;
    std::u16string mReplacement;
    MacroKind mKind = MacroKind::NotAValue;
    std::optional<MacroInteger> mInteger;
    const InternedText* mConstantType;
    std::optional<double> mFloating;
    std::u16string mString;
    const IDefinition* mAliasTarget = nullptr;
    const InternedText* mReason;
};

// The macros of a tree in definition order, by name, and its encoding pairs.
class MacroList
{
public:
    explicit MacroList(DefinitionStore& store);
    MacroList(const MacroList&) = delete;
    MacroList& operator=(const MacroList&) = delete;

    // Appends `macro`; a name listed already keeps its first macro for FindMacro.
    void Add(const Macro& macro);
    DefinitionList<IMacro> Macros() const { return DefinitionList<IMacro>(mStore->Owner(), mMacros); }
    // The macro called `name`; null for none.
    const Macro* Find(std::u16string_view name) const;

    void AddEncodingPair(std::u16string_view name, const IDefinition& ansi, const IDefinition& wide);
    // Handles to the pairs, made on each call.
    std::vector<EncodingPair> EncodingPairs() const;

private:
    struct Pair
    {
        const InternedText* name;
        const IDefinition* ansi;
        const IDefinition* wide;
    };

    DefinitionStore* mStore;
    std::pmr::vector<const IMacro*> mMacros;
    FlatTextMap<const Macro*> mByName;
    std::vector<Pair> mPairs;
};

} // namespace Vantrel::Parser
