/*
 * Turns program strings into the UTF-8 pointers the forms library takes, turns its answers back
 * into strings, and gives an extended block its neutral starting values.
 */
#include "framework/core/formslibrarybinding.h"

#include "framework/helpers/tdatetime.h"

#include <cstring>

namespace {
constexpr char sharedEmptyText[] = "";
constexpr std::int32_t White = 0xFFFFFF;
} // namespace

TDLL_Text TDLL_CallTexts::operator()(const QString &text)
{
    // Null and empty strings both get the shared text, so nothing is added to m_held for them.
    if (text.isEmpty())
        return sharedEmptyText;
    return m_held.emplace_back(text.toUtf8()).constData();
}

QString TDLL_ResultText(TDLL_Text text)
{
    return text ? QString::fromUtf8(text) : QString();
}

void TDLL_ParamsEx_Init(TDLL_ParamsEx &block)
{
    for (TDLL_Text &text : block.s)
        text = sharedEmptyText;
    for (std::int32_t &value : block.i)
        value = 0;
    for (bool &flag : block.b)
        flag = false;
    for (std::int32_t &colour : block.c)
        colour = White;
    std::memset(block.v, 0, sizeof block.v);
    for (double &moment : block.t)
        moment = TDateTime::now().days();
}
