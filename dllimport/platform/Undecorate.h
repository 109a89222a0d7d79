// The stand-in for the debug help library's undecorator: Microsoft C++ decorated names turned back
// into declarations or qualified names, over LLVM's Microsoft demangler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform
{

// The whole declaration: access, return type, calling convention, parameters.
inline constexpr std::uint32_t UNDNAME_COMPLETE = 0x0000;
// The qualified name of the symbol alone (`bar::foo`, `Foo::Foo`).
inline constexpr std::uint32_t UNDNAME_NAME_ONLY = 0x1000;

// Longest decorated name that is undecorated; longer names come back unchanged. The compilers of
// the scheme replace longer names by a hash, and the bound limits how deep the demangler recurses.
inline constexpr std::size_t MaxDecoratedNameLength = 4096;

// Most characters the demangler may render for one name, counting the names it renders while
// parsing; a name that would take more comes back unchanged. Real names stay far below (the
// largest of 4,096 bytes render to a few ten thousand); the demangler needs about 2 ms and a few
// megabytes for this many.
inline constexpr std::uint64_t MaxDemangleWork = std::uint64_t(1) << 20;

// Writes the undecorated form of the zero-terminated `name` into `output`, a buffer of
// `maxStringLength` characters, truncated to fit with its terminator. A name that is not decorated,
// that cannot be read, or whose undecoration would exceed MaxDemangleWork, is written unchanged;
// for UNDNAME_NAME_ONLY, a name whose declaration alone is too large gives its qualified name. Returns the
// number of characters written without the terminator; 0 when nothing was written (an empty name, no buffer).
std::uint32_t UnDecorateSymbolName(const char* name, char* output, std::uint32_t maxStringLength,
                                   std::uint32_t flags);

} // namespace Platform
