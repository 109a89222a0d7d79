// Fuzzes undecoration with arbitrary names, for the name alone and for the whole declaration,
// through the platform call and through the library's value objects. Beside crashes, hangs and
// memory blow-ups it checks the demangler's pre-check against the demangler itself: a name the
// pre-check follows within its bound must be one the demangler reads into no more text than the
// pre-check counted, or one whose back-references the pre-check could not tell apart, which
// only the demangler can read or reject.
#include "dllimport/Undecoration.h"
#include "dllimport/platform/DemangleWork.h"
#include "dllimport/platform/Undecorate.h"
#include "parser/platform/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <llvm/Demangle/MicrosoftDemangle.h>
#include <string>
#include <string_view>

namespace
{

// Traps when the pre-check lets through a name that the demangler renders longer, or, with
// every back-reference known, one that the demangler rejects.
void CheckPreCheck(std::string_view name)
{
    const Platform::DemangleWork work = Platform::EstimateDemangleWork(name, Platform::MaxDemangleWork);
    if (!work.followed || work.characters > Platform::MaxDemangleWork)
    {
        return;
    }
    llvm::ms_demangle::Demangler demangler;
    llvm::itanium_demangle::StringView view(name.data(), name.data() + name.size());
    const llvm::ms_demangle::SymbolNode* symbol = demangler.parse(view);
    const bool read = !demangler.Error && symbol != nullptr;
    if (read ? symbol->toString().size() > work.characters : work.exact)
    {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Names arrive zero-terminated: what follows a zero byte is not part of the name.
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string_view text(name.c_str());
    std::array<char, 2048> buffer;
    for (const std::uint32_t flags : {Platform::UNDNAME_NAME_ONLY, Platform::UNDNAME_COMPLETE})
    {
        Platform::UnDecorateSymbolName(name.c_str(), buffer.data(), buffer.size(), flags);
    }
    if (text.size() <= Platform::MaxDecoratedNameLength)
    {
        CheckPreCheck(text);
    }
    const std::u16string wide = Platform::AnsiToWide(text);
    Vantrel::DllImport::UndecoratedFunctionName functionName(wide);
    Vantrel::DllImport::UndecoratedFunctionDeclaration declaration(wide);
    return 0;
}
