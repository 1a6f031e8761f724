// The base of the modal forms: the Tag result, and Enter and Esc only where a form asks.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/widgets/widgetscopy.h"

#include <QDialog>

#include <functional>
#include <optional>

TARVO_WIDGETS_BEGIN

class TXiButton;

class TagDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TagOk = 10;
    static constexpr int TagCancel = 0;

    // The two deliverables grew their forms with different habits; each copy of the controls
    // starts with its own deliverable's, and a form may choose the other.
    //  Program: closeWithTag ends with Accepted when Tag is not 0 (Rejected otherwise);
    //    showModalTag keeps the Tag it finds; keys are previewed only when the form has an Enter
    //    or Esc action at show time; push buttons keep their default flags; Enter and Esc are
    //    accepted by the form.
    //  FormsLibrary: closeWithTag ends with the tag itself as the QDialog result; showModalTag
    //    starts from Tag = 0; every key of the window is previewed (subclasses' eventFilter sees
    //    them); push buttons lose default and auto-default when shown; Enter and Esc are ignored.
    enum class Conventions { Program, FormsLibrary };
    static constexpr Conventions DefaultConventions =
        TARVO_WIDGETS_FORMS_COPY ? Conventions::FormsLibrary : Conventions::Program;

    explicit TagDialog(QWidget *parent = nullptr);
    ~TagDialog() override;

    Conventions conventions() const { return m_conventions; }
    void setConventions(Conventions conventions) { m_conventions = conventions; }

    // The form's answer as its caller reads it; closing by the window border leaves it as it is.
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
    // A tool-window border.
    void useToolWindowLook();
    // A tool-window border and Arial, the look most of the forms library's forms share.
    void useLibraryLook();
    // The form's own colour (0x00BBGGRR), what shows around and behind its panels.
    void setFormColor(StoredColor::TColor colour);
    // A gradient push button of the forms at `geometry` of parent.
    static TXiButton *addButton(QWidget *parent, const QString &objectName, const QString &caption,
                                const QRect &geometry);
    // A plain panel, filled with colour when one is given (0x00BBGGRR).
    static QWidget *addPanel(QWidget *parent, const QString &objectName, int height = -1,
                             std::optional<StoredColor::TColor> colour = std::nullopt);

    // Called when the form is first shown (first = true) and whenever it becomes the active
    // window again later; the forms focus their entry control here.
    virtual void activated(bool first);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool formsLibrary() const { return m_conventions == Conventions::FormsLibrary; }

    KeyAction m_enter;
    KeyAction m_escape;
    Conventions m_conventions = DefaultConventions;
    bool m_shownOnce = false;
    bool m_centerOnShow = false;
    bool m_previewing = false;
};

TARVO_WIDGETS_END
