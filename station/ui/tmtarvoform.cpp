#include "station/ui/tmtarvoform.h"

#include "station/ui/mainwindowcontroller.h"
#include "station/ui/sigtermbridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QSessionManager>
#include <QShowEvent>
#include <QVBoxLayout>

TMTARVOFORM::TMTARVOFORM(MainWindowController &controller, QWidget *parent)
    : QMainWindow(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("MTARVOFORM"));
    // No system menu and no close box: the program ends through "Zamknij" only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_closeButton = new QPushButton(QStringLiteral("Zamknij"), central);
    m_closeButton->setObjectName(QStringLiteral("AdvGlowButton3"));
    layout->addStretch();
    layout->addWidget(m_closeButton);
    setCentralWidget(central);
    connect(m_closeButton, &QPushButton::clicked, this, &TMTARVOFORM::AdvGlowButton3Click);

    connect(&m_controller, &MainWindowController::quitRequested, this,
            [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });

    m_sigterm = new SigtermBridge(this);
    connect(m_sigterm, &SigtermBridge::terminateRequested, this, &TMTARVOFORM::terminate);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { terminate(); });
    // Whatever else ends the event loop, the counters are still saved.
    connect(qApp, &QCoreApplication::aboutToQuit, &m_controller, &MainWindowController::shutdown);
}

TMTARVOFORM::~TMTARVOFORM() = default;

void TMTARVOFORM::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window is on screen, as the first activation.
        QMetaObject::invokeMethod(this, &TMTARVOFORM::FormActivate, Qt::QueuedConnection);
    }
}

void TMTARVOFORM::FormActivate()
{
    m_controller.FormActivate();
}

void TMTARVOFORM::AdvGlowButton3Click()
{
    if (!m_controller.AdvGlowButton3Click())
        return;
    m_mayClose = true;
    close();
}

void TMTARVOFORM::terminate()
{
    m_controller.shutdown();
    m_mayClose = true;
    close();
    QCoreApplication::quit();
}

void TMTARVOFORM::closeEvent(QCloseEvent *event)
{
    if (!m_mayClose) {
        event->ignore();
        return;
    }
    m_controller.shutdown();
    event->accept();
}
