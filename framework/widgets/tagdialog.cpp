#include "framework/widgets/tagdialog.h"

#include "framework/helpers/arialfont.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/backgroundcolor.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

TARVO_WIDGETS_BEGIN

namespace {
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

TagDialog::TagDialog(QWidget *parent) : QDialog(parent)
{
    // The forms carry their own font: the library's forms open inside programs whose
    // application font they cannot count on.
    setFont(ArialFont::make());
}

TagDialog::~TagDialog()
{
    if (m_previewing)
        qApp->removeEventFilter(this);
}

void TagDialog::closeWithTag(int tag)
{
    Tag = tag;
    if (formsLibrary())
        done(tag);
    else
        closeForm();
}

void TagDialog::closeForm()
{
    done(Tag != TagCancel ? QDialog::Accepted : QDialog::Rejected);
}

int TagDialog::showModalTag()
{
    if (formsLibrary())
        Tag = 0;
    runModal(*this);
    return Tag;
}

void TagDialog::centerOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(Tmysystem::FormCenter(screen->geometry(), frameGeometry().size()));
}

void TagDialog::useToolWindowLook()
{
    setWindowFlag(Qt::Tool);
}

void TagDialog::useLibraryLook()
{
    useToolWindowLook();
}

void TagDialog::setFormColor(StoredColor::TColor colour)
{
    setBackgroundColor(*this, colour);
}

TXiButton *TagDialog::addButton(QWidget *parent, const QString &objectName, const QString &caption,
                                const QRect &geometry)
{
    auto *button = new TXiButton(parent);
    button->setObjectName(objectName);
    button->setCaption(caption);
    button->setGeometry(geometry);
    return button;
}

QWidget *TagDialog::addPanel(QWidget *parent, const QString &objectName, int height,
                             std::optional<StoredColor::TColor> colour)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(objectName);
    if (height >= 0)
        panel->setFixedHeight(height);
    if (colour)
        setBackgroundColor(*panel, *colour);
    return panel;
}

void TagDialog::activated(bool)
{
}

bool TagDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application while the form is shown, so the form sees its keys before the
    // focused control does, as a form with key preview does; keys of other windows pass untouched.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const KeyAction &action = isEnter(key) ? m_enter : key == Qt::Key_Escape ? m_escape : KeyAction();
        if (action) {
            // The action may close the form; the copy keeps the callable alive while it runs.
            const KeyAction run = action;
            run();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TagDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc and press a default button on Enter.
    if (isEnter(event->key()) || event->key() == Qt::Key_Escape) {
        if (formsLibrary())
            event->ignore();
        else
            event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TagDialog::showEvent(QShowEvent *event)
{
    if (!m_shownOnce && m_centerOnShow)
        centerOnScreen();
    QDialog::showEvent(event);
    if (formsLibrary()) {
        // A push button in a QDialog takes Enter as its own; in these forms Enter is the form's.
        const auto buttons = findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
    if (!m_previewing && (formsLibrary() || m_enter || m_escape)) {
        qApp->installEventFilter(this);
        m_previewing = true;
    }
    if (!m_shownOnce) {
        m_shownOnce = true;
        activated(true);
    }
}

void TagDialog::hideEvent(QHideEvent *event)
{
    if (m_previewing) {
        qApp->removeEventFilter(this);
        m_previewing = false;
    }
    QDialog::hideEvent(event);
}

void TagDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shownOnce)
        activated(false);
}

TARVO_WIDGETS_END
