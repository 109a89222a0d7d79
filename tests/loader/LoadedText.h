// Shared by the loader tests: a declaration text parsed with the declaration parsers, as the parse
// loop does, and loaded into a fresh store, registry and root with the final passes. The text and the
// elements are overwritten and released before the tree is read, so a definition that kept a view
// into either shows it (under the sanitizers as a use after free). Also short descriptions of
// definitions for tables of cases.
#pragma once

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/Pools.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/PositionedParserException.h"
#include "parser/model/TypeName.h"
#include "parser/platform/Text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace LoaderTest
{

using namespace Vantrel::Parser;

inline std::string Utf8(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(text);
}

// The tree of one loaded text, or the error that stopped loading with its index in the text.
class LoadedText
{
public:
    explicit LoadedText(const std::string& text)
        : store(DefinitionStore::Create()), registry(store->Make<TypeBuilder>(*store)),
          root(store->Make<RootNamespace>(*store, *registry))
    {
        registry->SetRoot(*root);
        CppParser::ParserInitialise pools;
        std::u16string wide = Platform::Utf8ToUtf16(text);
        {
            CppParser::ParserElementList elements;
            const char16_t* cursor = wide.c_str();
            try
            {
                CppParser::SkipWhiteSpace(cursor);
                while (*cursor != 0)
                {
                    if (!elements.Parse(cursor))
                    {
                        parseError = "Unable to parse line";
                        break;
                    }
                }
            }
            catch (const CppParser::Exception& failure)
            {
                parseError = Utf8(failure.What());
            }
            EXPECT_EQ(parseError, "") << text;
            try
            {
                ElementLoader::Load(elements, root->InnerScope(), *registry);
                ElementLoader::PostProcessForwardDeclares(root->InnerScope(), *registry);
                ElementLoader::EvaluateLateConstants(root->InnerScope(), *registry);
            }
            catch (const PositionedParserException& failure)
            {
                error = Utf8(failure.Message());
                errorIndex = failure.Position() == 0
                                 ? -1
                                 : static_cast<std::ptrdiff_t>(
                                       (failure.Position() - reinterpret_cast<std::uintptr_t>(wide.data())) /
                                       sizeof(char16_t));
            }
            textStart = reinterpret_cast<std::uintptr_t>(wide.data());
            std::fill(wide.begin(), wide.end(), u'#');
        }
    }

    // The definition registered under the full name; fails the test when there is none.
    Definition& Type(const std::string& fullName) const
    {
        Definition* found = registry->FindType(Platform::Utf8ToUtf16(fullName));
        EXPECT_NE(found, nullptr) << fullName;
        if (found == nullptr)
        {
            throw std::runtime_error("no type " + fullName);
        }
        return *found;
    }
    bool Has(const std::string& fullName) const
    {
        return registry->FindType(Platform::Utf8ToUtf16(fullName)) != nullptr;
    }
    Function& FunctionNamed(const std::string& fullName) const
    {
        Function* found = registry->FindFunction(Platform::Utf8ToUtf16(fullName));
        EXPECT_NE(found, nullptr) << fullName;
        if (found == nullptr)
        {
            throw std::runtime_error("no function " + fullName);
        }
        return *found;
    }
    template <class T> T& As(const std::string& fullName) const { return dynamic_cast<T&>(Type(fullName)); }
    // The member `name` of the record or namespace registered under `owner` (members of records are
    // listed, not registered); fails the test when there is none.
    Definition& Member(const std::string& owner, const std::string& name) const
    {
        const Definition& found = Type(owner);
        const Record* record = AsRecord(found);
        const Scope* scope = record == nullptr ? nullptr : &record->GetScope();
        for (Definition* member : scope == nullptr ? std::pmr::vector<Definition*>() : scope->Members())
        {
            if (Utf8(member->Name()) == name)
            {
                return *member;
            }
        }
        ADD_FAILURE() << "no member " << name << " in " << owner;
        throw std::runtime_error("no member " + name);
    }
    Variable& MemberVariable(const std::string& owner, const std::string& name) const
    {
        return dynamic_cast<Variable&>(Member(owner, name));
    }
    // The text index of a position of this text.
    std::ptrdiff_t IndexOf(std::uintptr_t position) const
    {
        return static_cast<std::ptrdiff_t>((position - textStart) / sizeof(char16_t));
    }

    std::shared_ptr<DefinitionStore> store;
    TypeBuilder* registry;
    RootNamespace* root;
    std::string parseError;
    std::string error;
    std::ptrdiff_t errorIndex = -1;
    std::uintptr_t textStart = 0;
};

// The members of `scope` of kind T, in order.
template <class T> std::vector<const T*> MembersOf(const Scope& scope)
{
    std::vector<const T*> members;
    for (const Definition* member : scope.Members())
    {
        if (const auto* matching = dynamic_cast<const T*>(member))
        {
            members.push_back(matching);
        }
    }
    return members;
}

inline std::string ValueText(const VariableValue& value)
{
    std::ostringstream text;
    std::visit(
        [&text](const auto& held)
        {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
            {
                text << "none";
            }
            else if constexpr (std::is_same_v<Held, bool>)
            {
                text << (held ? "true" : "false");
            }
            else
            {
                text << held;
            }
        },
        value);
    return text.str();
}

// "name : type" with what the variable adds: " const" (its marks), the pointer text in quotes, the
// dimensions in brackets, ":width", "=value", " static", " align N", " width N", " ptr-to-array".
// The type is its definition's full name, with " const" when the type is const.
inline std::string Describe(const Variable& variable)
{
    std::ostringstream text;
    text << Utf8(variable.Name()) << " : " << Utf8(FullNameOf(*variable.VariableType()->TypeDefinition()));
    if (variable.VariableType()->IsConst())
    {
        text << " const";
    }
    if (variable.IsConst())
    {
        text << " markconst";
    }
    if (!variable.PointersAndReferences().empty())
    {
        text << " '" << Utf8(variable.PointersAndReferences()) << "'";
    }
    if (const auto dimensions = variable.ArrayDimensions())
    {
        text << " [";
        for (std::size_t i = 0; i < dimensions->size(); ++i)
        {
            text << (i == 0 ? "" : ",") << (*dimensions)[i];
        }
        text << "]";
    }
    if (variable.Kind() != DefinitionKind::Typedef && variable.Bitfield())
    {
        text << " :" << *variable.Bitfield();
    }
    if (variable.Value().index() != 0)
    {
        text << " =" << ValueText(variable.Value());
    }
    if (variable.IsStatic())
    {
        text << " static";
    }
    if (variable.DeclaredAlignment())
    {
        text << " align " << *variable.DeclaredAlignment();
    }
    if (variable.PointerWidth())
    {
        text << " width " << *variable.PointerWidth();
    }
    if (variable.IsPointerToArray())
    {
        text << " ptr-to-array";
    }
    return text.str();
}

// "name(type, type) -> type" with the parameters as Describe gives them.
inline std::string Describe(const Function& function)
{
    std::ostringstream text;
    text << Utf8(function.Name()) << "(";
    bool first = true;
    for (const IFunctionParameter* parameter : function.ParameterList())
    {
        text << (first ? "" : ", ")
             << Describe(*dynamic_cast<const FunctionParameter&>(*parameter).Parameter());
        first = false;
    }
    text << ")";
    if (const FunctionParameter* returned = function.ReturnParameter())
    {
        text << " -> " << Describe(*returned->Parameter());
    }
    return text.str();
}

} // namespace LoaderTest
