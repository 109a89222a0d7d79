// Undecoration with and without the pre-check, for tests that show the pre-check changes no real
// name: the platform call as the library makes it, and the same call straight to LLVM's demangler.
#pragma once

#include "dllimport/platform/Undecorate.h"

#include <array>
#include <cstdint>
#include <llvm/Demangle/MicrosoftDemangle.h>
#include <string>

namespace VantrelTest
{

// What the platform call writes for `name`, in its buffer of 2048 characters.
inline std::string Undecorate(const std::string& name, std::uint32_t flags)
{
    std::array<char, 2048> buffer;
    const std::uint32_t length = Platform::UnDecorateSymbolName(name.c_str(), buffer.data(), 2048, flags);
    return std::string(buffer.data(), length);
}

// The same, from the demangler alone: its text, or the name unchanged when it cannot read it.
inline std::string UndecorateWithoutPreCheck(const std::string& name, std::uint32_t flags)
{
    std::string text = name;
    if (!name.empty() && (name[0] == '?' || name[0] == '.') &&
        name.size() <= Platform::MaxDecoratedNameLength)
    {
        llvm::ms_demangle::Demangler demangler;
        llvm::itanium_demangle::StringView view(name.data(), name.data() + name.size());
        const llvm::ms_demangle::SymbolNode* symbol = demangler.parse(view);
        if (!demangler.Error && symbol != nullptr)
        {
            const bool nameOnly = (flags & Platform::UNDNAME_NAME_ONLY) != 0 && symbol->Name != nullptr;
            text = nameOnly ? symbol->Name->toString() : symbol->toString();
        }
    }
    return text.substr(0, 2047);
}

} // namespace VantrelTest
