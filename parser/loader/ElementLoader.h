// The element loader: the parse elements of a parse become the definitions of the model, each
// registered in the parse's type registry under its full name and resolved against the types
// declared before it. Namespaces, `using`, variables, constants and typedefs with their pointer
// marks and array dimensions (ElementLoader.cpp); functions, overloads, extern "C", function
// pointers and the delegate types they become (FunctionLoading.cpp); classes, structs and
// interfaces with their bases and access, unions, enums, anonymous members and `#pragma pack`
// (CompoundLoading.cpp); and the final pass that completes forward declarations.
//
// Loading reads the elements and never changes them; the definitions keep no pointer into the
// elements, the pools or the text (positions are numbers, texts are interned by the store). Every
// error is a PositionedParserException at the declaration concerned; the first one ends loading.
#pragma once

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/DefinitionContainerBase.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/composite/PragmaParsers.h"
#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/loader/AnnotationMarks.h"
#include "parser/loader/GuidMarks.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeBuilder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Parser
{

// Where the match of `parser` begins: the position a definition made from it records.
inline std::uintptr_t PositionOf(const CppParser::ParserBase& parser)
{
    return reinterpret_cast<std::uintptr_t>(parser.GetMatch().begin());
}

class ElementLoader
{
public:
    // Loads `elements` into `scope` (of the registry's store) under a using level of their own.
    static void Load(const CppParser::ParserElementList& elements, Scope& scope, TypeBuilder& typeBuilder);
    // The final pass, once over the root scope after loading: completes each forward-declared class,
    // struct or union nested in a record from the record's namespace, and refuses a record that the
    // completion made contain itself.
    static void PostProcessForwardDeclares(Scope& scope, TypeBuilder& typeBuilder);
    // After the final pass: the constants of `#define`s whose text named what the headers declare
    // only later get their typed value (IVariable::ConstantType) from the complete registry.
    static void EvaluateLateConstants(const Scope& scope, const TypeBuilder& typeBuilder);
    // The function of one declaration parsed after a parse, against that parse's types: its
    // qualifier must name a namespace, class, struct or interface that `typeBuilder` holds
    // (PositionedParserException "Couldn't find definition for namespace {0}" otherwise), which becomes
    // its parent; without a qualifier, the root namespace of `typeBuilder` is. Nothing is added to that tree:
    // what the declaration makes on the way (built-in types, delegate types) goes to `typeBuilder` and its
    // store, a registry laid over the parse's. `accessType` has no effect.
    static Function* LoadFunction(const CppParser::FunctionDeclarationParser& parser,
                                  TypeBuilder& typeBuilder, AccessTypes accessType);

    // A loader of one parse that takes the top-level declarations one at a time, in text order, as
    // the parse loop delivers them, so that no parse needs the elements of the whole text at once.
    // The caller holds the using level of the top-level list (TypeBuilder::UsingLevel) while it feeds
    // the elements; what Load does for a whole list is then done element by element.
    explicit ElementLoader(TypeBuilder& typeBuilder);
    void LoadTopLevel(const CppParser::ParserElement& element, Scope& scope) { Load(element, scope); }
    // The member scope of the namespace `name` in `scope`, made (at `position`) when there is none
    // yet: where a keep-going parse loads the members of a namespace block that failed to parse.
    Scope& NamespaceScope(std::u16string_view name, Scope& scope, std::uintptr_t position);
    // The GUIDs the parse's macro calls give, for the variables and records loaded from now on;
    // `marks` must outlive the loading (null for none).
    void SetGuidMarks(const GuidMarks* marks) { mGuids = marks; }
    // The parameter annotations of the parse, for the functions loaded from now on; `marks` must
    // outlive the loading (null for none).
    void SetAnnotationMarks(const AnnotationMarks* marks) { mAnnotations = marks; }
    // After the final pass: the uuids that `marks` gives by type name go to the records those names
    // stand for in `typeBuilder` (through typedefs); a name that stands for no record gets none.
    static void ApplyTypeUuids(const GuidMarks& marks, const TypeBuilder& typeBuilder);

private:
    using AccessList = std::vector<CppParser::ClassAndStructSectionParser::Access>;

    template <class T, class... Arguments> T* Make(Arguments&&... arguments)
    {
        return mStore.Make<T>(mStore, std::forward<Arguments>(arguments)...);
    }
    // The type object of `definition`, const or not: one per pair, made on first use (types never
    // change once made). ArgumentException for a null definition.
    Vantrel::Parser::Type* MakeType(Definition* definition, bool isConst, bool isVolatile = false);
    // The full name of the owner of `scope` ("" for the root), where its constants are evaluated
    // from and its names registered.
    const std::u16string& NamespaceName(const Scope& scope);

    // ---- Lists, dispatch, namespaces, using, variables and typedefs (ElementLoader.cpp) ----
    void Load(const CppParser::ParserElementList& elements, Scope& scope);
    void Load(const CppParser::ParserElementList& elements, const AccessList& accessList, Scope& scope);
    void Load(const CppParser::ParserElement& element, Scope& scope);
    void AddCompoundDeclaration(const CppParser::ParserElement& element, Scope& scope);
    void AddVariablesOrTypedefs(const CppParser::ParserElement& element, Scope& scope);
    // The typedefs of `typedef *PX;`, of type int in C; C++ refuses them as unparsable.
    void AddImplicitIntTypedefs(const CppParser::ParserElement& element, Scope& scope);
    // Variables or typedefs (as the element is) for the declarators of `element`, of type `type`.
    void LoadDeclarators(const CppParser::ParserElement& element, Vantrel::Parser::Type* type, Scope& scope,
                         bool declaresCompound);
    // What a variable and a typedef take alike from a declarator: const, the pointer text (held in
    // `pointers`), declared alignment, pointer width, pointer to array.
    VariableTraits GetDeclaratorTraits(const CppParser::VariableNameParser& declarator,
                                       const CppParser::ParserElement& element, bool declaresCompound,
                                       Scope& scope, std::u16string& pointers);
    void LoadVariable(const CppParser::VariableNameParser& declarator, Vantrel::Parser::Type* type,
                      const CppParser::ParserElement& element, bool declaresCompound, Scope& scope);
    // True for the constant of a macro (`enum { MAX_X = 1024 };` then `#define MAX_X 255`, whose
    // row is `const int MAX_X = 255;`) whose name an enumerator of the scope holds with another
    // value: the preprocessor has put the macro's value in every later use, and the enumerator
    // keeps the name, so the constant is not loaded.
    bool ShadowsEnumerator(std::u16string_view name, const VariableValue& value, const Scope& scope);
    // Makes the variable, adds it to the scope, registers it in a namespace and records it as a
    // constant when it is one, with `symbolValue` when given (the 32-bit value of a constant whose
    // own value is typed), else its own value.
    Variable* AddVariable(Scope& scope, Vantrel::Parser::Type* type, std::u16string_view name,
                          const VariableTraits& traits, std::uintptr_t position,
                          const VariableValue* symbolValue = nullptr);
    void LoadTypedef(const CppParser::VariableNameParser& declarator, Vantrel::Parser::Type* type,
                     const CppParser::ParserElement& element, bool declaresCompound, Scope& scope);
    // The typedef `name` of `type` in the owner: the typedef already registered under exactly that
    // full name, else a new one, registered quietly and listed only when that registers it. Gives
    // what the name is registered as afterwards (null when it is taken by nothing that remains).
    Definition* AddTypedef(Scope& scope, std::u16string_view name, Vantrel::Parser::Type* type,
                           const VariableTraits& traits, std::uintptr_t position);
    // The type a specifier names, looked up from `parent`'s scope; built-in types are made and
    // registered on first use. PositionedParserException "Unknown type - {0}" for an unknown user
    // type, but for one written with its tag keyword (`enum E`, `const struct timespec`), which
    // declares that tag, forward, in `scope`.
    Vantrel::Parser::Type* GetType(bool isConst, const CppParser::VariableTypeParser& variableType,
                                   Scope& scope, bool replaceTypedefs);
    // The built-in type registered under `name`, made (in the root) and registered when there is
    // none yet; `typeText` is the type as written ("int" of "unsigned int"); `isSigned` for `signed char`.
    Definition* BuiltInType(const TypeName& name, std::u16string_view typeText, bool isUnsigned, bool isLong,
                            const Scope& scope, bool isSigned = false);
    void AddNamespace(const CppParser::NamespaceParser& parser, Scope& scope);
    void AddUsing(const CppParser::UsingParser& parser, Scope& scope);
    // The name of an unnamed class, struct, interface, union or enum that `element` declares;
    // `generated` tells whether it was made up rather than taken from a typedef's declarator.
    std::u16string GetDefaultTypedefName(const CppParser::ParserElement& element, Scope& scope,
                                         bool& generated);
    // The declared alignment `text` (the N of `__declspec(align(N))`) evaluated in `scope`, its errors
    // at `position`; none when `text` is empty.
    std::optional<std::int32_t> GetDeclaredAlignment(std::u16string_view text, const char16_t* position,
                                                     Scope& scope);
    void CompleteForwardDeclares(Scope& scope);
    // Completes the forward declaration `forward`, listed in the scope of `owner`, with the class,
    // struct or union of its name found from the scope around `owner` in the same namespace.
    void CompleteForwardDeclare(Record& forward, const Definition& owner);

    // ---- Functions and function pointers (FunctionLoading.cpp) ----
    void AddFunction(const CppParser::ParserElement& element, Scope& scope);
    Function* LoadFunction(const CppParser::FunctionDeclarationParser& parser, Scope& scope,
                           bool returnTypeConst);
    void AddFunctionParameters(const CppParser::FunctionParameterParserList& parameters, Scope& scope,
                               Function& function);
    // `annotationsBegin`: where the annotations of a return type may begin (the declaration's
    // start); 0 for the parameter's own start.
    void AddFunctionParameter(const CppParser::FunctionParameterParser& parameter, std::int32_t index,
                              bool isConst, Scope& scope, Function& function,
                              std::uintptr_t annotationsBegin = 0);
    // Gives `made` the annotations of `parameter` that stand in its text or directly before it.
    void Annotate(FunctionParameter& made, const CppParser::FunctionParameterParser& parameter,
                  std::uintptr_t annotationsBegin) const;
    Vantrel::Parser::Type* GetFunctionParameterType(const CppParser::FunctionParameterParser& parameter,
                                                    std::u16string_view functionName, std::int32_t index,
                                                    bool isConst, Scope& scope);
    // Wraps a variable of `type` into a parameter of `function` with `direction`.
    FunctionParameter* AddParameter(Function& function, ParameterDirection direction,
                                    Vantrel::Parser::Type* type, std::u16string_view name,
                                    const VariableTraits& traits, std::uintptr_t position,
                                    bool nameGenerated = false);
    void AddFunctionPointer(const CppParser::ParserElement& element, Scope& scope);
    // The delegate typedef `typedefName` of a function pointer declarator, in `scope`.
    Vantrel::Parser::Type* AddTypedeffedFunctionPointer(const CppParser::FunctionPointerParser& parser,
                                                        std::u16string_view typedefName, bool isConst,
                                                        bool isTypedef, Scope& scope);
    template <class Parser>
    FunctionPointer* LoadFunctionPointer(std::u16string_view name, const Parser& parser,
                                         bool isConstReturnType, Scope& scope);
    Vantrel::Parser::Type* CreateFunctionPointerReturnType(
        std::u16string_view name, const CppParser::FunctionParameterParser& returnType,
        const CppParser::FunctionParameterParserList& parameters, CallingConvention callingConvention,
        Scope& scope, std::uintptr_t position);

    // ---- Classes, structs, interfaces, unions, enums, #pragma pack (CompoundLoading.cpp) ----
    // The compound that `container` (an element or a parameter) defines, named `name`; null when it
    // defines none. `declarationStart` is where its declaration begins, where an error of its declared
    // alignment is reported.
    Definition* AddCompound(const CppParser::DefinitionContainerBase& container,
                            const char16_t* declarationStart, Scope& scope, std::u16string_view name);
    Definition* AddClass(const CppParser::DefinitionContainerBase& parser, const char16_t* declarationStart,
                         Scope& scope, std::u16string_view className);
    Definition* AddStruct(const CppParser::DefinitionContainerBase& parser, const char16_t* declarationStart,
                          Scope& scope, std::u16string_view structName);
    Definition* AddInterface(const CppParser::DefinitionContainerBase& parser,
                             const char16_t* declarationStart, Scope& scope,
                             std::u16string_view interfaceName);
    // The uuid of the record `part` declares: that of a `__declspec(uuid("..."))` in it, else of a
    // macro call in its head; none without either.
    std::optional<Guid> UuidOf(const CppParser::ClassAndStructSectionParser& part) const;
    // `alignment`: the declared alignment text of the compound (DefinitionContainerBase).
    template <class Made, class Part>
    Definition* AddClassStructBase(const Part& part, std::u16string_view alignment,
                                   const char16_t* declarationStart, Scope& scope, std::u16string_view name);
    Definition* AddUnion(const CppParser::DefinitionContainerBase& parser, const char16_t* declarationStart,
                         Scope& scope, std::u16string_view name);
    Definition* AddEnum(const CppParser::DefinitionContainerBase& parser, Scope& scope,
                        std::u16string_view enumName);
    // What a name written after its tag keyword names: in C the tag registered apart from the
    // ordinary names first (TypeBuilder::AddTag), then the scoped lookup; null if nothing.
    Definition* FindTagged(const TypeName& typeName) const;
    // Registers a record or enum as TypeBuilder::AddType does; in C, where the name holds a
    // typedef, as a tag apart from it (TypeBuilder::AddTag).
    bool RegisterCompound(const TypeName& typeName, Definition& definition, bool noCheckDuplicates);
    // The forward declaration of the tag `name` written with `keyword` ("struct", "class", "union"
    // or "enum"), made in `scope`, registered and listed there.
    Definition* DeclareTag(std::u16string_view keyword, const TypeName& name, Scope& scope,
                           std::uintptr_t position);
    // True when `container` defines a class, struct, enum, union or interface.
    static bool IsCompound(const CppParser::DefinitionContainerBase& container);
    // The name of the compound that `container` defines; empty when unnamed or when it defines none.
    static std::u16string_view CompoundName(const CppParser::DefinitionContainerBase& container);
    // The registry name of a record part: its qualifiers joined and combined with `name`.
    TypeName RecordTypeName(const CppParser::NamespaceResolutionParserList& qualifiers,
                            std::u16string_view name, Scope& scope);
    void LoadClassOrStructInheritance(const CppParser::ClassAndStructSectionParser& part,
                                      ClassStructBase& definition);
    void LoadUnionBody(const CppParser::UnionParser& part, Union& definition);
    bool ProcessAnonymousStruct(const CppParser::ParserElement& element, Scope& scope);
    bool ProcessAnonymousUnion(const CppParser::ParserElement& element, Scope& scope);
    // The unnamed member of the anonymous record `record`.
    void AddAnonymousMember(Definition* record, const CppParser::ParserElement& element, Scope& scope);
    // True for `struct T { ... };` or `union T { ... };` without declarators inside a struct or
    // union of a C parse, which the MSVC C compiler lays out as an unnamed member of type T.
    bool DeclaresTaggedAnonymousMember(const CppParser::ParserElement& element, const Scope& scope) const;
    // True when the headers are read as C++: `__cplusplus` is defined (the preprocessor hands a
    // numeric macro on as a constant of the parse).
    bool ReadsCpp() const;
    void ProcessPacking(const CppParser::PragmaPackParser& parser);

    TypeBuilder& mTypeBuilder;
    DefinitionStore& mStore;
    const GuidMarks* mGuids = nullptr;
    const AnnotationMarks* mAnnotations = nullptr;
    // The return type of the function pointer a parameter is declared as: the annotations before
    // it are the parameter's.
    const CppParser::FunctionParameterParser* mParameterPointerReturn = nullptr;
    // The full names of the scopes loaded into, by scope (NamespaceName), and the last one asked.
    std::unordered_map<const Scope*, std::u16string> mScopeNames;
    const Scope* mLastNamedScope = nullptr;
    const std::u16string* mLastScopeName = nullptr;
    // The types that unqualified specifiers at the top level and built-in specifiers anywhere name:
    // a name found there stays what it names, so each is looked up once.
    struct TypeKey
    {
        std::u16string_view text;
        bool isUserDefined;
        bool isUnsigned;
        bool isSigned;
        bool isLong;
        friend bool operator==(const TypeKey&, const TypeKey&) = default;
    };
    struct TypeKeyHash
    {
        std::size_t operator()(const TypeKey& key) const noexcept;
    };
    std::unordered_map<TypeKey, Definition*, TypeKeyHash> mKnownTypes;
    // The types made so far, by definition, plain and const: windows.h declares some 76,000
    // variables, parameters and typedefs of a few thousand distinct types.
    std::unordered_map<const Definition*, std::array<Vantrel::Parser::Type*, 4>> mTypes;
    // Forward declarations the final pass completed, checked for containment afterwards.
    std::vector<const Definition*> mCompleted;
};

} // namespace Vantrel::Parser
