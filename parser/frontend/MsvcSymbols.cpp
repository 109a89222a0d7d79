// The MSVC symbol presets.
#include "vantrel/parser/MsvcSymbols.h"

namespace Vantrel::Parser
{

// Selects one of two fixed macro lists by target and returns it by reference. Both lists are built
// on the first call, whichever target is asked for, and live until the program ends, so a caller
// may keep the reference.
const std::vector<std::pair<std::u16string, std::u16string>>& MsvcPresetSymbols(LayoutTarget target)
{
    // The compiler and target macros the Windows headers test for.
    static const std::vector<std::pair<std::u16string, std::u16string>> x86 = {
        {u"_MSC_VER", u"1900"},
        {u"_MSC_FULL_VER", u"190024210"},
        {u"_MSC_EXTENSIONS", u"1"},
        {u"_WIN32", u"1"},
        {u"WIN32", u"1"},
        {u"_M_IX86", u"600"},
        {u"_X86_", u"1"},
        {u"_INTEGRAL_MAX_BITS", u"64"},
        {u"_MT", u"1"},
    };
    // _WIN32 stays beside _WIN64 because 64-bit Windows compilers define both; _M_IX86 and _X86_
    // must stay out, or headers would take their 32-bit branches.
    static const std::vector<std::pair<std::u16string, std::u16string>> x64 = {
        {u"_MSC_VER", u"1900"},
        {u"_MSC_FULL_VER", u"190024210"},
        {u"_MSC_EXTENSIONS", u"1"},
        {u"_WIN32", u"1"},
        {u"WIN32", u"1"},
        {u"_WIN64", u"1"},
        {u"_M_X64", u"100"},
        {u"_M_AMD64", u"100"},
        {u"_AMD64_", u"1"},
        {u"_INTEGRAL_MAX_BITS", u"64"},
        {u"_MT", u"1"},
    };
    // Every target other than Win64 gets the x86 list, a later enumerator included.
    return target == LayoutTarget::Win64 ? x64 : x86;
}

} // namespace Vantrel::Parser
