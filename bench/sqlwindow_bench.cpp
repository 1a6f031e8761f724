// The SQL window over a year of a full station: "select * from raporth" (64 machines, 8,760
// hourly rows each: 560,640 rows) from the click on "Wykonaj" to the first 10,000 rows in the
// grid, and the run alone (statement, fetch, commit). Medians of five timed runs after a warm-up.
//
//   sqlwindow_bench [folder]
//
// It reads the year that reports_bench builds and keeps in folder (by default
// <temp>/tarvo-reports-bench); run that first. The figures are the thing; nothing passes or fails.
#include "forms/sql/sqlwindowrun.h"
#include "forms/sql/tzr_dll_edytorsql.h"

#include "bench/benchtiming.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString Connection = QStringLiteral("sqlwindow_bench");
const QString Statement = QStringLiteral("select * from raporth");

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-reports-bench"));
    const QFileInfoList years =
        QDir(folder).entryInfoList({QStringLiteral("year-*.fdb")}, QDir::Files, QDir::Time);
    if (years.isEmpty()) {
        std::fprintf(stderr, "no year in %s: run reports_bench first\n", qUtf8Printable(folder));
        return 1;
    }
    const QString file = years.first().absoluteFilePath();
    std::printf("Reading the year in %s\n", qUtf8Printable(file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), Connection);
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(file), qUtf8Printable(db.lastError().text()));
            return 1;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from raporth"));
        std::printf("  raporth %lld rows\n", q.next() ? q.value(0).toLongLong() : -1LL);
    }

    int shown = 0;
    bool truncated = false;
    const double run = median([&] {
        const auto t0 = SteadyClock::now();
        const qbn::SqlWindowResult r = qbn::SqlWindowRun::run(Connection, Statement, {}, {});
        const double ms = msSince(t0);
        shown = int(r.rows.size());
        truncated = r.truncated;
        if (!r.ok)
            std::fprintf(stderr, "the run failed: %s\n", qUtf8Printable(r.error));
        return ms;
    });
    std::printf("Run alone (statement, %d rows fetched%s, commit): %.0f ms\n", shown,
                truncated ? " of more" : "", run);

    qbn::TZR_DLL_EdytorSQL window(Connection);
    window.show();
    auto *editor = window.findChild<QPlainTextEdit *>(QStringLiteral("AdvMemo1"));
    auto *grid = window.findChild<QTableView *>(QStringLiteral("XDBGrid1"));
    QWidget *button = window.findChild<QWidget *>(QStringLiteral("XiButton2"));
    if (!editor || !grid || !button) {
        std::fprintf(stderr, "the window lacks its controls\n");
        return 1;
    }
    editor->setPlainText(Statement);
    int rows = 0;
    const double click = median([&] {
        const auto t0 = SteadyClock::now();
        QTest::mouseClick(button, Qt::LeftButton);
        // The grid painted with its first rows.
        grid->viewport()->repaint();
        QApplication::processEvents();
        const double ms = msSince(t0);
        rows = grid->model() ? grid->model()->rowCount() : 0;
        return ms;
    });
    std::printf("\"Wykonaj\" to the first rows painted in the grid (%d rows in the grid): %.0f ms\n", rows, click);
    return 0;
}
