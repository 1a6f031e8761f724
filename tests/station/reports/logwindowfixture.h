// What the events and comments window tests share: a fresh station database with a few machines
// named, the reports window's filter on May 2024, a settings ini, and the read-back of every
// format the preview exports to.
#pragma once

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/report/reportexport.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/modalrunner.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"
#include "station/reports/logreportwindow.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

// Sets up one station and drives the log report windows over it. The constructor publishes machine
// names and fills the May filter; a test then inserts rows with addEvent or addComment, builds its
// window on wf, config and the database, and calls reload so that the window reads them. Results
// are checked through column() for the grid or exportsEveryFormat() for the printout. Rows have to
// be inserted before the reload that should show them. A derived fixture may publish other names
// and another range in its own constructor, which runs after this one.
class LogWindowFixture : public ::testing::Test
{
public:
    // The shown text of a field in every row, as the grid shows it.
    static QStringList column(const LogReportWindow &w, const QString &field)
    {
        QStringList out;
        const DataSet &ds = w.dataSet();
        // Rows are taken in the data set's own order, so a comparison also pins the sorting; an
        // empty data set gives an empty list.
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.displayText(r, ds.fieldIndex(field));
        return out;
    }

protected:
    // The month comes last so that it can be left out: at(1) is midnight on 1 May 2024, at(2, 8)
    // is 08:00 on 2 May, and at(2, 0, 0, 0, 6) is midnight on 2 June.
    static TDateTime at(int d, int h = 0, int mi = 0, int s = 0, int mo = 5)
    {
        return TDateTime::encode(2024, mo, d, h, mi, s);
    }

    // The members used here are declared at the end of the class but are already built when this
    // body runs.
    LogWindowFixture()
    {
        // The index is the machine number that log rows carry in sv. The braces leave the other
        // entries at their defaults, so just machines 1 and 2 get a name, the second with letters
        // outside ASCII.
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = QStringLiteral("Prasa");
        konfig[2].nazwa = QStringLiteral("Szlifierka Łódź");
        config.publish(konfig);
        cfg.A.SetIniFile = folder.filePath(QStringLiteral("sets.ini"));
        wf.DTSet.time_active = true;
        wf.DTSet.Time_start = at(1);
        wf.DTSet.time_stop = at(31, 23, 59, 59);
        // This text is set by hand and does not follow from the two bounds above, so a test that
        // moves the range has to change all three together.
        wf.DTSet.TimeAsStr = QStringLiteral("Zakres od 2024-05-01 do 2024-05-31");
    }

