// The base of the program's local modal forms: the Tag result, and Enter and Esc only where a form asks.
#pragma once

#include "framework/helpers/delphicolor.h"

#include <QDialog>

#include <functional>
#include <optional>

namespace fw {
class TXiButton;
}

class TagDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TagOk = 10;
    static constexpr int TagCancel = 0;

    explicit TagDialog(QWidget *parent = nullptr);
    ~TagDialog() override;

    // The form's answer as the facade reads it; closing by the window border leaves it as it is.
    int Tag = 0;

    // Sets Tag and ends the modal loop.
    void closeWithTag(int tag);
    // Ends the modal loop; Tag stays. The QDialog result is Accepted when Tag is not 0.
    void closeForm();
    // Runs the form through the modal runner (modalrunner.h) and returns Tag.
    int showModalTag();

    // Key preview: the form sees Enter (either key) and Esc before the focused control does.
    // Without an action the key does nothing at all (never QDialog's reject or default button).
    using KeyAction = std::function<void()>;
    void setEnterAction(KeyAction action) { m_enter = std::move(action); }
    void setEscapeAction(KeyAction action) { m_escape = std::move(action); }

    // Client area size, as the forms give their sizes.
    void setClientSize(int width, int height) { resize(width, height); }
    // Centres the window on the primary screen.
    void centerOnScreen();
    // Centres it when it is first shown, at the size its caller gave it by then.
    void centerWhenShown() { m_centerOnShow = true; }

protected:
    // A tool-window border and Arial, the look the local forms share.
    void useToolWindowLook();
    // The form's own colour (0x00BBGGRR).
    void setFormColor(DelphiColor::TColor colour);
    // A gradient push button of the forms at `geometry` of parent.
    static fw::TXiButton *addButton(QWidget *parent, const QString &objectName, const QString &caption,
                                    const QRect &geometry);
    // A plain panel, filled with colour when one is given (0x00BBGGRR).
    static QWidget *addPanel(QWidget *parent, const QString &objectName, int height = -1,
                             std::optional<DelphiColor::TColor> colour = std::nullopt);

    // Called when the form is first shown (first = true) and whenever it becomes the active
    // window again later.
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
    bool m_centerOnShow = false;
    bool m_previewing = false;
};
