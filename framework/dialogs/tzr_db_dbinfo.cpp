/*
 * Lists the program's databases with their names and file sizes. All the work is done in the
 * constructor, which turns the setup into a table of rows and builds one panel for each database
 * in use. Nothing is refreshed later, so the sizes are those found when the window was created.
 */
#include "framework/dialogs/tzr_db_dbinfo.h"

#include "framework/dbtools/dbinformation.h"
#include "framework/widgets/txibutton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DatabaseToolWindowsDetail;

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
        // Counted before the skip, so a number stays tied to its database: without the graphics
        // database the rows shown are Edit1 and Edit3, never Edit2.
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
        // The edit is the connection's context object, so the copied pointer is not used after the
        // edit is destroyed.
        connect(copy, &QToolButton::clicked, edit, [edit] { QGuiApplication::clipboard()->setText(edit->text()); });
        line->addWidget(edit, 1);
        line->addWidget(copy);
        auto *sizeLine = new QHBoxLayout;
        auto *sizeCaption = new QLabel(QStringLiteral("Rozmiar pliku bazy"), panel);
        // The size is looked up here, while the window is being built, and only for rows that are
        // shown.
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
    // Closes with Tag 1 rather than TagOk.
    connect(ok, &fw::TXiButton::clicked, this, [this] { closeWithTag(1); });
    layout->addWidget(bar);
    // The height comes from the finished layout, so this must follow the last addWidget; fewer
    // rows give a lower window.
    setFixedSize(520, sizeHint().height());
    centerWhenShown();
}
