// Undecoration through the platform's UnDecorateSymbolName: the name goes in as ANSI bytes, the
// result comes back from a buffer of 2048 characters, and the name-only form is cut where a
// decorated remainder would begin, unless the cut would leave nothing of a name that was
// undecorated or that was given back only for its size.
#include "dllimport/Undecoration.h"

#include "dllimport/platform/DemangleWork.h"
#include "dllimport/platform/Undecorate.h"
#include "parser/platform/Text.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"

#include <array>
#include <cstdint>

namespace Vantrel::DllImport
{
namespace
{

constexpr std::uint32_t UndecorateBufferSize = 2048;

constexpr std::u16string_view CutCharacters = u"*@'\"`$&;#?|%";

struct PlatformUndecoration
{
    std::u16string text;
    // False when the platform wrote the name back unchanged: it is not decorated, not readable, or
    // too large to undecorate.
    bool undecorated = false;
    // The platform wrote back a decorated name unchanged only for its size: longer than the
    // undecorator reads, or with an undecoration (its qualified name too) past what it renders.
    bool refusedForSize = false;
};

// The platform's undecoration of `decoratedName` under `flags`, as wide text.
PlatformUndecoration Undecorate(std::u16string_view decoratedName, std::uint32_t flags)
{
    const ASCIIConvertedString name(decoratedName);
    std::array<char, UndecorateBufferSize> buffer;
    const std::uint32_t length =
        Platform::UnDecorateSymbolName(name.Get().c_str(), buffer.data(), UndecorateBufferSize, flags);
    const std::string_view written(buffer.data(), length);
    PlatformUndecoration result;
    result.text = Platform::AnsiToWide(written);
    result.undecorated = written != std::string_view(name.Get()).substr(0, length);
    if (!result.undecorated && !name.Get().empty() && name.Get().front() == '?')
    {
        const Platform::DemangleWork work =
            Platform::EstimateDemangleWork(name.Get(), Platform::MaxDemangleWork);
        result.refusedForSize = name.Get().size() > Platform::MaxDecoratedNameLength ||
                                (work.followed && work.characters > Platform::MaxDemangleWork);
    }
    return result;
}

// True for a fastcall C name: '@', a name without '@', '@' and decimal digits to the end.
bool IsFastcallName(std::u16string_view name)
{
    if (name.size() < 4 || name.front() != u'@')
    {
        return false;
    }
    const std::size_t at = name.find(u'@', 1);
    if (at == std::u16string_view::npos || at == 1 || at + 1 == name.size())
    {
        return false;
    }
    return name.find_first_not_of(u"0123456789", at + 1) == std::u16string_view::npos;
}

} // namespace

ASCIIConvertedString::ASCIIConvertedString(std::u16string_view wide) : mText(Platform::WideToAnsi(wide)) {}

UndecoratedFunctionName::UndecoratedFunctionName(std::u16string_view decoratedName)
{
    PlatformUndecoration name = Undecorate(decoratedName, Platform::UNDNAME_NAME_ONLY);
    mName = std::move(name.text);
    if (IsFastcallName(mName))
    {
        mName.erase(0, 1);
    }
    // The qualified name of a local static starts with its function in backquotes
    // (`?x@?1??f@@YAXXZ@4HA` is "`void __cdecl f(void)'::`2'::x"), as does a name in an anonymous
    // namespace: cut there, nothing would be left of a name that was undecorated. A name whose
    // qualified name alone is too large to render is kept as it was given, never cut to nothing.
    const std::size_t cut = mName.find_first_of(CutCharacters);
    if (cut != std::u16string::npos && (cut != 0 || !(name.undecorated || name.refusedForSize)))
    {
        mName.resize(cut);
    }
}

UndecoratedFunctionDeclaration::UndecoratedFunctionDeclaration(std::u16string_view decoratedName)
    : mDeclaration(Undecorate(decoratedName, Platform::UNDNAME_COMPLETE).text)
{
}

std::u16string FunctionNameUndecorator::UndecorateToName(const std::u16string& decoratedName)
{
    return UndecoratedFunctionName(decoratedName).Get();
}

std::u16string FunctionNameUndecorator::UndecorateToDeclaration(const std::u16string& decoratedName)
{
    return UndecoratedFunctionDeclaration(decoratedName).Get();
}

} // namespace Vantrel::DllImport
