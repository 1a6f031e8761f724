// The forms library's own copy of the report tool and its preview: it lays pages out, writes
// files a real reader opens, and its preview runs through the library's own modal runner.
#include "framework/report/reportexport.h"
#include "framework/report/reportlayout.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two pages: a title with Polish letters and an apostrophe, a footer holding "[Page]", a zero
// that prints empty and a right-aligned number column.
qbn::ReportTable twoPageReport()
{
    qbn::ReportTable t;
    t.header = u"Formularze: Zażółć gęślą jaźń O'Brien"_s;
    t.header2 = u"Zakres 2026-03-01 - 2026-03-31"_s;
    // The bracketed word is plain text here: the first test expects it in the PDF unchanged, while
    // the page counter "1 z 2" is looked for separately.
    t.stopka = u"Stopka [Page] biblioteki"_s;
    t.columns = {
        {u"lp"_s, u"Lp."_s, 40, 1},
        {u"nazwa"_s, u"Nazwa pozycji"_s, 300, 0},
        {u"ilosc"_s, u"Ilość"_s, 80, 1},
    };
    // Eighty rows are what spread the report over exactly two pages, which the tests below count
    // on, so changing the number can break them. The amount is eleven times the row number, 88 in
    // row 8, except for the zero in row 7.
    for (int i = 1; i <= 80; ++i)
        t.rows.append({QString::number(i), u"Pozycja %1"_s.arg(i), i == 7 ? u"0"_s : QString::number(i * 11)});
    return t;
}

using outsidereader::pdfPages;
using outsidereader::pdfText;

// sendEvent delivers at once and leaves ownership with the caller, so the event can live on the
// stack and the window has handled the key by the time this returns. A posted event would need the
// heap and a running event loop.
void pressKey(QWidget &w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
}

class QbnReport : public ::testing::Test
{
protected:
    // The clock stands still at 9:05 on 7 March 2026, which makes the time stamp in the proposed
    // export name predictable. It must stay declared before the tool, because members are built in
    // declaration order and the tool is constructed from it.
    ManualClock clock{TDateTime::encode(2026, 3, 7, 9, 5, 0)};
    qbn::TFR_Tool tool{clock};
    TempFolder folder;
    qbn::ReportTable table = twoPageReport();
};

TEST_F(QbnReport, LaysOutPagesAndWritesAPdfThatPdftotextReads)
{
    const qbn::ReportDocument doc = qbn::layoutColumnReport(table);
    ASSERT_EQ(doc.pages.size(), 2);

    const QString path = folder.filePath(u"formularze.pdf"_s);
    QString error;
    ASSERT_TRUE(tool.SaveAsPDF(table, path, &error)) << error.toStdString();
    EXPECT_EQ(tool.fileName(qbn::ExportFormat::Pdf), path);

    const QStringList pages = pdfPages(path);
    // This has to be an ASSERT: with fewer pages, the at(1) below would index past the end of the
    // list.
    ASSERT_EQ(pages.size(), 2) << pdfText(path).toStdString();
    const QString &first = pages.at(0);
    EXPECT_TRUE(first.contains(table.header)) << first.toStdString();
    EXPECT_TRUE(first.contains(table.header2)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"Nazwa pozycji"_s));
    EXPECT_TRUE(first.contains(u"Ilość"_s));
    EXPECT_TRUE(first.contains(u"Stopka [Page] biblioteki"_s)) << "the footer is printed as it is";
    EXPECT_TRUE(first.contains(u"1 z 2"_s)) << first.toStdString();
    const QString &second = pages.at(1);
    EXPECT_TRUE(second.contains(u"2 z 2"_s)) << second.toStdString();
    EXPECT_TRUE(second.contains(u"Nazwa pozycji"_s)) << "column titles repeat on every page";
    EXPECT_TRUE(second.contains(u"Pozycja 80"_s));
    EXPECT_FALSE(second.contains(table.header)) << "the title band is on the first page only";

    // Row 7's zero prints empty; its neighbour keeps its amount.
    QStringList lines;
    // The text reader may pad columns with runs of spaces, so each line is reduced to single
    // spaces before whole lines are compared. Matching whole lines is what proves the empty cell:
    // "7 Pozycja 7 0" would not equal "7 Pozycja 7".
    for (const QString &line : first.split(QLatin1Char('\n')))
        lines << line.simplified();
    EXPECT_TRUE(lines.contains(u"7 Pozycja 7"_s)) << first.toStdString();
    EXPECT_TRUE(lines.contains(u"8 Pozycja 8 88"_s)) << first.toStdString();
}

