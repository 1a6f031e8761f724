// Texts from outside (a switch text, a file name, the database's reason) written to the log: one
// message stays one line, whatever characters it carries.
#include "framework/core/loglines.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(LogLines, WritesOutEveryControlCharacterAndKeepsTheRest)
{
    struct Case
    {
        const char *name;
        QString text;
        QString logged;
    };
    const Case cases[] = {
        {"plain Polish text", QStringLiteral("Załączenie: Prasa 3 – zażółć gęślą jaźń"),
         QStringLiteral("Załączenie: Prasa 3 – zażółć gęślą jaźń")},
        {"a forged line", QStringLiteral("Praca\nThe database takes rows again"),
         QStringLiteral("Praca\\nThe database takes rows again")},
        {"carriage return and tab", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\r\\nb\\tc")},
        {"a terminal's escape sequence", QStringLiteral("\x1b[2J\x1b]0;title\x07"),
         QStringLiteral("\\x1b[2J\\x1b]0;title\\x07")},
        {"NUL, DEL and the last of C0", QString(QChar(0)) + QStringLiteral("x\x7f\x1f"),
         QStringLiteral("\\x00x\\x7f\\x1f")},
        {"C1: next line and the single-byte CSI", QStringLiteral("a\u0085b\u009b1m"), QStringLiteral("a\\x85b\\x9b1m")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"a backslash and characters past C1", QStringLiteral("C:\\x\u00a0\u00ff"), QStringLiteral("C:\\x\u00a0\u00ff")},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogLines::escaped(c.text).toStdString(), c.logged.toStdString());
    }
}

// Global because the handler below is a plain function without any state of its own.
QStringList received;

void receive(QtMsgType, const QMessageLogContext &, const QString &message)
{
    received << message;
}

// What the process logs reaches the handler in place already written out, installed once or twice.
TEST(LogLines, EveryMessageReachesTheHandlerInPlaceWrittenOut)
{
    received.clear();
    qInstallMessageHandler(receive);
    // Has to follow the installation of receive, since it passes messages on to the handler it
    // finds in place. The second call must change nothing: a handler that took itself for the
    // previous one would call itself without end.
    LogLines::install();
    LogLines::install();
    const QByteArray text = QStringLiteral("Prasa\nThe database takes rows again").toUtf8();
    qWarning("Switched on: %s", text.constData());
    // Without noquote() QDebug would quote the string and escape the line break itself, and the
    // test would no longer show what the installed handler does.
    qCritical().noquote() << QStringLiteral("x\r\ny");
    // Puts back Qt's default handler, so messages of later tests do not land in the list.
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(received, QStringList({QStringLiteral("Switched on: Prasa\\nThe database takes rows again"),
                                     QStringLiteral("x\\r\\ny")}));
}

} // namespace
