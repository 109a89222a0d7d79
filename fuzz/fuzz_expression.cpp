// Fuzzes the expression evaluator with arbitrary UTF-16 text, once without symbols and once with
// a symbol evaluator that gives every name a value (so casts and names take the other paths).
#include "parser/expressions/ExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

class EverySymbol : public ExpressionEvaluation::SymbolEvaluator
{
public:
    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        result = static_cast<int>(symbol.size());
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const General::ConstStringRange expression(text);
    std::u16string message;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(expression, message, nullptr);
    const EverySymbol symbols;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(expression, message, &symbols);
    return 0;
}
