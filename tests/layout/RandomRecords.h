// Random records for the compiler oracle: structs and unions of every built-in type, enums and
// typedefs, pointers with and without __ptr32/__ptr64, arrays, pointers to arrays, bit-fields of
// every width (zero among them), nested and anonymous records, every pack, __declspec(align(N))
// on records, members and typedefs, flexible and zero-length last arrays; and in C++ classes with
// bases, virtual and plain methods, static and reference members, empty records.
#pragma once

#include "LayoutFixture.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace VantrelTest
{

// Draws random declarations from pools of definitions and adds them to the tree it is given. The
// constructor fills the pools of built-in types, an enum and typedefs; `Add` then builds one
// record at a time, choosing its kind, pack and alignment, then its C++ parts, then its members. A
// finished record joins the pools that later records draw from, so a record can hold, point to or
// derive from earlier ones only and no cycle arises. Each choice comes from the one seeded
// generator, so adding, removing or reordering a draw changes everything generated after it for
// the same seed.
class RandomRecords
{
public:
    // The tree is kept by reference and must outlive this object. The pools are filled in a fixed
    // order: the integral types first, then the plain types that start as a copy of them, then
    // typedefs drawn from the plain types.
    RandomRecords(LayoutTree& tree, unsigned seed, bool cpp) : mTree(tree), mRandom(seed), mCpp(cpp)
    {
        const char16_t* integral[] = {u"char",   u"short",   u"short int", u"int",    u"long",
                                      u"__int8", u"__int16", u"__int32",   u"__int64"};
        for (const char16_t* name : integral)
        {
            mIntegral.push_back(mTree.Standard(name));
            // The second argument asks for the unsigned variant, so each name enters the pool
            // twice.
            mIntegral.push_back(mTree.Standard(name, true));
        }
        // The third argument is the long flag: `long` with it stands for `long long`, and `int`
        // with it for `long int`.
        mIntegral.push_back(mTree.Standard(u"long", false, true));
        mIntegral.push_back(mTree.Standard(u"long", true, true));
        mIntegral.push_back(mTree.Standard(u"int", false, true));
        mIntegral.push_back(mTree.Standard(u"bool"));
        mIntegral.push_back(mTree.Standard(u"wchar_t"));
        mIntegral.push_back(mTree.Standard(u"size_t"));
        mIntegral.push_back(mTree.NewEnum(u"E0"));
        // The copy is taken before the floating types and typedefs are added, so `mIntegral` keeps
        // only types that a bit-field can be declared with.
        mPlain = mIntegral;
        mPlain.push_back(mTree.Standard(u"float"));
        mPlain.push_back(mTree.Standard(u"double"));
        mPlain.push_back(mTree.Standard(u"double", false, true));
        for (int i = 0; i < 4; ++i)
        {
            Declarator declarator;
            if (Chance(50))
            {
                declarator.Align(Power(1, 6));
            }
            if (Chance(25))
            {
                declarator.Array({Pick(1, 3)});
            }
            // Each typedef joins the pool it was drawn from, so T2 may name T0, and alignments and
            // array dimensions can stack up through several typedefs.
            mPlain.push_back(mTree.Alias(PickFrom(mPlain), u"T" + Number(i), declarator));
        }
        // Void stays out of the pools because no member can have that type; only `PointerTarget`
        // hands it out.
        mVoid = mTree.Standard(u"void");
    }

    // Adds `count` records, each free to use the ones made before it.
    void Add(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            AddRecord();
        }
    }

private:
    // `Pick` yields 0 to 99, so 20 holds for 0 to 19, 0 never holds and 100 always does.
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    // Both bounds are included, and `low` must not exceed `high`.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    // 2 to the power of a number from `low` to `high`.
    int Power(int low, int high) { return 1 << Pick(low, high); }
    // `items` must not be empty, since the upper bound would then be -1. Callers that draw from
    // `mRecords` or `mBases` check for that first.
    template <class T> T PickFrom(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
    }

    void AddRecord()
    {
        const std::u16string name = u"R" + Number(mCount++);
        // Pack 8 is listed three times, giving it three chances in seven against one for each
        // other value.
        static const int packs[] = {1, 2, 4, 8, 8, 8, 16};
        const int pack = packs[Pick(0, 6)];
        // One record in ten or so gets an alignment of 2 to 32. It is drawn for classes too,
        // though `NewClass` is not given it.
        const std::optional<std::int32_t> alignment =
            Chance(10) ? std::optional<std::int32_t>(Power(1, 5)) : std::nullopt;
        Definition* record = nullptr;
        const bool isUnion = Chance(20);
        if (isUnion)
        {
            record = mTree.NewUnion(name, pack, alignment);
        }
        else if (mCpp && Chance(30))
        {
            record = mTree.NewClass(name, pack);
        }
        else
        {
            record = mTree.NewStruct(name, pack, alignment);
        }
        // Unions are left out because C++ allows them neither bases nor virtual methods.
        if (mCpp && !isUnion)
        {
            AddCppParts(static_cast<ClassStructBase*>(record));
        }
        // Only C++ gets records without drawn members, as standard C has no empty structs. Such a
        // record may still have bases, methods or a static member.
        const bool empty = mCpp && Chance(8);
        const int members = empty ? 0 : Pick(1, 8);
        bool flexible = false;
        for (int i = 0; i < members; ++i)
        {
            const std::u16string member = u"m" + Number(i);
            if (i == 0 && !mCpp)
            {
                // A first member with room keeps C and C++ from differing over empty records.
                mTree.Member(record, PickFrom(mPlain), member);
            }
            else if (i == members - 1 && i > 0 && !isUnion && Chance(8))
            {
                flexible = true;
                mTree.Member(record, PickFrom(mPlain), member,
                             Chance(50) ? Declarator().Flexible() : Declarator().Array({0}));
            }
            else
            {
                AddMember(record, member);
            }
        }
        // A record that ends in an open array joins neither pool: nested, used as an element or as
        // a base, it could have other data placed after it.
        if (!flexible)
        {
            mRecords.push_back(record);
            if (mCpp && !isUnion)
            {
                mBases.push_back(static_cast<ClassStructBase*>(record));
            }
        }
    }

    void AddCppParts(ClassStructBase* record)
    {
        // The pool size caps the count, so with no candidates yet the loop doesn't run and
        // `PickFrom` never sees an empty pool.
        const int bases = std::min<int>(Pick(0, 2), static_cast<int>(mBases.size()));
        std::vector<ClassStructBase*> chosen;
        for (int i = 0; i < bases; ++i)
        {
            ClassStructBase* base = PickFrom(mBases);
            // C++ forbids naming the same direct base twice. A repeated pick is dropped, not
            // redrawn, so two picks may yield one base.
            if (std::find(chosen.begin(), chosen.end(), base) == chosen.end())
            {
                chosen.push_back(base);
                mTree.Inherit(record, base);
            }
        }
        if (Chance(25))
        {
            // The name is the same in every record, so a record whose base already has a virtual
            // `v` overrides it instead of introducing another virtual function.
            mTree.Method(record, u"v", true);
        }
        if (Chance(10))
        {
            mTree.Method(record, u"f", false);
        }
        if (Chance(5))
        {
            mTree.Member(record, PickFrom(mPlain), u"s", Declarator().Static());
        }
    }

    void AddMember(Definition* record, const std::u16string& name)
    {
        // One roll picks the form: 40% plain, 10% an earlier record, 12% pointer, 12% array, 18%
        // bit-field, 3% pointer to array, 2% reference and 3% anonymous record. Without earlier
        // records, 40 to 49 also give a plain member; in C or in a union, 95 and 96 give an
        // anonymous record, as references are not allowed there.
        const int roll = Pick(0, 99);
        if (roll < 40 || (roll < 50 && mRecords.empty()))
        {
            mTree.Member(record, PickFrom(mPlain), name, MaybeAligned());
        }
        else if (roll < 50)
        {
            mTree.Member(record, PickFrom(mRecords), name, MaybeAligned());
        }
        else if (roll < 62)
        {
            Declarator declarator = Declarator().Pointer(Chance(80) ? u"*" : u"**");
            if (Chance(30))
            {
                declarator.Width(Chance(50) ? 4 : 8);
            }
            mTree.Member(record, PointerTarget(), name, declarator);
        }
        else if (roll < 74)
        {
            std::vector<std::int32_t> dimensions = {Pick(1, 5)};
            if (Chance(30))
            {
                dimensions.push_back(Pick(1, 3));
            }
            Definition* element = !mRecords.empty() && Chance(30) ? PickFrom(mRecords) : PickFrom(mPlain);
            mTree.Member(record, element, name, MaybeAligned().Array(dimensions));
        }
        else if (roll < 92)
        {
            Definition* type = PickFrom(mIntegral);
            // C allows a `_Bool` bit-field one bit at most.
            const bool isBool = type->Kind() == DefinitionKind::StandardType &&
                                static_cast<StandardType*>(type)->Type() == StandardTypes::BoolType;
            // The width may not exceed that of the declared type: a four-byte type gives 32, so
            // widths run from 1 to 32.
            const int bits = isBool ? 1 : DefinitionTypeSizer::GetDefinitionSize(*type) * 8;
            const int width = Chance(15) ? 0 : Pick(1, bits);
            // A zero-width bit-field must have no name. Some of the others go unnamed too, leaving
            // bits that only pad.
            mTree.Member(record, type, width == 0 || Chance(10) ? u"" : name, Declarator().Bits(width));
        }
        else if (roll < 95)
        {
            mTree.Member(record, PickFrom(mPlain), name,
                         Declarator().PointerToArray({Pick(1, 4), Pick(1, 3)}));
        }
        else if (roll < 97 && mCpp && record->Kind() != DefinitionKind::Union)
        {
            mTree.Member(record, PickFrom(mPlain), name, Declarator().Pointer(u"&"));
        }
        else
        {
            Definition* inner = Chance(50) ? static_cast<Definition*>(mTree.AnonymousStruct(record))
                                           : static_cast<Definition*>(mTree.AnonymousUnion(record));
            const int members = Pick(1, 3);
            for (int i = 0; i < members; ++i)
            {
                // Members of an anonymous record share the scope of the record around it, so the
                // outer name is the prefix: `m3` gives `m3_0`, `m3_1`.
                mTree.Member(inner, PickFrom(mPlain), name + u"_" + Number(i));
            }
        }
    }

    Declarator MaybeAligned()
    {
        Declarator declarator;
        if (Chance(5))
        {
            // The range is 1 to 16, so the request may be weaker than the type's own alignment.
            declarator.Align(Power(0, 4));
        }
        return declarator;
    }

    Definition* PointerTarget()
    {
        if (Chance(20))
        {
            return mVoid;
        }
        return !mRecords.empty() && Chance(30) ? PickFrom(mRecords) : PickFrom(mPlain);
    }

    LayoutTree& mTree;
    std::mt19937 mRandom;
    bool mCpp;
    int mCount = 0;
    std::vector<Definition*> mIntegral;
    std::vector<Definition*> mPlain;
    std::vector<Definition*> mRecords;
    // The structs and classes among `mRecords`, filled in C++ mode only.
    std::vector<ClassStructBase*> mBases;
    Definition* mVoid = nullptr;
};

} // namespace VantrelTest