TEST_F(QbnReport, PreviewRunsThroughTheLibrarysRunnerAndExportsWithTheProposedName)
{
    // The proposed name checked below comes from this base: the dot and the hyphen turn into
    // underscores, the space stays, and the clock's time follows, giving "Lista
    // 2_1_a_2026_03_07_09_05.pdf".
    tool.ExportFileNameEx(u"Lista 2.1-a"_s, true);
    qbn::ReportPreviewWindow window(table, tool);
    const QString path = folder.filePath(u"podglad.pdf"_s);
    QString proposed;
    // Stands in for the save dialog: it records the name the preview proposes, then answers with a
    // path in the temporary folder, so the file's real name differs from the proposed one.
    window.setSaveFileAsker([&](qbn::ExportFormat format, const QString &name) {
        EXPECT_EQ(format, qbn::ExportFormat::Pdf);
        proposed = name;
        return path;
    });
    int runs = 0;
    // While this object lives, the preview's modal run lands in the callback instead of blocking.
    // The export is triggered inside it, so an error message would come back through the same
    // callback, raise the count to 2 and fail the address check.
    qbn::ScopedModalRunner runner([&](QDialog &dialog) {
        ++runs;
        EXPECT_EQ(&dialog, &window);
        EXPECT_EQ(window.pageCount(), 2);
        window.exportAction(qbn::ExportFormat::Pdf)->trigger();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(window.run(), QDialog::Accepted);
    EXPECT_EQ(runs, 1) << "no error message was shown";
    EXPECT_EQ(proposed, u"Lista 2_1_a_2026_03_07_09_05.pdf"_s);
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(table.header));
    EXPECT_TRUE(pages.at(1).contains(u"2 z 2"_s));
}

TEST_F(QbnReport, PreviewShowsAFailedExportThroughTheLibrarysRunnerAndLeavesNoFile)
{
    qbn::ReportPreviewWindow window(table, tool);
    // The folder "brak" is never created, so the file cannot be opened for writing and the export
    // has to fail.
    const QString bad = folder.filePath(u"brak/raport.csv"_s);
    window.setSaveFileAsker([&](qbn::ExportFormat, const QString &) { return bad; });
    QStringList shown;
    // The message text is copied while the box still exists, and returning a result at once keeps
    // the test from waiting for a click.
    qbn::ScopedModalRunner runner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            shown << box->text();
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(window.exportAs(qbn::ExportFormat::Csv));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(bad)) << shown.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST_F(QbnReport, PreviewKeysAndToolbarSets)
{
    qbn::ReportPreviewWindow window(table, tool);
    window.show();
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *v = scroll->verticalScrollBar();
    // Without a scroll range every position below would be 0 and the key checks would prove
    // nothing.
    ASSERT_GT(v->maximum(), 0);

    pressKey(window, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 2);
    EXPECT_GT(v->value(), 0);
    pressKey(window, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 1);
    EXPECT_EQ(v->value(), 0);
    pressKey(window, Qt::Key_PageDown, Qt::NoModifier);
    // Page Down moves 300 from the top, or to the end of the range if that is nearer, hence the
    // min.
    EXPECT_EQ(v->value(), std::min(300, v->maximum()));
    pressKey(window, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(v->value(), std::min(300, v->maximum())) << "Ctrl+Page Down does nothing";
    pressKey(window, Qt::Key_Down, Qt::NoModifier);
    // One Down step adds 8 to the 300 already scrolled, so 308 unless the range ends sooner.
    EXPECT_EQ(v->value(), std::min(308, v->maximum()));

    EXPECT_TRUE(window.printAction()->isVisible());
    window.Sets(1);
    EXPECT_FALSE(window.printAction()->isVisible());
    window.Sets(0);
    EXPECT_TRUE(window.printAction()->isVisible());
    window.close();
}

} // namespace
