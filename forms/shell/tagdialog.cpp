#include "forms/shell/tagdialog.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/modalrunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace qbn {

namespace {
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

TagDialog::TagDialog(QWidget *parent) : QDialog(parent)
{
}

TagDialog::~TagDialog()
{
    if (m_previewing)
        qApp->removeEventFilter(this);
}

void TagDialog::closeWithTag(int tag)
{
    Tag = tag;
    done(tag);
}

int TagDialog::showModalTag()
{
    Tag = 0;
    runModal(*this);
    return Tag;
}

void TagDialog::useLibraryLook()
{
    setWindowFlag(Qt::Tool);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
}

void TagDialog::setFormColor(DelphiColor::TColor colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(QRgb(DelphiColor::toRgb(colour).value_or(0xFFFFFF))));
    setPalette(p);
    setAutoFillBackground(true);
}

GradientPanel *TagDialog::addGradientPanel(int margin)
{
    auto *panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("AbGradient1"));
    panel->followParent(margin);
    return panel;
}

void TagDialog::activated(bool)
{
}

bool TagDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application while the form is shown, so the form sees its keys before the
    // focused control, as a form with key preview does; keys of other windows pass untouched.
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
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TagDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A push button in a QDialog takes Enter as its own; in these forms Enter is the form's.
    const auto buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (!m_previewing) {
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

} // namespace qbn
