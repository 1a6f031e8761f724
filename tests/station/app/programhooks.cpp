// Loaded into the station program by its tests (LD_PRELOAD), as the hands of an operator and the
// faults of a window thread: it answers the program's modal windows and can block the window
// thread for good. Everything is asked for through the environment:
//   TARVO_HOOK_MODALS  a file: each modal window is written to it as one line (its object name,
//                      a tab, the texts of its labels and line edits joined by " | "), then answered: the
//                      control named by TARVO_HOOK_CLICK is clicked, or the window is closed.
//   TARVO_HOOK_LEAVE   set: the modal windows are written down but left waiting for the operator.
//   TARVO_HOOK_BLOCK   a file: once it exists, the window thread writes the file's name + ".blocked"
//                      and never returns to its event loop.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

void recordAndAnswer(QWidget &window, const QString &log)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const QLineEdit *edit : window.findChildren<QLineEdit *>())
        if (!edit->text().isEmpty())
            texts << edit->text();
    QFile file(log);
    if (file.open(QIODevice::Append)) {
        // One line per window: line breaks inside a text become spaces.
        const QString line = texts.join(QStringLiteral(" | ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        file.write(window.objectName().toUtf8() + '\t' + line.toUtf8() + '\n');
        file.close();
    }
    if (qEnvironmentVariableIsSet("TARVO_HOOK_LEAVE"))
        return;
    const QString click = qEnvironmentVariable("TARVO_HOOK_CLICK");
    QWidget *control = click.isEmpty() ? nullptr : window.findChild<QWidget *>(click);
    if (control)
        QTest::mouseClick(control, Qt::LeftButton);
    else
        window.close();
}

void blockForGood(const QString &trigger)
{
    QFile marker(trigger + QStringLiteral(".blocked"));
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
    for (;;)
        QThread::sleep(60);
}

void installHooks()
{
    const QString modals = qEnvironmentVariable("TARVO_HOOK_MODALS");
    const QString block = qEnvironmentVariable("TARVO_HOOK_BLOCK");
    if (modals.isEmpty() && block.isEmpty())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    auto *answered = new QPointer<QWidget>;
    QObject::connect(timer, &QTimer::timeout, timer, [modals, block, answered] {
        if (!block.isEmpty() && QFile::exists(block))
            blockForGood(block);
        if (modals.isEmpty())
            return;
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == answered->data() || !w->isVisible())
            return;
        *answered = w;
        recordAndAnswer(*w, modals);
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHooks)
