// The base of the library's modal forms: the Tag result, and Enter and Esc only where a form asks.
#pragma once

#include "framework/helpers/delphicolor.h"

#include <QDialog>

#include <functional>

namespace qbn {

class GradientPanel;

class TagDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TagOk = 10;
    static constexpr int TagCancel = 0;

    explicit TagDialog(QWidget *parent = nullptr);
    ~TagDialog() override;

    // The form's result as the exports read it; closing by the window border leaves it as it is.
    int Tag = 0;

    // Sets Tag and ends the modal loop.
    void closeWithTag(int tag);
    // Tag := 0, runs the form through the library's modal runner, returns Tag.
    int showModalTag();

    // Key preview: the form sees Enter (either key) and Esc before the focused control does.
    // Without an action the key does nothing at all (never QDialog's reject or default button).
    using KeyAction = std::function<void()>;
    void setEnterAction(KeyAction action) { m_enter = std::move(action); }
    void setEscapeAction(KeyAction action) { m_escape = std::move(action); }

protected:
    // The look most of the library's forms share: a tool-window border and Arial.
    void useLibraryLook();
    // The form's own colour (0x00BBGGRR), what shows around and behind its panels.
    void setFormColor(DelphiColor::TColor colour);
    // The gradient panel AbGradient1, `margin` pixels inside the client area through every resize.
    GradientPanel *addGradientPanel(int margin);

    // Called when the form is first shown (first = true) and whenever it becomes the active
    // window again later; the forms focus their entry control here.
    virtual void activated(bool first);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    KeyAction m_enter;
    KeyAction m_escape;
    bool m_shownOnce = false;
    bool m_previewing = false;
};

} // namespace qbn
