// UnDecorateSymbolName over LLVM's Microsoft demangler. The demangler gives the complete
// declaration; the name alone is the qualified name node of the parsed symbol. A linear pre-check
// bounds what the demangler would render before it is called.
#include "dllimport/platform/Undecorate.h"

#include "dllimport/platform/DemangleWork.h"

#include <algorithm>
#include <cstring>
#include <llvm/Demangle/MicrosoftDemangle.h>
#include <optional>
#include <string>

namespace Platform
{
namespace
{

// The undecorated text of `name`, or nothing when the demangler cannot read it.
std::optional<std::string> Demangle(const char* name, std::size_t length, std::uint32_t flags)
{
    // Decorated names begin with '?' (type names with '.'): plain C names, most of a library's
    // exports, skip the demangler and its allocations.
    if (length == 0 || (name[0] != '?' && name[0] != '.') || length > MaxDecoratedNameLength)
    {
        return std::nullopt;
    }
    // The demangler renders every back-referenceable template name as it parses and aborts the
    // process when memory runs out: names it would blow up to gigabytes are refused first.
    const DemangleWork work = EstimateDemangleWork(std::string_view(name, length), MaxDemangleWork);
    if (!work.followed || work.characters > MaxDemangleWork)
    {
        return std::nullopt;
    }
    llvm::ms_demangle::Demangler demangler;
    llvm::itanium_demangle::StringView view(name, name + length);
    const llvm::ms_demangle::SymbolNode* symbol = demangler.parse(view);
    if (demangler.Error || symbol == nullptr)
    {
        return std::nullopt;
    }
    // String literals and a few other special symbols carry no name node: their whole text is
    // the closest thing to a name.
    if ((flags & UNDNAME_NAME_ONLY) != 0 && symbol->Name != nullptr)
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
