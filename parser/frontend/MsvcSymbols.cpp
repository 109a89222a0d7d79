// The MSVC symbol preset.
#include "vantrel/parser/MsvcSymbols.h"

namespace Vantrel::Parser
{

const std::vector<std::pair<std::u16string, std::u16string>>& MsvcPresetSymbols()
{
    // The compiler and target macros the Windows headers test for.
    static const std::vector<std::pair<std::u16string, std::u16string>> symbols = {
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
    return symbols;
}

} // namespace Vantrel::Parser
