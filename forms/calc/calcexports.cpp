// The keypad calculators' exports: read the block, run the form, give the running value after OK
// and the start value otherwise.
#include "forms/shell/qbnforms.h"

#include "forms/calc/calculatorhooks.h"
#include "forms/calc/tzr_dll_lcdcalc.h"
#include "forms/calc/tzr_dll_mcalc.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/tmultiedit.h"

#include <exception>

using namespace qbn;

namespace {

constexpr quint8 StopBox = 4;

// Keeps the low 32 bits instead of clamping: 4294967301 (2^32 + 5) gives 5.
std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Runs inside the catch handlers of a noexcept function, where an exception getting out would end
// the process, so a failure to show the message is swallowed.
void reportError(const QString &message) noexcept
{
    try {
        ZDLLInfo(StopBox, QStringLiteral("Error in Vdialog1DLL: ") + message);
    } catch (...) {
    }
}

// Runs body; a failure is shown to the user and the start value given back.
template <class Result, class Body>
Result calculator(Result fallback, Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("unknown exception"));
    }
    return fallback;
}

// Runs the form modally and gives its value only when it was closed with OK; an empty result tells
// the caller to return its start value.
template <class Form>
std::optional<double> run(TDLL_Text caption, double start, bool integerOnly)
{
    Form form(dialogParent());
    form.setup(PCharToStr(caption), start, integerOnly);
    if (form.showModalTag() != TagDialog::TagOk)
        return std::nullopt;
    return form.value();
}

template <class Form>
float floatCalculator(const TDLL_Params &p)
{
    // Worked out before the form exists, so cancelling and a thrown exception give back the same
    // value. The form itself starts from the full double.
    const float start = CalcEntry::floatResult(p.d1);
    return calculator(start, [&] {
        const std::optional<double> value = run<Form>(p.s1, p.d1, false);
        return value ? CalcEntry::floatResult(*value) : start;
    });
}

template <class Form>
std::int32_t intCalculator(const TDLL_Params &p)
{
    // Cancelling returns the low 32 bits of i1, while an accepted value is rounded and clamped by
    // intResult().
    const std::int32_t start = low32(p.i1);
    return calculator(start, [&] {
        const std::optional<double> value = run<Form>(p.s1, double(p.i1), true);
        return value ? CalcEntry::intResult(*value) : start;
    });
}

} // namespace

QBN_EXPORT float ZDLLLCDCalc(TDLL_Params p) noexcept
{
    return floatCalculator<TZR_DLL_LCDCalc>(p);
}

QBN_EXPORT std::int32_t ZDLLLCDCalcInt(TDLL_Params p) noexcept
{
    return intCalculator<TZR_DLL_LCDCalc>(p);
}

QBN_EXPORT float ZDLLVidaCalc(TDLL_Params p) noexcept
{
    return floatCalculator<TZR_DLL_mCalc>(p);
}

QBN_EXPORT std::int32_t ZDLLVidaCalcInt(TDLL_Params p) noexcept
{
    return intCalculator<TZR_DLL_mCalc>(p);
}

namespace qbn {

void useLibraryCalculators()
{
    // Starts from the hooks already set, so replacing the two calculators leaves the other hooks
    // as they were.
    TMultiEditHooks hooks = TMultiEdit::hooks();
    // The bounds are not the calculator's business: the editor checks its own limits.
    hooks.intCalc = [](const QString &caption, int, int, int value) {
        // s1 points into this array, which must therefore outlive the call below.
        const QByteArray text = caption.toUtf8();
        TDLL_Params p;
        p.s1 = text.constData();
        p.i1 = value;
        return int(ZDLLVidaCalcInt(p));
    };
    hooks.floatCalc = [](const QString &caption, double, double, double value) {
        const QByteArray text = caption.toUtf8();
        TDLL_Params p;
        p.s1 = text.constData();
        p.d1 = value;
        // The value passes through the export's float, so a double comes back in single precision
        // even after a cancel.
        return double(ZDLLVidaCalc(p));
    };
    TMultiEdit::setHooks(hooks);
}

} // namespace qbn
