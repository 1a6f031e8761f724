// The station's main window "MTARVOFORM": a thin shell over MainWindowController that only the "Zamknij" button closes.
#pragma once

#include <QMainWindow>

class MainWindowController;
class QCloseEvent;
class QPushButton;
class QShowEvent;
class SigtermBridge;

class TMTARVOFORM : public QMainWindow
{
    Q_OBJECT

public:
    // The controller outlives the window.
    explicit TMTARVOFORM(MainWindowController &controller, QWidget *parent = nullptr);
    ~TMTARVOFORM() override;

    MainWindowController &controller() const { return m_controller; }

    // "Zamknij": asks the controller, then closes and ends the program.
    void AdvGlowButton3Click();
    // SIGTERM or the session's end: the same shutdown without asking.
    void terminate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();

    MainWindowController &m_controller;
    QPushButton *m_closeButton = nullptr;
    SigtermBridge *m_sigterm = nullptr;
    bool m_mayClose = false;
    bool m_activated = false;
};
