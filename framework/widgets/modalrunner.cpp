#include "framework/widgets/modalrunner.h"

#include "framework/widgets/windowplacement.h"

#include <QDialog>

TARVO_WIDGETS_BEGIN

namespace {
ModalRunner &currentRunner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(currentRunner());
    currentRunner() = std::move(runner);
    return previous;
}

int runModal(QDialog &dialog)
{
    KeepOnScreenWhenShown(dialog);
    // A copy, so a runner that installs another one (a nested dialog's test) stays alive.
    const ModalRunner runner = currentRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

TARVO_WIDGETS_END
