/*
 * Carries out start-up's window work with Qt Widgets: the resource form, the forms library, the
 * debug window, stop messages and the tray icon. The shell owns the forms and the icon it creates,
 * while the main window and the debug helper are only pointed to. The debug window and its helper
 * may arrive in either order; whichever comes second makes the connection.
 */
#include "framework/dialogs/widgetsapplicationshell.h"

#include "forms/shell/qbnforms.h"
#include "framework/dialogs/advmemo.h"
#include "framework/widgets/modalrunner.h"
#include "framework/helpers/storedcolor.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/dialogs/tzr_zdebug_form.h"
#include "framework/core/txzrdebug.h"
#include "framework/helpers/housemarkup.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Keeps only a reference to the icon, so it must not outlive it. In the shell it is declared after
// the icon and is therefore destroyed first.
class SystemTrayBalloons final : public ApplicationTrayIcon
{
public:
    explicit SystemTrayBalloons(QSystemTrayIcon &icon) : m_icon(icon) {}
    void showBalloon(const QString &title, const QString &body, int timeoutMs) override
    {
        m_icon.showMessage(title, body, QSystemTrayIcon::Information, timeoutMs);
    }

private:
    QSystemTrayIcon &m_icon;
};
} // namespace

WidgetsApplicationShell::WidgetsApplicationShell(QWidget *mainWindow) : m_mainWindow(mainWindow)
{
}

// The body runs before the members are destroyed, so the helper drops its window pointer while the
// debug window still exists.
WidgetsApplicationShell::~WidgetsApplicationShell()
{
    setDebugHelper(nullptr);
}

QString WidgetsApplicationShell::title() const
{
    return QGuiApplication::applicationDisplayName();
}

void WidgetsApplicationShell::setTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

void WidgetsApplicationShell::createResourceForm(const QString &caption)
{
    // Freed before the new one registers itself, so the registration ends with the new form.
    m_resourceForm.reset();
    m_resourceForm = std::make_unique<TZR_F_DataM>(caption);
}

void WidgetsApplicationShell::startFormsLibrary()
{
    // A main window that has been destroyed reads as null here, because the shell holds it in a
    // QPointer.
    DLL_Start(m_mainWindow.data());
}

void WidgetsApplicationShell::setHintColor(quint32 colour)
{
    // Starts from the current tooltip palette so that only the background changes and the text
    // colour stays.
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, StoredColor::toQColor(colour, p.color(QPalette::ToolTipBase)));
    QToolTip::setPalette(p);
}

void WidgetsApplicationShell::showDebugWindow(const QString &appName, const QStringList &configInfo)
{
    // The window is built and its memo styled on the first call only; later calls reuse it, with
    // its log and counters, and refresh the title, header and report.
    if (!m_debugWindow) {
        m_debugWindow = std::make_unique<TZR_ZDEBUG_FORM>();
        TZR_VCL::ADVMemoSetOnlyStyle(m_debugWindow->messageMemo());
        if (m_debugHelper)
            m_debugHelper->setWindow(m_debugWindow.get());
    }
    m_debugWindow->setWindowTitle(appName);
    m_debugWindow->setHeader(appName);
    m_debugWindow->setConfigInfo(configInfo);
    m_debugWindow->show();
}

// A different helper set earlier is detached first, so two helpers never write to the window
// together. Null only detaches. Before the debug window exists the helper is given a null window,
// and showDebugWindow supplies the real one later.
void WidgetsApplicationShell::setDebugHelper(TXZRDebug *helper)
{
    if (m_debugHelper && m_debugHelper != helper)
        m_debugHelper->setWindow(nullptr);
    m_debugHelper = helper;
    if (!helper)
        return;
    helper->setWindow(m_debugWindow.get());
    helper->setComponentSource([] {
        // Top-level windows have no parent here, so they are listed beside the objects the
        // application object owns.
        QList<QObject *> out = qApp->children();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parent() && !out.contains(w))
                out.append(w);
        return out;
    });
}

void WidgetsApplicationShell::showStopMessage(const QString &html)
{
    // The handler gets the text unconverted; only the message box needs the house markup turned
    // into Qt rich text. The box is modal, so the call returns after it is closed.
    if (m_stopHandler) {
        m_stopHandler(html);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title(), HouseMarkup::toQtRichText(html), QMessageBox::Ok, m_mainWindow);
    box.setTextFormat(Qt::RichText);
    fw::runModal(box);
}

void WidgetsApplicationShell::restoreApplication()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Only the minimized bit is cleared, so a window that was maximized before comes back
        // maximized.
        if (w->isWindow() && (w->windowState() & Qt::WindowMinimized))
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    if (!m_mainWindow)
        return;
    if (m_mainWindow->windowState() & Qt::WindowMinimized)
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// Safe to repeat: a second call returns the first call's object and makes no second icon. Without
// a system tray the result is null, and a later call tries again. The shell keeps ownership of
// what is returned.
ApplicationTrayIcon *WidgetsApplicationShell::createTrayIcon()
{
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return m_trayBalloons.get();
    m_trayIcon = std::make_unique<QSystemTrayIcon>(QGuiApplication::windowIcon());
    QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated, m_trayIcon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             restoreApplication();
                     });
    m_trayIcon->setVisible(true);
    m_trayBalloons = std::make_unique<SystemTrayBalloons>(*m_trayIcon);
    return m_trayBalloons.get();
}
