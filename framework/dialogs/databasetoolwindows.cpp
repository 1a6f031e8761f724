#include "framework/dialogs/databasetoolwindows.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/dbtools/databasebackup.h"
#include "framework/dbtools/databasecopy.h"
#include "framework/dbtools/dbinformation.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString databaseNameOf(const QString &connection)
{
    return QSqlDatabase::database(connection, false).databaseName();
}

// Lets the window paint while a long blocking step runs on its thread; the operator's input
// waits, so no second run starts meanwhile.
void repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

void tellStop(const DatabaseToolsSetup &setup, const QString &text)
{
    if (setup.dialog)
        setup.dialog->OK_Stop(text);
}

} // namespace

DatabaseToolsSetup DatabaseToolsSetup::fromRoot()
{
    TXZerdanPlus &root = TXZerdanPlus::instance();
    const TZRConfig &cfg = root.CFG;
    DatabaseToolsSetup s;
    s.appName = cfg.S.AppName;
    s.baseConnection = cfg.DB.BaseDataBase;
    s.useFoto = cfg.DB.Use_DataBase_Foto;
    s.fotoConnection = cfg.DB.FOTODataBase;
    s.useFiles = cfg.DB.Use_DataBase_Files;
    s.fileConnection = cfg.DB.FileDataBase;
    s.settingsIni = cfg.A.SetIniFile;
    s.dialog = &root.D();
    return s;
}

TZR_DB_DBINFO::TZR_DB_DBINFO(const DatabaseToolsSetup &setup, QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DB_DBINFO"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("Lokalizacja baz programu ") + setup.appName);
    auto *layout = new QVBoxLayout(this);
    struct Row
    {
        QString caption;
        QString connection;
        bool shown;
    };
    // U+200B stands between "ł" and "ó" in the main row's caption, as the forms have it.
    const Row rows[] = {{QStringLiteral("G\u0142\u200B\u00F3wna baza programu"), setup.baseConnection, true},
                        {QStringLiteral("Baza  grafik"), setup.fotoConnection, setup.useFoto},
                        {QStringLiteral("Baza plików"), setup.fileConnection, setup.useFiles}};
    int n = 0;
    for (const Row &row : rows) {
        ++n;
        if (!row.shown)
            continue;
        QWidget *panel = addPanel(this, QStringLiteral("Panel%1").arg(n));
        auto *grid = new QVBoxLayout(panel);
        auto *caption = new QLabel(row.caption, panel);
        caption->setTextFormat(Qt::PlainText);
        auto *line = new QHBoxLayout;
        auto *edit = new QLineEdit(databaseNameOf(row.connection), panel);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setReadOnly(true);
        auto *copy = new QToolButton(panel);
        copy->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        copy->setText(QStringLiteral("..."));
        connect(copy, &QToolButton::clicked, edit, [edit] { QGuiApplication::clipboard()->setText(edit->text()); });
        line->addWidget(edit, 1);
        line->addWidget(copy);
        auto *sizeLine = new QHBoxLayout;
        auto *sizeCaption = new QLabel(QStringLiteral("Rozmiar pliku bazy"), panel);
        auto *size = new QLabel(DbInformation::sizeText(DbInformation::databaseSize(row.connection)), panel);
        size->setObjectName(QStringLiteral("LabelSize%1").arg(n));
        size->setTextFormat(Qt::PlainText);
        sizeLine->addWidget(sizeCaption);
        sizeLine->addWidget(size, 1);
        grid->addWidget(caption);
        grid->addLayout(line);
        grid->addLayout(sizeLine);
        layout->addWidget(panel);
    }
    QWidget *bar = addPanel(this, QStringLiteral("Panel4"), 41);
    fw::TXiButton *ok = addButton(bar, QStringLiteral("OKButton"), QStringLiteral("OK"), QRect(8, 8, 90, 25));
    connect(ok, &fw::TXiButton::clicked, this, [this] { closeWithTag(1); });
    layout->addWidget(bar);
    setFixedSize(520, sizeHint().height());
    centerWhenShown();
}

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
    m_status->clear();
    DatabaseBackup::Sink sink;
    sink.status = [this](const QString &line) {
        m_status->appendPlainText(line);
        repaintNow();
    };
    sink.clearOutput = [this] { m_output->clear(); };
    sink.output = [this](const QString &line) {
        m_output->appendPlainText(line);
        repaintNow();
    };
    const DbServiceResult r = DatabaseBackup::run(databases, DbServiceLogin::fromLines(m_loginLine, m_passwordLine),
                                                  TDateTime::now(), sink);
    if (!r.ok)
        tellStop(m_setup, m_status->toPlainText().split(u'\n').last());
}

