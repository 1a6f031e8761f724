// What start-up and the configuration need of the windowing side of the program. The
// framework's core links no widgets; the program installs a shell that does the real work,
// tests install a recording one.
#pragma once

#include <QString>
#include <QStringList>

// A tray icon the shell made, as far as the dialog facade uses it: its balloon hint.
class ApplicationTrayIcon
{
public:
    virtual ~ApplicationTrayIcon() = default;
    virtual void showBalloon(const QString &title, const QString &body, int timeoutMs) = 0;
};

class ApplicationShell
{
public:
    virtual ~ApplicationShell() = default;

    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;
    // The shared resource form of the tools (styles, images), with its caption.
    virtual void createResourceForm(const QString &caption) = 0;
    // Starts the forms library with the main window as the owner of its dialogs.
    virtual void startFormsLibrary() = 0;
    virtual void setHintColor(quint32 colour) = 0;
    virtual void showDebugWindow(const QString &appName, const QStringList &configInfo) = 0;
    // A stop message (HTML) that the user confirms; start-up goes on after it.
    virtual void showStopMessage(const QString &html) = 0;
    virtual void restoreApplication() = 0;
    // The shell keeps the icon; null where the desktop has no tray. A second call gives the
    // same icon.
    virtual ApplicationTrayIcon *createTrayIcon() = 0;
};

// Does nothing; stands in until the program installs its own shell.
class NullApplicationShell final : public ApplicationShell
{
public:
    QString title() const override { return m_title; }
    void setTitle(const QString &title) override { m_title = title; }
    void createResourceForm(const QString &) override {}
    void startFormsLibrary() override {}
    void setHintColor(quint32) override {}
    void showDebugWindow(const QString &, const QStringList &) override {}
    void showStopMessage(const QString &) override {}
    void restoreApplication() override {}
    ApplicationTrayIcon *createTrayIcon() override { return nullptr; }

private:
    QString m_title;
};
