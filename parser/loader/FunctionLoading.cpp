// Functions with their parameters and return types, overloads and extern "C"; function pointers,
// which always become a named delegate type (a typedef of a FunctionPointer) so that a host can
// generate one callback type for each; and the function of a declaration parsed after a parse.
#include "parser/declarations/core/TypeParsers.h"
#include "parser/loader/Declarators.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/PositionedParserException.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <array>
#include <charconv>

namespace Vantrel::Parser
{

namespace
{

// These two overloads give LoadFunctionPointer one question to ask of either parser, since a
// function declaration and a function pointer answer it under different names.
bool ReturnsFunctionPointer(const CppParser::FunctionDeclarationParser& parser)
{
    return parser.ReturnsFunctionPointer();
}

bool ReturnsFunctionPointer(const CppParser::FunctionPointerParser& parser)
{
    return parser.ReturnsFunction();
}

CallingConvention ConventionOf(CppParser::CallingConvention convention)
{
    return CallingConventionConverter::GetCallingConvention(static_cast<std::int32_t>(convention));
}

// `marks` without its first '*': what a declarator keeps of the marks of a function pointer
// whose delegate type stands for the pointer.
std::u16string WithoutFirstPointer(std::u16string marks)
{
    // "**" becomes "*" and "*" becomes empty; text without a '*', such as a lone reference mark,
    // comes back unchanged.
    if (const std::size_t first = marks.find(u'*'); first != std::u16string::npos)
    {
        marks.erase(first, 1);
    }
    return marks;
}

// Marks the names of a delegate typedef that the loader named, and of its function type; a name
// that something declared took first stays as it is.
void MarkDelegateNamesGenerated(FunctionPointer& function, Definition& registered)
{
    function.MarkNameGenerated();
    if (registered.Kind() == DefinitionKind::Typedef &&
        static_cast<const Typedef&>(registered).VariableType()->TypeDefinition() == &function)
    {
        registered.MarkNameGenerated();
    }
}

// Marks the return type of a parameter's function pointer for as long as the pointer loads, and
// restores the outer mark, also when loading fails.
class ParameterPointerReturn
{
public:
    ParameterPointerReturn(const CppParser::FunctionParameterParser*& slot,
                           const CppParser::FunctionParameterParser* returnType)
        : mSlot(slot), mOuter(slot)
    {
        mSlot = returnType;
    }
    ParameterPointerReturn(const ParameterPointerReturn&) = delete;
    ParameterPointerReturn& operator=(const ParameterPointerReturn&) = delete;
    ~ParameterPointerReturn() { mSlot = mOuter; }

private:
    const CppParser::FunctionParameterParser*& mSlot;
    const CppParser::FunctionParameterParser* mOuter;
};

} // namespace

Function* ElementLoader::LoadFunction(const CppParser::FunctionDeclarationParser& parser,
                                      TypeBuilder& typeBuilder, AccessTypes)
{
    ElementLoader loader(typeBuilder);
    const std::u16string qualifiers = TypeSpecifierHelper::GetQualifiers(parser.GetNamespace());
    // Without a qualifier the function belongs to the global scope.
    Definition* place = qualifiers.empty() ? typeBuilder.Root() : nullptr;
    if (place == nullptr)
    {
        const std::u16string rooted =
            qualifiers.empty() ? std::u16string(NameSeparator) : NamespaceNavigator::RootName(qualifiers);
        place = typeBuilder.FindNamespace(TypeName(u"", rooted));
    }
    if (place == nullptr)
    {
        Definition* found = typeBuilder.FindType(TypeName(u"", qualifiers), false);
        if (found == nullptr || !found->IsClassStructBase())
        {
            throw PositionedParserException(u"Couldn't find definition for namespace " + qualifiers,
                                            PositionOf(parser));
        }
        place = found;
    }
    // A scope of its own, owned by the place: whatever the declaration adds on the way (a delegate
    // type of a function-pointer parameter) stays out of the parse's tree.
    Scope& scope = *loader.Make<Scope>(place);
    return loader.LoadFunction(parser, scope, false);
}

void ElementLoader::AddFunction(const CppParser::ParserElement& element, Scope& scope)
{
    const CppParser::FunctionDeclarationParser& parser = element.GetFunction();
    if (parser.GetCallingConvention() == CppParser::CallingConventionClrCall)
    {
        return;
    }
    if (element.IsTypedef())
    {
        // `typedef void F(int);`: F names the function type itself, not a pointer to it.
        const std::u16string_view name = parser.GetFunctionName().View();
        FunctionPointer* function = LoadFunctionPointer(name, parser, element.IsConst(), scope);
        AddTypedef(scope, name, MakeType(function, false), VariableTraits(), PositionOf(element));
        return;
    }
    if (parser.IsTemplated())
    {
        return;
    }
    // Dropped before its parameters are loaded: `static __inline int vfscanf(FILE*, const char*,
    // __builtin_va_list)` of mingw-w64's stdio.h names a type no header declares.
    if (parser.IsInline() && !scope.Owner()->IsClassStructBase())
    {
        return;
    }
    Function* function = LoadFunction(parser, scope, element.IsConst());
    if (element.IsNoReturn())
    {
        function->SetNoReturn();
    }
    // An extern "C" function is listed and registered at the top, whatever namespace declares it;
    // its parent stays that namespace.
    Scope& target = parser.IsExternC() || element.IsExternC()
                        ? static_cast<Namespace*>(RootOf(scope.Owner()))->InnerScope()
                        : scope;
    const TypeName typeName(NamespaceName(target), function->Name());
    if (Function* found = mTypeBuilder.FindFunction(typeName);
        found != nullptr && found->ParentDefinition() == function->ParentDefinition())
    {
        // C has no overloads: a later declaration of the name declares the same function again. A
        // function of a namespace or record is C++ whatever the parse defines.
        if (ReadsCpp() || found->ParentDefinition() != RootOf(found->ParentDefinition()))
        {
            found->AddOverload(function);
        }
        return;
    }
    mTypeBuilder.AddFunction(typeName, *function);
    target.AddFunction(function);
}

Function* ElementLoader::LoadFunction(const CppParser::FunctionDeclarationParser& parser, Scope& scope,
                                      bool returnTypeConst)
{
    // The function parser reads `operator bool()` like a constructor: without return type and name.
    const bool isConversionOperator = DeclarationText::IsConversionOperator(parser);
    CppParser::CastingFunctionDeclarationParser conversion;
    std::u16string name;
    if (isConversionOperator)
    {
        const char16_t* cursor = DeclarationText::ConversionOperatorStart(parser);
        conversion.Parse(cursor);
        name = u"operator " + std::u16string(conversion.GetTargetType().GetMatch().View()) +
               PointersAndReferencesHelper::GetText(conversion.GetTargetPointersAndReferences());
    }
    else if (parser.IsDestructor())
    {
        name = u"__dtor";
    }
    else if (parser.IsConstructor())
    {
        name = u"__ctor";
    }
    else
    {
        name = parser.GetFunctionName().View();
    }
    FunctionTraits traits;
    traits.isConst = parser.IsConst();
    traits.isVirtual = parser.IsVirtual();
    traits.isPure = parser.IsPure();
    traits.isInline = parser.IsInline();
    traits.isConstructor = parser.IsConstructor() && !parser.IsDestructor() && !isConversionOperator;
    traits.isDestructor = parser.IsDestructor();
    traits.isTemplated = parser.IsTemplated();
    traits.isNoReturn = parser.IsNoReturn();
    traits.callingConvention = ConventionOf(parser.GetCallingConvention());
    const std::uintptr_t position = PositionOf(parser);
    auto* function = Make<Function>(scope.Owner(), name, traits, position);
    if (traits.isTemplated)
    {
        return function;
    }
    AddFunctionParameters(parser.GetParameters(), scope, *function);
    if (parser.ReturnsFunctionPointer())
    {
        Vantrel::Parser::Type* type = CreateFunctionPointerReturnType(
            name, parser.GetReturnType(), parser.GetReturnFunctionParameters(), traits.callingConvention,
            scope, position);
        AddParameter(*function, ParameterDirection::Return, type, u"", VariableTraits(), position);
    }
    else if (isConversionOperator)
    {
        VariableTraits returned;
        const std::u16string pointers =
            PointersAndReferencesHelper::GetText(conversion.GetTargetPointersAndReferences());
        returned.pointersAndReferences = pointers;
        AddParameter(*function, ParameterDirection::Return,
                     GetType(false, conversion.GetTargetType(), scope, false), u"parameter0", returned,
                     position, true);
    }
    else if (parser.IsConstructor())
    {
        // Constructors and destructors return nothing.
        AddParameter(*function, ParameterDirection::Return,
                     MakeType(BuiltInType(TypeName(u"::", u"void"), u"void", false, false, scope), false),
                     u"parameter0", VariableTraits(), position, true);
    }
    else
    {
        AddFunctionParameter(parser.GetReturnType(), 0, returnTypeConst, scope, *function, position);
    }
    return function;
}

void ElementLoader::AddFunctionParameters(const CppParser::FunctionParameterParserList& parameters,
                                          Scope& scope, Function& function)
{
    // In C, `int f();` says nothing of the parameters; in C++ it takes none.
    if (parameters.empty() && !ReadsCpp())
    {
        function.SetNoPrototype();
    }
    if (parameters.size() == 1)
    {
        // `f(void)` has no parameters.
        const CppParser::FunctionParameterParser& only = **parameters.begin();
        if (only.GetParameterType().GetVariableType() == u"void" && only.GetPointersAndReferences().empty() &&
            !only.GetFunctionPointerParameterType().IsMatch())
        {
            return;
        }
    }
    std::int32_t index = 1;
    for (const CppParser::FunctionParameterParser* parameter : parameters)
    {
        if (parameter->IsVariadic())
        {
            function.SetVariadic();
            continue;
        }
        AddFunctionParameter(*parameter, index++, false, scope, function);
    }
}

void ElementLoader::AddFunctionParameter(const CppParser::FunctionParameterParser& parameter,
                                         std::int32_t index, bool isConst, Scope& scope, Function& function,
                                         std::uintptr_t annotationsBegin)
{
    Vantrel::Parser::Type* type = GetFunctionParameterType(parameter, function.Name(), index, isConst, scope);
    const CppParser::FunctionPointerParser& functionPointer = parameter.GetFunctionPointerParameterType();
    const CppParser::VariablePointerOrReferenceParserList& marks = parameter.GetPointersAndReferences();
    const CppParser::VariablePointerOrReferenceParserList& elementMarks =
        parameter.GetArrayElementPointersAndReferences();
    std::u16string_view name;
    std::u16string pointers;
    VariableTraits traits;
    if (functionPointer.IsMatch())
    {
        name = functionPointer.GetName().View();
        pointers = WithoutFirstPointer(
            PointersAndReferencesHelper::GetText(functionPointer.GetFunctionPointersAndReferences()));
    }
    else
    {
        name = parameter.GetParameterName().View();
        pointers = PointersAndReferencesHelper::GetString(marks, elementMarks, parameter.GetArrays(),
                                                          traits.constMarks, traits.volatileMarks);
        traits.pointerWidth = PointersAndReferencesHelper::LastPointerWidth(marks, elementMarks);
        traits.isPointerToArray =
            !parameter.GetArrays().empty() && PointersAndReferencesHelper::HasPointer(marks);
    }
    // "parameter{0}" for an unnamed one, made without a heap allocation.
    std::array<char16_t, 32> unnamed{};
    std::u16string_view parameterName = name;
    if (parameterName.empty())
    {
        constexpr std::u16string_view prefix = u"parameter";
        std::copy(prefix.begin(), prefix.end(), unnamed.begin());
        std::array<char, 12> digits{};
        const auto written = std::to_chars(digits.begin(), digits.end(), index);
        std::copy(digits.begin(), written.ptr, unnamed.begin() + prefix.size());
        parameterName = std::u16string_view(unnamed.data(), prefix.size() + (written.ptr - digits.begin()));
    }
    traits.isConst = PointersAndReferencesHelper::CarriesConst(marks);
    traits.pointersAndReferences = pointers;
    traits.valueString = parameter.GetParameterDefaultValue().View();
    DimensionBuffer dimensions;
    traits.arrayDimensions = ArrayDimensionHelper::GetDimensions(mTypeBuilder, NamespaceName(scope),
                                                                 parameter.GetArrays(), dimensions);
    FunctionParameter* made = AddParameter(
        function, parameter.IsReturnParameter() ? ParameterDirection::Return : ParameterDirection::In, type,
        parameterName, traits, PositionOf(parameter), name.empty());
    if (mAnnotations != nullptr && !mAnnotations->Empty() && &parameter != mParameterPointerReturn)
    {
        Annotate(*made, parameter, annotationsBegin);
    }
}

void ElementLoader::Annotate(FunctionParameter& made, const CppParser::FunctionParameterParser& parameter,
                             std::uintptr_t annotationsBegin) const
{
    const CppParser::StringRange& match = parameter.GetMatch();
    const std::uintptr_t begin =
        annotationsBegin != 0 ? annotationsBegin : reinterpret_cast<std::uintptr_t>(match.begin());
    // A parameter's annotations stand before the parameter list of a function pointer it declares;
    // those in that list are its own parameters'.
    const CppParser::FunctionPointerParser& functionPointer = parameter.GetFunctionPointerParameterType();
    const char16_t* end = functionPointer.IsMatch() && functionPointer.GetParameters().IsMatch()
                              ? functionPointer.GetParameters().GetMatch().begin()
                              : match.end();
    const std::span<const AnnotationMarks::Mark> marks =
        mAnnotations->Within(begin, reinterpret_cast<std::uintptr_t>(end));
    if (marks.empty())
    {
        return;
    }
    std::vector<std::u16string_view> texts;
    texts.reserve(marks.size());
    bool in = false;
    bool out = false;
    FunctionParameter::AnnotationFacts facts;
    const AnnotationMarks::Mark* counted = nullptr;
    for (const AnnotationMarks::Mark& mark : marks)
    {
        texts.push_back(mark.text);
        in = in || mark.flow == AnnotationFlow::In || mark.flow == AnnotationFlow::InOut;
        out = out || mark.flow == AnnotationFlow::Out || mark.flow == AnnotationFlow::InOut;
        // One annotation that lets the argument be null makes it optional.
        if (mark.optional == AnnotationOptional::Yes)
        {
            facts.optional = true;
        }
        else if (mark.optional == AnnotationOptional::No && !facts.optional)
        {
            facts.optional = false;
        }
        if (counted == nullptr && mark.counts != AnnotationCount::None)
        {
            counted = &mark;
        }
    }
    facts.texts = texts;
    if (counted != nullptr)
    {
        facts.count = counted->count;
        facts.countInBytes = counted->counts == AnnotationCount::Bytes;
    }
    facts.direction = made.Direction();
    if (facts.direction != ParameterDirection::Return && out)
    {
        facts.direction = in ? ParameterDirection::InOut : ParameterDirection::Out;
    }
    made.SetAnnotations(facts);
}

Vantrel::Parser::Type*
ElementLoader::GetFunctionParameterType(const CppParser::FunctionParameterParser& parameter,
                                        std::u16string_view functionName, std::int32_t index, bool isConst,
                                        Scope& scope)
{
    const std::u16string_view compoundName = CompoundName(parameter);
    if (IsCompound(parameter))
    {
        // `void f(struct S* s)`: the struct is found, or declared forward, in the function's scope.
        const std::u16string name = mTypeBuilder.GetTypeName(compoundName);
        Definition* compound = AddCompound(parameter, parameter.GetMatch().begin(), scope, name);
        return MakeType(compound, isConst || parameter.IsConst());
    }
    const CppParser::FunctionPointerParser& functionPointer = parameter.GetFunctionPointerParameterType();
    if (functionPointer.IsMatch())
    {
        std::u16string parameterName(functionPointer.GetName().View());
        if (parameterName.empty())
        {
            parameterName = u"parameter_" + NumberText(index);
        }
        const std::u16string delegateName =
            mTypeBuilder.GetNewDelegateName(std::u16string(functionName) + u"_" + parameterName);
        const ParameterPointerReturn marked(mParameterPointerReturn, &functionPointer.GetReturnType());
        Vantrel::Parser::Type* delegate =
            AddTypedeffedFunctionPointer(functionPointer, delegateName, false, false, scope);
        return MakeType(delegate->TypeDefinition(), parameter.IsConst());
    }
    return GetType(isConst || parameter.IsConst(), parameter.GetParameterType(), scope, false);
}

FunctionParameter* ElementLoader::AddParameter(Function& function, ParameterDirection direction,
                                               Vantrel::Parser::Type* type, std::u16string_view name,
                                               const VariableTraits& traits, std::uintptr_t position,
                                               bool nameGenerated)
{
    auto* variable = Make<Variable>(&function, type, name, traits, position);
    auto* parameter = Make<FunctionParameter>(&function, direction, variable, position);
    if (nameGenerated)
    {
        variable->MarkNameGenerated();
        parameter->MarkNameGenerated();
    }
    variable->SetParent(parameter);
    function.AddParameter(parameter);
    return parameter;
}

void ElementLoader::AddFunctionPointer(const CppParser::ParserElement& element, Scope& scope)
{
    const CppParser::FunctionPointerParser& parser = element.GetFunctionPointer();
    const std::u16string_view name = parser.GetName().View();
    if (element.IsTypedef())
    {
        AddTypedeffedFunctionPointer(parser, name, element.IsConst(), true, scope);
        return;
    }
    // A member `cb` of struct S gets the delegate type S_cb_Delegate in the namespace around S.
    Definition& owner = *scope.Owner();
    const std::u16string delegateName =
        NestedTypeHierarchyOf(owner) + u"_" + mTypeBuilder.GetNewDelegateName(name);
    Vantrel::Parser::Type* type =
        AddTypedeffedFunctionPointer(parser, delegateName, element.IsConst(), false,
                                     static_cast<Namespace*>(NearestNamespace(&owner))->InnerScope());
    const std::u16string pointers =
        WithoutFirstPointer(PointersAndReferencesHelper::GetText(parser.GetFunctionPointersAndReferences()));
    VariableTraits traits;
    traits.isConst = element.IsConst();
    traits.pointersAndReferences = pointers;
    // An array of function pointers: the member carries the dimensions, its delegate type is one pointer.
    DimensionBuffer dimensions;
    traits.arrayDimensions = ArrayDimensionHelper::GetDimensions(mTypeBuilder, NamespaceName(scope),
                                                                 parser.GetArrays(), dimensions);
    traits.isStatic = element.IsStatic();
    AddVariable(scope, type, name, traits, PositionOf(element));
}

Vantrel::Parser::Type*
ElementLoader::AddTypedeffedFunctionPointer(const CppParser::FunctionPointerParser& parser,
                                            std::u16string_view typedefName, bool isConst, bool isTypedef,
                                            Scope& scope)
{
    FunctionPointer* function = LoadFunctionPointer(typedefName, parser, isConst, scope);
    const CppParser::VariablePointerOrReferenceParserList& marks = parser.GetFunctionPointersAndReferences();
    const bool marksConst = PointersAndReferencesHelper::CarriesConst(marks);
    std::u16string pointers = PointersAndReferencesHelper::GetText(marks);
    VariableTraits traits;
    DimensionBuffer dimensions;
    if (isTypedef)
    {
        traits.arrayDimensions = ArrayDimensionHelper::GetDimensions(mTypeBuilder, NamespaceName(scope),
                                                                     parser.GetArrays(), dimensions);
    }
    else
    {
        // The delegate type of a variable or parameter is the function pointer itself; further marks
        // and the dimensions stay with the declarator. A parameter of function type, without marks,
        // is a pointer to the function.
        const bool pointer = marks.empty() || pointers.find(u'*') != std::u16string::npos;
        pointers = pointer ? std::u16string(u"*") : std::u16string();
    }
    traits.isConst = marksConst;
    traits.pointersAndReferences = pointers;
    if (isTypedef)
    {
        traits.pointerWidth = PointersAndReferencesHelper::LastPointerWidth(marks, marks);
    }
    else if (!marks.empty() && (*marks.begin())->IsPointer())
    {
        traits.pointerWidth = PointersAndReferencesHelper::PointerWidth(**marks.begin());
    }
    Definition* registered =
        AddTypedef(scope, typedefName, MakeType(function, marksConst), traits, PositionOf(parser));
    if (!isTypedef)
    {
        // The delegate type of a variable or parameter is named by the loader.
        MarkDelegateNamesGenerated(*function, *registered);
    }
    return MakeType(registered, marksConst);
}

// Builds the function type for a function pointer and for a typedef of a plain function alike. The
// result is neither registered nor listed; callers make it reachable by wrapping it in a typedef.
template <class Parser>
FunctionPointer* ElementLoader::LoadFunctionPointer(std::u16string_view name, const Parser& parser,
                                                    bool isConstReturnType, Scope& scope)
{
    const CallingConvention callingConvention = ConventionOf(parser.GetCallingConvention());
    const std::uintptr_t position = PositionOf(parser);
    if (ReturnsFunctionPointer(parser))
    {
        // In `int (*(*get)(int))(char)`, the returned pointer to `int(char)` becomes a delegate of
        // its own first, based on the name "get_ReturnType"; `get` then takes the int and returns
        // that delegate.
        Vantrel::Parser::Type* returned = CreateFunctionPointerReturnType(
            std::u16string(name) + u"_ReturnType", parser.GetReturnType(),
            parser.GetReturnFunctionParameters(), callingConvention, scope, position);
        auto* function =
            Make<FunctionPointer>(scope.Owner(), name, parser.IsConst(), callingConvention, position);
        AddFunctionParameters(parser.GetParameters(), scope, *function);
        AddParameter(*function, ParameterDirection::Return, returned, u"", VariableTraits(), position);
        return function;
    }
    auto* function =
        Make<FunctionPointer>(scope.Owner(), name, parser.IsConst(), callingConvention, position);
    AddFunctionParameters(parser.GetParameters(), scope, *function);
    // The return type follows the parameters, in the same order as in LoadFunction, and is told
    // from them by its direction.
    AddFunctionParameter(parser.GetReturnType(), 0, isConstReturnType, scope, *function);
    return function;
}

Vantrel::Parser::Type* ElementLoader::CreateFunctionPointerReturnType(
    std::u16string_view name, const CppParser::FunctionParameterParser& returnType,
    const CppParser::FunctionParameterParserList& parameters, CallingConvention callingConvention,
    Scope& scope, std::uintptr_t position)
{
    const std::u16string delegateName = mTypeBuilder.GetNewDelegateName(name);
    auto* function = Make<FunctionPointer>(scope.Owner(), delegateName, false, callingConvention, position);
    AddFunctionParameters(parameters, scope, *function);
    AddFunctionParameter(returnType, 0, false, scope, *function);
    VariableTraits traits;
    traits.pointersAndReferences = u"*";
    Definition* registered = AddTypedef(scope, delegateName, MakeType(function, false), traits, position);
    MarkDelegateNamesGenerated(*function, *registered);
    return MakeType(registered, false);
}

} // namespace Vantrel::Parser