    // Values bind to the question marks in order. A failed ASSERT leaves just this helper: the
    // test is marked as failed but carries on with the row missing.
    void exec(const QString &sql, const QVariantList &values)
    {
        const QString error = database.exec(sql, values);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The stamp is bound as a QDateTime, which carries whole milliseconds, so a finer part of a
    // stamp cannot be seeded this way.
    void addEvent(TDateTime czas, int sv, int mode, const QString &ev)
    {
        exec(QStringLiteral("insert into log_ev (czas, sv, mode, ev) values (?, ?, ?, ?)"),
             {czas.toQDateTime(), sv, mode, ev});
    }
    void addComment(TDateTime czas, int sv, const QString &note)
    {
        exec(QStringLiteral("insert into sv_comment (czas, sv, note) values (?, ?, ?)"), {czas.toQDateTime(), sv, note});
    }

    // Marks the slot as the reports window does after a filter change, then sends command 1.
    static qint32 reload(TZR_WF &wf, LogReportWindow &w, int slot)
    {
        // The slot must be the window's own index in wf.L, and wf the object the window was built
        // on; otherwise the mark lands on another window's entry.
        wf.L[size_t(slot)].FRefresh = true;
        return w.CommandGetSet(1, 0);
    }

    // Uses EXPECT because a function that returns a value cannot hold an ASSERT. After a failure
    // it still returns whatever the program printed, so the caller's text checks run as well.
    static QString runTool(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        // The limit is one minute. A program that cannot be started fails here too, since
        // waitForFinished then returns false.
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Prints through the preview (command 14) and exports from it to every format; each file is
    // read back by a reader of its own and must hold every text of mustHold (the PNG pages must
    // load as pictures).
    void exportsEveryFormat(LogReportWindow &w, const QString &stem, const QStringList &mustHold)
    {
        using fw::ExportFormat;
        // A format added here is exported, but it is read back only if it also gets an entry in
        // texts or a check of its own below.
        const ExportFormat formats[] = {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Xlsx,
                                        ExportFormat::Xml, ExportFormat::Rtf,  ExportFormat::Png,
                                        ExportFormat::Text, ExportFormat::Csv, ExportFormat::Odf};
        int previews = 0;
        QStringList failed;
        // The runner has to be in place before command 14 is sent, because the preview opens
        // inside that command and this callback stands in for the user. A dialog that is not the
        // preview is rejected without being counted, so previews stays at 0 and the assertion
        // below stops the test.
        fw::ScopedModalRunner runner([&](QDialog &d) {
            auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d);
            if (!preview)
                return int(QDialog::Rejected);
            ++previews;
            for (const ExportFormat f : formats) {
                const QString path = folder.filePath(stem + QLatin1Char('.') + fw::ReportPreviewWindow::extension(f));
                // The asker answers with a ready path in place of a file dialog. It holds its own
                // copy of the path, since the local one ends with this round of the loop.
                preview->setSaveFileAsker([path](ExportFormat, const QString &) { return path; });
                // Failures are collected and asserted after the command, as this lambda returns an
                // int and so cannot use ASSERT.
                if (!preview->exportAs(f))
                    failed << path;
            }
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(w.CommandGetSet(14, 0), 14);
        ASSERT_EQ(previews, 1);
        ASSERT_TRUE(failed.isEmpty()) << failed.join(QStringLiteral(", ")).toStdString();

        // Builds the same path as the export loop above; the two must change together.
        const auto file = [&](ExportFormat f) {
            return folder.filePath(stem + QLatin1Char('.') + fw::ReportPreviewWindow::extension(f));
        };
        // With -c the script itself takes the place of argv[0], so the exported file reaches it as
        // sys.argv[1].
        const auto python = [&](const char *script, ExportFormat f) {
            return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file(f)});
        };
        QTextDocument html;
        // QTextDocument drops the tags and resolves entities, so the comparison is with the text a
        // reader would see. folder.read is given the bare file name, hence the QFileInfo.
        html.setHtml(QString::fromUtf8(folder.read(QFileInfo(file(ExportFormat::Html)).fileName())));
        const std::pair<const char *, QString> texts[] = {
            {"pdf", runTool(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                             file(ExportFormat::Pdf), QStringLiteral("-")})},
            {"csv", python(R"(
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f):
        print("\t".join(row))
)",
                           ExportFormat::Csv)},
            {"xlsx", python(R"(
import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
for name in ("xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"):
    if name in z.namelist():
        print("\n".join(t for t in ET.fromstring(z.read(name)).itertext()))
)",
                            ExportFormat::Xlsx)},
            {"odf", python(R"(
import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
assert z.read("mimetype") == b"application/vnd.oasis.opendocument.text"
print("\n".join(ET.fromstring(z.read("content.xml")).itertext()))
)",
                           ExportFormat::Odf)},
            {"html", html.toPlainText()},
            {"text", QString::fromUtf8(folder.read(QFileInfo(file(ExportFormat::Text)).fileName()))},
            {"xml", QString::fromUtf8(folder.read(QFileInfo(file(ExportFormat::Xml)).fileName()))},
        };
        // EXPECT in both loops reports each missing text with the name of its reader, rather than
        // stopping at the first.
        for (const auto &[reader, text] : texts)
            for (const QString &expected : mustHold)
                EXPECT_TRUE(text.contains(expected)) << reader << ": " << expected.toStdString() << " in:\n"
                                                     << text.toStdString();
        // RTF is checked apart from the others because it writes letters outside ASCII as escapes,
        // so the texts of mustHold need not appear in it literally.
        const QByteArray rtf = folder.read(QFileInfo(file(ExportFormat::Rtf)).fileName());
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        EXPECT_TRUE(rtf.trimmed().endsWith('}'));
        // Puts a demand on callers: the printed report must contain the word PROGRAM.
        EXPECT_TRUE(rtf.contains("PROGRAM")) << "an ASCII cell reads as it is";
        // Pages are saved under numbered names, so a stem of "log" is looked up as log_1.png. A
        // null image means the file is absent or does not decode.
        EXPECT_FALSE(QImage(folder.filePath(stem + QStringLiteral("_1.png"))).isNull());
    }

    TempFolder folder;
    TestDatabase database;
    ManualClock clock{TDateTime::encode(2024, 6, 2, 10, 0, 0)};
    SupervisorConfig config;
    TZRConfig cfg;
    ScriptedDialog dialog;
    // Declared last because it is built from cfg and its callback hands out dialog by reference;
    // members are destroyed in reverse order, so both outlive it.
    TZR_WF wf{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};
