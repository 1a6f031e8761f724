// How the modal forms run: exec() by default, replaceable so tests can drive a form.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <functional>

class QDialog;

TARVO_WIDGETS_BEGIN

// Runs the dialog until it closes and returns its QDialog result; the forms keep their own
// answer in their Tag and controls, not in this value.
using ModalRunner = std::function<int(QDialog &)>;

// Installs runner for every following dialog of this copy of the controls and returns the one it
// replaces; an empty runner brings back exec().
ModalRunner setModalRunner(ModalRunner runner);

// Runs the dialog kept within its screen's work area (windowplacement.h).
int runModal(QDialog &dialog);

// Installs a runner for the lifetime of a scope (a test) and puts the previous one back.
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(ModalRunner runner) : m_previous(setModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { setModalRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;

private:
    ModalRunner m_previous;
};

TARVO_WIDGETS_END
