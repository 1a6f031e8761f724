/*
 * Shows an SQL update script in a fixed-size modal window, runs it through a query lent by the
 * caller and lists the resulting log. The installed callback must hand over the script and FibQ
 * before it shows the window, because WykonajClick returns at once while FibQ is null. The outcome
 * travels back through m_succeeded, which keeps its initial false when the operator closes the
 * window without running anything.
 */
#include "framework/dialogs/tzr_dbtools_updater.h"

#include "framework/dbtools/tfupdatescript.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel *bar(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    label->setMinimumHeight(20);
    return label;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

TZR_DBTools_Updater::TZR_DBTools_Updater(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DBTools_Updater"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("Aktualizator bazy danych SQL"));

    QWidget *top = addPanel(this, QStringLiteral("Panel1"), 80);
    m_title = new QLabel(top);
    m_title->setObjectName(QStringLiteral("Label1"));
    // Plain text, so a title containing "<" or "&" appears as written instead of being read as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto *note = new fw::HtmlLabel(top);
    note->setObjectName(QStringLiteral("HTMLabel1"));
    note->setHTMLText(QStringLiteral("Skrypt wykona aktualizację bazy danych SQL.Zaleca się wykonanie kopii bazy danych "
                                     "przed aktualizacją.<br><b><FONT color=\"#FF0000\">Po wykonaniu aktualizacji program "
                                     "zostanie zamkniety.</FONT></b>"));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->addWidget(m_title);
    topLayout->addWidget(note, 1);

    m_script = memo(this, QStringLiteral("Memo1"));
    m_log = memo(this, QStringLiteral("Memo2"));

    QWidget *bottom = addPanel(this, QStringLiteral("Panel2"), 41);
    fw::TXiButton *run = addButton(bottom, QStringLiteral("XiButton1"), QStringLiteral("Wykonaj"), QRect(8, 8, 120, 25));
    fw::TXiButton *close =
        addButton(bottom, QStringLiteral("XiButton2"), QStringLiteral("Anuluj / Zamknij"), QRect(136, 8, 140, 25));
    m_run = run;
    connect(run, &fw::TXiButton::clicked, this, &TZR_DBTools_Updater::WykonajClick);
    connect(close, &fw::TXiButton::clicked, this, &TZR_DBTools_Updater::closeForm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(bar(this, QStringLiteral("  Skrypt aktualizujący bazę danych SQL")));
    // The stretch factors split the height left by the panels and bars 3 to 2 between script and
    // log: 500 free pixels give roughly 300 and 200.
    layout->addWidget(m_script, 3);
    layout->addWidget(bar(this, QStringLiteral("  Log aktualizacji")));
    layout->addWidget(m_log, 2);
    layout->addWidget(bottom);

    setClientSize(640, 560);
    setFixedSize(640, 560);
    centerWhenShown();
}

void TZR_DBTools_Updater::setScript(const QStringList &lines, const QString &title)
{
    m_script->setPlainText(lines.join(u'\n'));
    m_title->setText(title);
}

void TZR_DBTools_Updater::WykonajClick()
{
    // Once per opening: a second run would apply the same changes again.
    if (!m_run->isEnabled() || !FibQ)
        return;
    // Disabled before the script starts and not enabled again, so the guard above also turns away
    // a click that arrives during the run.
    m_run->setEnabled(false);
    TFUpdateScript &script = FUpdateScript();
    // The lines are read back from the memo, split at the newline setScript joined them with, so
    // what runs is the text on display. An empty list comes back as one empty line.
    script.compile(m_script->toPlainText().split(u'\n'));
    QStringList log;
    m_succeeded = script.executeupd(*FibQ, log);
    m_log->setPlainText(log.join(u'\n'));
    // Set after a failed run too: the tag says that the script was run, succeeded() says how it
    // ended.
    Tag = TagOk;
}

void installSQLUpdaterWindow()
{
    TZR_DBTools::setSQLUpdaterWindow([](DbQuery &ibq, const QStringList &S, const QString &nazwa) {
        TZR_DBTools_Updater form;
        form.setScript(S, nazwa);
        // The query is borrowed by address for the length of the modal call; the form sits on the
        // stack and is destroyed when the callback returns.
        form.FibQ = &ibq;
        form.showModalTag();
        return form.succeeded();
    });
}
