// The program's application shell: what start-up does to the windows, done with Qt Widgets.
#pragma once

#include "framework/core/applicationshell.h"

#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;
class TXZRDebug;
class TZR_F_DataM;
class TZR_ZDEBUG_FORM;

class WidgetsApplicationShell final : public ApplicationShell
{
public:
    // mainWindow owns the forms library's dialogs and is what restoring brings back; it may be
    // null before the main window exists, and must outlive the shell otherwise.
    explicit WidgetsApplicationShell(QWidget *mainWindow = nullptr);
    ~WidgetsApplicationShell() override;
    WidgetsApplicationShell(const WidgetsApplicationShell &) = delete;
    WidgetsApplicationShell &operator=(const WidgetsApplicationShell &) = delete;

    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }

    // The application's title is Qt's application display name.
    QString title() const override;
    void setTitle(const QString &title) override;
    void createResourceForm(const QString &caption) override;
    void startFormsLibrary() override;
    // The tooltip background (0x00BBGGRR).
    void setHintColor(quint32 colour) override;
    void showDebugWindow(const QString &appName, const QStringList &configInfo) override;
    void showStopMessage(const QString &html) override;
    void restoreApplication() override;
    // A tray icon with the application's icon that restores the application on double click;
    // nothing where the desktop has no tray.
    ApplicationTrayIcon *createTrayIcon() override;

    // Where stop messages go (the dialog facade's OK_Stop, once it exists); without a handler
    // they show in a plain message box.
    using StopMessageHandler = std::function<void(const QString &html)>;
    void setStopMessageHandler(StopMessageHandler handler) { m_stopHandler = std::move(handler); }

    // The debug helper that writes into the debug window once it exists; it lists the
    // application's objects and top-level windows for WindowList.
    void setDebugHelper(TXZRDebug *helper);

    TZR_F_DataM *resourceForm() const { return m_resourceForm.get(); }
    TZR_ZDEBUG_FORM *debugWindow() const { return m_debugWindow.get(); }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }

private:
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<TZR_F_DataM> m_resourceForm;
    std::unique_ptr<TZR_ZDEBUG_FORM> m_debugWindow;
    TXZRDebug *m_debugHelper = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<ApplicationTrayIcon> m_trayBalloons;
    StopMessageHandler m_stopHandler;
};
