// UnDecorateSymbolName over LLVM's Microsoft demangler. The demangler gives the complete
// declaration; the name alone is the qualified name node of the parsed symbol. A linear pre-check
// bounds what the demangler would render before it is called; the demangler alone decides what
// is a name.
#include "dllimport/platform/Undecorate.h"

#include "dllimport/platform/DemangleWork.h"

#include <algorithm>
#include <cstring>
#include <llvm/Demangle/MicrosoftDemangle.h>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
namespace
{

// The demangler's symbol for `name`, or nothing when it cannot read it.
const llvm::ms_demangle::SymbolNode* Parse(llvm::ms_demangle::Demangler& demangler, std::string_view name)
{
    llvm::itanium_demangle::StringView view(name.data(), name.data() + name.size());
    const llvm::ms_demangle::SymbolNode* symbol = demangler.parse(view);
    return demangler.Error ? nullptr : symbol;
}

// The qualified name alone of a symbol whose undecoration is too large: the decoration spells
// the name first and refers back only into it, so the name with a plain variable encoding after
// it ("int x" for `?x@@3...`) renders the same name without the encoding that blows up.
std::optional<std::string> NamePart(std::string_view name, std::size_t nameLength)
{
    if (nameLength == 0)
    {
        return std::nullopt;
    }
    const std::string variable = std::string(name.substr(0, nameLength)) + "3HA";
    const DemangleWork work = EstimateDemangleWork(variable, MaxDemangleWork);
    if (!work.followed || work.characters > MaxDemangleWork)
    {
        return std::nullopt;
    }
    llvm::ms_demangle::Demangler demangler;
    const llvm::ms_demangle::SymbolNode* symbol = Parse(demangler, variable);
    if (symbol == nullptr || symbol->Name == nullptr)
    {
        return std::nullopt;
    }
    return symbol->Name->toString();
}

// The undecorated text of `name`, or nothing when the demangler cannot read it.
std::optional<std::string> Demangle(const char* name, std::size_t length, std::uint32_t flags)
{
    // Decorated names begin with '?' (type names with '.'): plain C names, most of a library's
    // exports, skip the demangler and its allocations.
    if (length == 0 || (name[0] != '?' && name[0] != '.') || length > MaxDecoratedNameLength)
    {
        return std::nullopt;
    }
    const std::string_view decorated(name, length);
    const bool nameOnly = (flags & UNDNAME_NAME_ONLY) != 0;
    // The demangler renders every back-referenceable template name as it parses and aborts the
    // process when memory runs out: names it would blow up to gigabytes are refused first. The
    // bound does not decide what is a name: where it follows, the demangler's parse does.
    const DemangleWork work = EstimateDemangleWork(decorated, MaxDemangleWork);
    if (!work.followed)
    {
        return std::nullopt;
    }
    if (work.characters > MaxDemangleWork)
    {
        return nameOnly ? NamePart(decorated, work.nameLength) : std::nullopt;
    }
    llvm::ms_demangle::Demangler demangler;
    const llvm::ms_demangle::SymbolNode* symbol = Parse(demangler, decorated);
    if (symbol == nullptr)
    {
        return std::nullopt;
    }
    // String literals and a few other special symbols carry no name node: their whole text is
    // the closest thing to a name.
    if (nameOnly && symbol->Name != nullptr)
    {
        return symbol->Name->toString();
    }
    return symbol->toString();
}

} // namespace

std::uint32_t UnDecorateSymbolName(const char* name, char* output, std::uint32_t maxStringLength,
                                   std::uint32_t flags)
{
    if (name == nullptr || output == nullptr || maxStringLength == 0)
    {
        return 0;
    }
    const std::size_t length = std::strlen(name);
    const std::optional<std::string> demangled = Demangle(name, length, flags);
    const char* text = demangled ? demangled->data() : name;
    const std::size_t textLength = demangled ? demangled->size() : length;
    const std::size_t written = std::min<std::size_t>(textLength, maxStringLength - 1);
    std::memcpy(output, text, written);
    output[written] = '\0';
    return static_cast<std::uint32_t>(written);
}

} // namespace Platform
