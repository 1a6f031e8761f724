/*
 * Runs a database backup from a button and shows its progress as text. WykonajClick collects the
 * database names, hands the backup a set of callbacks that write to the two memos, and waits for
 * the result. The upper memo gathers status lines and the lower one the service's output; a
 * failure is also reported in a message.
 */
#include "framework/dialogs/tzr_dbtools_backup.h"

#include "framework/dbtools/databasebackup.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace DatabaseToolWindowsDetail;

// The setup and the two login lines are copied, so this window does not need the tools object
// after construction.
TZR_DBTools_Backup::TZR_DBTools_Backup(const DatabaseToolsSetup &setup, const TZR_DBTools &tools, QWidget *parent)
    : TagDialog(parent), m_setup(setup), m_loginLine(tools.dbc_login), m_passwordLine(tools.dbc_password)
{
    setObjectName(QStringLiteral("ZR_DBTools_Backup"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("Kopia baz danych"));
    auto *note = new QLabel(
        QStringLiteral("Narzędzie utworzy kopie baz danych (*.gbk) w katalogu baz danych na serwerze"), this);
    note->setTextFormat(Qt::PlainText);
    m_status = memo(this, QStringLiteral("Memo2"));
    m_output = memo(this, QStringLiteral("Memo1"));
    QWidget *bar = addPanel(this, QStringLiteral("Panel2"), 41);
    fw::TXiButton *run = addButton(bar, QStringLiteral("XiButton1"), QStringLiteral("Wykonaj"), QRect(8, 8, 110, 25));
    fw::TXiButton *close =
        addButton(bar, QStringLiteral("XiButton2"), QStringLiteral("Zamknij"), QRect(126, 8, 110, 25));
    connect(run, &fw::TXiButton::clicked, this, &TZR_DBTools_Backup::WykonajClick);
    connect(close, &fw::TXiButton::clicked, this, &TZR_DBTools_Backup::closeForm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_output, 3);
    layout->addWidget(bar);
    setClientSize(600, 520);
    centerWhenShown();
}

void TZR_DBTools_Backup::WykonajClick()
{
    QStringList databases{databaseNameOf(m_setup.baseConnection)};
    if (m_setup.useFoto)
        databases.append(databaseNameOf(m_setup.fotoConnection));
    // Emptied for each run, because the failure message below is taken from this memo's last line.
    m_status->clear();
    DatabaseBackup::Sink sink;
    // The backup runs inside this click handler, so each callback asks for a repaint to make its
    // line visible during the run.
    sink.status = [this](const QString &line) {
        m_status->appendPlainText(line);
        repaintNow();
    };
    sink.clearOutput = [this] { m_output->clear(); };
    sink.output = [this](const QString &line) {
        m_output->appendPlainText(line);
        repaintNow();
    };
    // The time is taken once, so one moment is passed for all the databases of a run.
    const DbServiceResult r = DatabaseBackup::run(databases, DbServiceLogin::fromLines(m_loginLine, m_passwordLine),
                                                  TDateTime::now(), sink);
    // The message is the last status line, so the reason for a failure has to be reported last.
    // Splitting an empty text still gives one empty string, so last() has an element to return.
    if (!r.ok)
        tellStop(m_setup, m_status->toPlainText().split(u'\n').last());
}