TZR_DBTools_KopiaBaz::TZR_DBTools_KopiaBaz(const DatabaseToolsSetup &setup, const TZR_DBTools &tools,
                                           QWidget *parent)
    : TagDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("ZR_DBTools_KopiaBaz"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("Kopiowani plików baz danych"));
    for (const QString &e : tools.bazy_do_kopiowania)
        m_entries.append(e);
    const QString name = databaseNameOf(setup.baseConnection);
    database_path = name.left(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);

    m_status = new QLabel(QStringLiteral("--"), this);
    m_status->setObjectName(QStringLiteral("Panel1"));
    m_status->setTextFormat(Qt::PlainText);
    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    auto *caption = new QLabel(QStringLiteral("Katalog do którego zostaną skopiowane bazy"), this);
    m_target = new QLineEdit(TIniFile(setup.settingsIni).ReadString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"),
                                                                    QString()),
                             this);
    m_target->setObjectName(QStringLiteral("MultiEdit1"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("MultiEdit1Browse"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TZR_DBTools_KopiaBaz::BrowseClick);
    auto *targetLine = new QHBoxLayout;
    targetLine->addWidget(m_target, 1);
    targetLine->addWidget(browse);

    QWidget *buttons = addPanel(this, QStringLiteral("Panel2"), 110);
    fw::TXiButton *copy = addButton(buttons, QStringLiteral("XiButton1"),
                                    QStringLiteral("Skopiuj plik(i) do wybranej lokalizacji"), QRect(8, 8, 420, 25));
    fw::TXiButton *pack =
        addButton(buttons, QStringLiteral("XiButton2"),
                  QStringLiteral("Spakuj plik(i) i zapisz archiwum w wybranej lokalizacji"), QRect(8, 40, 420, 25));
    // Packing waits for the archive component.
    pack->setEnabled(false);
    fw::TXiButton *ok = addButton(buttons, QStringLiteral("XiButton3"), QStringLiteral("OK"), QRect(8, 72, 90, 25));
    auto *withDate = new QCheckBox(QStringLiteral("Nazwę archiwum uzupełnij datą i godziną"), this);
    withDate->setObjectName(QStringLiteral("CheckBox1"));
    withDate->setChecked(true);
    connect(copy, &fw::TXiButton::clicked, this, &TZR_DBTools_KopiaBaz::KopiujClick);
    connect(ok, &fw::TXiButton::clicked, this, &TZR_DBTools_KopiaBaz::closeForm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(progress);
    layout->addWidget(caption);
    layout->addLayout(targetLine);
    layout->addWidget(withDate);
    layout->addWidget(buttons);
    setClientSize(460, 300);
    centerWhenShown();
}

void TZR_DBTools_KopiaBaz::BrowseClick()
{
    if (!m_setup.dialog)
        return;
    const QString folder = m_setup.dialog->GetFolder(m_target->text(), QString(), QString());
    if (folder.isEmpty())
        return;
    m_target->setText(folder);
    TIniFile(m_setup.settingsIni).WriteString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"), folder);
}

void TZR_DBTools_KopiaBaz::KopiujClick()
{
    DatabaseCopyRequest request{database_path, m_entries, m_target->text(), {m_setup.baseConnection}};
    if (m_setup.useFoto)
        request.attachedConnections.append(m_setup.fotoConnection);
    if (m_setup.useFiles)
        request.attachedConnections.append(m_setup.fileConnection);
    m_status->setText(QStringLiteral("Rozpoczynam kopiowanie plików"));
    repaintNow();
    const DatabaseCopyResult r = DatabaseCopy::copy(request);
    switch (r.outcome) {
    case DatabaseCopyResult::Outcome::TargetNotFound:
        m_status->setText(QStringLiteral("--"));
        tellStop(m_setup, QStringLiteral("Nie znalazłem wskazanego katalogu"));
        break;
    case DatabaseCopyResult::Outcome::Refused:
        m_status->setText(QStringLiteral("--"));
        tellStop(m_setup, r.reason);
        break;
    case DatabaseCopyResult::Outcome::Failed:
        m_status->setText(QStringLiteral("Nie skopiowano plików: %1").arg(r.failures.size()));
        tellStop(m_setup, QStringLiteral("Nie skopiowano plików:\n") + r.failures.join(u'\n'));
        break;
    case DatabaseCopyResult::Outcome::Copied:
        m_status->setText(QStringLiteral("Pliki skopiowane"));
        break;
    }
}

void installDatabaseToolWindows()
{
    using Kind = TZR_DBTools::DatabaseToolWindowKind;
    TZR_DBTools::setDatabaseToolWindow(Kind::Information, [](TZR_DBTools &) {
        TZR_DB_DBINFO form(DatabaseToolsSetup::fromRoot());
        form.showModalTag();
    });
    TZR_DBTools::setDatabaseToolWindow(Kind::Backup, [](TZR_DBTools &tools) {
        TZR_DBTools_Backup form(DatabaseToolsSetup::fromRoot(), tools);
        form.showModalTag();
    });
    TZR_DBTools::setDatabaseToolWindow(Kind::Copy, [](TZR_DBTools &tools) {
        TZR_DBTools_KopiaBaz form(DatabaseToolsSetup::fromRoot(), tools);
        form.showModalTag();
    });
}
