// Hand-built trees for the model tests: a store, its registry and root, and short ways to make and
// register definitions the way the loader does.
#pragma once

#include "parser/model/Compounds.h"
#include "parser/model/DefinitionStore.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeBuilder.h"

#include <memory>
#include <string>

namespace VantrelTest
{

using namespace Vantrel::Parser;

class ModelTree
{
public:
    ModelTree()
        : store(DefinitionStore::Create()), registry(store->Make<TypeBuilder>(*store)),
          root(store->Make<RootNamespace>(*store, *registry))
    {
    }

    // A namespace `name` listed and registered in `parent`.
    Namespace* AddNamespace(Namespace* parent, const std::u16string& name)
    {
        auto* result = store->Make<Namespace>(*store, parent, name, NextPosition());
        parent->InnerScope().AddNamespace(result);
        registry->AddNamespace(TypeName(*parent, name), *result);
        return result;
    }
    // A struct listed in `scope` and registered under its name there.
    Struct* AddStruct(Scope& scope, const std::u16string& name, bool forward = false, std::int32_t pack = 8)
    {
        auto* result = store->Make<Struct>(*store, scope.Owner(), name, forward, false, pack, NextPosition());
        if (registry->AddType(TypeName(*scope.Owner(), name), *result, false))
        {
            scope.AddStruct(result);
        }
        return result;
    }
    // The built-in type `text` ("int", "unsigned int"), made and registered on first use.
    StandardType* Standard(const std::u16string& typeText, bool isUnsigned = false, bool isLong = false)
    {
        TypeSpecifier specifier;
        specifier.typeText = typeText;
        specifier.isUnsigned = isUnsigned;
        specifier.isLong = isLong;
        const TypeName name = GetTypeName(*root, specifier);
        if (Definition* found = registry->FindType(name))
        {
            return static_cast<StandardType*>(found);
        }
        auto* result = store->Make<StandardType>(*store, root, name.Name(), typeText, isUnsigned, isLong);
        registry->AddType(name, *result, false);
        return result;
    }
    Type* TypeOf(Definition* definition, bool isConst = false)
    {
        return store->Make<Type>(definition, isConst);
    }
    // A variable of `type` in `scope`.
    Variable* AddVariable(Scope& scope, Definition* type, const std::u16string& name,
                          std::u16string_view pointers = {})
    {
        VariableTraits traits;
        traits.pointersAndReferences = pointers;
        auto* result =
            store->Make<Variable>(*store, scope.Owner(), TypeOf(type), name, traits, NextPosition());
        scope.AddVariable(result);
        return result;
    }
    // A typedef of `type` in `scope`, registered quietly as the loader does.
    Typedef* AddTypedef(Scope& scope, Definition* type, const std::u16string& name,
                        std::u16string_view pointers = {})
    {
        VariableTraits traits;
        traits.pointersAndReferences = pointers;
        auto* result =
            store->Make<Typedef>(*store, scope.Owner(), TypeOf(type), name, traits, NextPosition());
        if (registry->AddType(TypeName(*scope.Owner(), name), *result, true))
        {
            scope.AddTypedef(result);
        }
        return result;
    }

    // Distinct fake positions, as numbers.
    std::uintptr_t NextPosition() { return mPosition += 2; }

    std::shared_ptr<DefinitionStore> store;
    TypeBuilder* registry;
    RootNamespace* root;

private:
    std::uintptr_t mPosition = 0x1000;
};

} // namespace VantrelTest
