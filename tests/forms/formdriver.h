// Drives the library's forms in tests: every dialog an export opens is shown (no event loop)
// and handed to a script that clicks and types, by object name, as a user would.
#pragma once

#include "framework/widgets/htmllabel.h"
#include "framework/widgets/modalrunner.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace formtest {

using Script = std::function<void(QDialog &)>;

// Shows each dialog and runs script on it; a dialog the script leaves open counts as closed.
class FormDriver
{
public:
    explicit FormDriver(Script script)
        : m_runner([script](QDialog &dialog) {
              dialog.show();
              script(dialog);
              return dialog.result();
          })
    {
    }

private:
    qbn::ScopedModalRunner m_runner;
};

// A shown form's designed client size as the test's screen lets it be: every dialog is kept
// within the work area, so one designed larger than the screen comes out smaller.
inline QSize shownSize(const QWidget &form, QSize designed)
{
    const QSize frame = form.frameGeometry().size() - form.size();
    return designed.boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size() - frame);
}

// The control named `name` in the form; fails the test when there is none.
template <class W = QWidget>
W *child(QDialog &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << "no control " << name << " in " << form.objectName().toStdString();
    return w;
}

// The text of the library's message label (HTMLabel1), as read.
inline QString labelText(QDialog &form)
{
    auto *label = child<qbn::HtmlLabel>(form, "HTMLabel1");
    return label ? label->plainText() : QString();
}

inline void click(QDialog &form, const char *name)
{
    if (QWidget *w = child(form, name))
        QTest::mouseClick(w, Qt::LeftButton);
}

// Types into the focused control of the form, or into the form itself.
inline void key(QDialog &form, Qt::Key k)
{
    QWidget *target = form.focusWidget() ? form.focusWidget() : &form;
    QTest::keyClick(target, k);
}

// Types text into w key by key; unlike QTest::keyClicks it also types letters beyond ASCII.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The result text an export handed out, as a std::string (nullptr shows as "<null>").
inline std::string str(const char *text)
{
    return text ? std::string(text) : std::string("<null>");
}

} // namespace formtest
