/*
 * Drives the report preview window as a user would, through its actions, keys, search box and
 * modal dialogs, and judges the result from the window's state and the files written. Dialogs are
 * answered by a scoped modal runner and save paths by a function set on the window, so nothing
 * waits for input. PDF files are read back with the external pdfinfo program. The fixture's fixed
 * clock makes the proposed names predictable. The last export folder is shared by preview windows,
 * so tests that set it directly clear it again.
 */
#include "framework/views/preview/reportpreviewwindow.h"

#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"
#include "tests/framework/report/reportfixture.h"
#include "tests/support/longtexts.h"
#include "tests/support/printtofile.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QSpinBox>
#include <QTest>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using fw::ExportFormat;
using fw::ReportPreviewWindow;

namespace {

// Gives an empty result when the program cannot start, runs for over a minute, crashes or reports
// an error, so a caller looking for a page count fails on an empty text.
QByteArray pdfinfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

struct ReportSearchHitView
{
    bool visible = false;
    // Goes into the failure message, so a miss shows how far off the box was.
    QString where;
};

// Whether the current hit's box lies inside the scroll area's view.
ReportSearchHitView hitInView(ReportPreviewWindow &window, QScrollArea &scroll)
{
    const auto hit = window.search().current();
    if (!hit)
        return {};
    QWidget *pages = scroll.widget();
    const qreal k = window.shownScale();
    // Pages stand one below the other, each height rounded up, with 12 pixels between them and 12
    // before the first. For a scaled height of 1122.5 the step is 1123 + 12 = 1135, so page index
    // 2 starts at 12 + 2 * 1135 = 2282. These numbers must match the window's own layout.
    const int step = int(std::ceil(window.document().pageSize.height() * k)) + 12;
    const QRect box = QRectF(QPointF(12, 12 + hit->page * step) + hit->rect.topLeft() * k, hit->rect.size() * k).toRect();
    // The box is in the coordinates of the whole strip of pages; mapTo takes the scroll position
    // into account, so the result can be compared with the visible part.
    const QRect inView(pages->mapTo(scroll.viewport(), box.topLeft()), box.size());
    return {scroll.viewport()->rect().contains(inView),
            QStringLiteral("box %1,%2 in view %3x%4").arg(inView.x()).arg(inView.y()).arg(scroll.viewport()->width()).arg(scroll.viewport()->height())};
}

void pressKey(QWidget &w, int key, Qt::KeyboardModifiers mods)
{
    // Sent straight to the widget, so keyboard focus plays no part. No release follows the press.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
}

class ReportPreview : public ::testing::Test
{
protected:
    // Gives the _2026_03_07_09_05 that appears in the expected names. It is declared before tool,
    // which is built from it.
    ManualClock clock{TDateTime::encode(2026, 3, 7, 9, 5, 0)};
    fw::TFR_Tool tool{clock};
    TempFolder folder;
    fw::ReportTable table = threePageReport();
};

TEST_F(ReportPreview, OpensThroughTheModalRunnerWithTheReportsPagesAndExportsAPdf)
{
    // false asks for no time in the name; the dot in 3.2 becomes an underscore, giving Raport
    // 3_2.pdf.
    tool.ExportFileNameEx(QStringLiteral("Raport 3.2"), false);
    ReportPreviewWindow window(table, tool);
    QString proposed;
    window.setSaveFileAsker([&](ExportFormat format, const QString &name) {
        EXPECT_EQ(format, ExportFormat::Pdf);
        proposed = name;
        return folder.filePath(QStringLiteral("podglad.pdf"));
    });
    int runs = 0;
    bool exported = false;
    // Takes the place of the modal loop: run hands the window to this function, which works it
    // while it counts as open, and the returned value becomes run's result. A message box would
    // come through here too and raise runs to 2.
    fw::ScopedModalRunner runner([&](QDialog &dialog) {
        ++runs;
        EXPECT_EQ(&dialog, &window);
        EXPECT_EQ(window.pageCount(), 3);
        window.exportAction(ExportFormat::Pdf)->trigger();
        exported = true;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(window.run(), QDialog::Rejected);
    EXPECT_EQ(runs, 1) << "no other dialog (no error message) was shown";
    ASSERT_TRUE(exported);
    EXPECT_EQ(proposed, QStringLiteral("Raport 3_2.pdf"));
    const QString info = QString::fromUtf8(pdfinfo(folder.filePath(QStringLiteral("podglad.pdf"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

TEST_F(ReportPreview, OffersEveryFormatAndEachWritesItsFiles)
{
    tool.ExportFileNameEx(QStringLiteral("Zdarzenia"), true);
    ReportPreviewWindow window(table, tool);
    struct Case
    {
        ExportFormat format;
        const char *proposed; // empty: the tool proposes no name for it
    };
    const Case cases[] = {
        {ExportFormat::Pdf, "Zdarzenia_2026_03_07_09_05.pdf"},
        {ExportFormat::Html, "Zdarzenia_2026_03_07_09_05.html"},
        {ExportFormat::Xlsx, "Zdarzenia_2026_03_07_09_05.xlsx"},
        {ExportFormat::Xml, "Zdarzenia_2026_03_07_09_05.xml"},
        {ExportFormat::Rtf, ""},
        {ExportFormat::Png, "Zdarzenia_2026_03_07_09_05.png"},
        {ExportFormat::Text, "Zdarzenia_2026_03_07_09_05.txt"},
        {ExportFormat::Csv, ""},
        {ExportFormat::Odf, "Zdarzenia_2026_03_07_09_05.odt"},
    };
    for (const Case &c : cases) {
        const QString ext = ReportPreviewWindow::extension(c.format);
        const QString path = folder.filePath(QStringLiteral("wynik.") + ext);
        // Tells an asker that was never called from one called with an empty name, which Rtf and
        // Csv expect.
        QString proposed = QStringLiteral("-");
        window.setSaveFileAsker([&](ExportFormat, const QString &name) {
            proposed = name;
            return path;
        });
        QAction *action = window.exportAction(c.format);
        ASSERT_NE(action, nullptr) << ext.toStdString();
        action->trigger();
        EXPECT_EQ(proposed.toStdString(), c.proposed) << ext.toStdString();
        if (c.format == ExportFormat::Png) {
            // PNG is written as one file per page, so path itself is not checked; three pages must
            // not leave a fourth file.
            for (const QString &page : fw::pngPageFiles(path, 3))
                EXPECT_GT(QFileInfo(page).size(), 0) << page.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("wynik_4.png"))));
        } else {
            EXPECT_GT(QFileInfo(path).size(), 0) << ext.toStdString();
        }
    }
}

TEST_F(ReportPreview, AReportWhoseWindowNamedNoFileProposesItsTitleAndTheTime)
{
    table.header = QStringLiteral("Raport zdarzeń 1.2");
    ReportPreviewWindow window(table, tool);
    // Csv gets a name here although the tool proposes none for it in the test above: with no name
    // set on the tool, the window builds one from the title and the clock. The dot of 1.2 becomes
    // an underscore, as in names set on the tool.
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
        const QString ext = ReportPreviewWindow::extension(format);
        QString proposed;
        window.setSaveFileAsker([&](ExportFormat, const QString &name) {
            proposed = name;
            // An empty path means cancelled, so the name can be read without writing a file.
            return QString();
        });
        window.exportAction(format)->trigger();
        EXPECT_EQ(proposed, QStringLiteral("Raport zdarzeń 1_2_2026_03_07_09_05.") + ext);
    }
    EXPECT_TRUE(tool.fileName(ExportFormat::Pdf).isEmpty()) << "the owner's tool is left as it was";
}

TEST_F(ReportPreview, CancelledSaveWritesNothingAndAFailedExportSaysSoWithThePath)
{
    ReportPreviewWindow window(table, tool);
    window.setSaveFileAsker([](ExportFormat, const QString &) { return QString(); });
    EXPECT_FALSE(window.exportAs(ExportFormat::Csv));

    // The folder brak is not created, so the file cannot be opened for writing.
    const QString bad = folder.filePath(QStringLiteral("brak/raport.csv"));
    window.setSaveFileAsker([&](ExportFormat, const QString &) { return bad; });
    QStringList shown;
    fw::ScopedModalRunner runner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            shown << box->text();
        return int(QDialog::Accepted);
    });
    window.exportAction(ExportFormat::Csv)->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(bad)) << shown.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST_F(ReportPreview, PrintsEveryPageThroughThePrintDialogAndNothingWhenItIsCancelled)
{
    ReportPreviewWindow window(table, tool);
    const QString path = folder.filePath(QStringLiteral("wydruk.pdf"));
    bool accept = false;
    QStringList shown;
    // accept is read through the lambda, so changing the variable between the two triggers is
    // enough to turn cancel into print.
    fw::ScopedModalRunner runner(printingTo(path, &shown, [&] { return accept; }));
    window.printAction()->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    accept = true;
    window.printAction()->trigger();
    // Both triggers opened the print dialog, the cancelled one included, and no message box came
    // in between.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("fw::PrintDialog"), QStringLiteral("fw::PrintDialog")}));
    const QString info = QString::fromUtf8(pdfinfo(path));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
}

TEST_F(ReportPreview, KeysMoveTheViewZoomFitsTheWidthAndSetsHidesPrint)
{
    ReportPreviewWindow window(table, tool);
    window.show();
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *v = scroll->verticalScrollBar();
    // Without something to scroll, the moves below would prove nothing.
    ASSERT_GT(v->maximum(), 0);

    pressKey(window, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 3);
    EXPECT_GT(v->value(), 0);
    pressKey(window, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 1);
    EXPECT_EQ(v->value(), 0);
    pressKey(window, Qt::Key_PageDown, Qt::NoModifier);
    // Page Down moves 300 pixels and an arrow 8. The bar cannot pass its maximum, hence the min.
    EXPECT_EQ(v->value(), std::min(300, v->maximum()));
    pressKey(window, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(v->value(), std::min(300, v->maximum()) - 8);

    // A view narrower than the page: at 100 % it scrolls sideways, fitted to the width it does not.
    window.resize(500, 600);
    QScrollBar *h = scroll->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    pressKey(window, Qt::Key_End, Qt::NoModifier);
    // End without Ctrl moves sideways by one view width, or to the limit if that is nearer.
    EXPECT_EQ(h->value(), std::min(scroll->viewport()->width(), h->maximum()));
    pressKey(window, Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(h->value(), 0);
    window.Zoom(true);
    EXPECT_EQ(h->maximum(), 0);
    window.Zoom(false);
    EXPECT_GT(h->maximum(), 0);

    EXPECT_TRUE(window.printAction()->isVisible());
    window.Sets(1);
    EXPECT_FALSE(window.printAction()->isVisible());
    // 9 does not bring the button back once 1 has hidden it; 0 does.
    window.Sets(9);
    EXPECT_FALSE(window.printAction()->isVisible());
    window.Sets(0);
    EXPECT_TRUE(window.printAction()->isVisible());
    window.close();
}

// EXPECT does not stop a test, so a missing action is recorded here and null is returned. Callers
// that use the result at once depend on the window naming its actions exactly as spelled.
QAction *actionNamed(QWidget &window, const char *name)
{
    auto *a = window.findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

TEST_F(ReportPreview, SetsOneHidesOnlyPrintAndZeroShowsEveryButton)
{
    ReportPreviewWindow window(table, tool);
    const char *others[] = {"QuickExportButton", "ZoomButton", "FindButton", "FindPreviousButton", "PageSetupButton",
                            "FirstPageButton", "LastPageButton"};
    // Hidden first and shown after: beginning with 0 would not show that it undoes 1.
    for (quint8 styl : {quint8(1), quint8(0)}) {
        window.Sets(styl);
        EXPECT_EQ(window.printAction()->isVisible(), styl == 0);
        for (const char *name : others) {
            QAction *a = actionNamed(window, name);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->isVisible()) << name << " with Sets(" << int(styl) << ")";
        }
    }
}

TEST_F(ReportPreview, FindShowsThePageOfEachHitAndStepsRoundAndBack)
{
    // The two rows differ in case and lie on the first and third page, so the search has to ignore
    // case and the view has to move to reach the second hit.
    table.rows[10][2] = QStringLiteral("Awaria czujnika A");
    table.rows[125][2] = QStringLiteral("awaria czujnika B");
    ReportPreviewWindow window(table, tool);
    window.show();
    auto *scroll = window.findChild<QScrollArea *>();
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("FindEdit"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("StatusLabel"));
    auto *pageNumber = window.findChild<QSpinBox *>(QStringLiteral("PageNumber"));
    ASSERT_TRUE(scroll && edit && status && pageNumber);
    QAction *next = actionNamed(window, "FindButton");
    QAction *previous = actionNamed(window, "FindPreviousButton");

    // Typed and confirmed with Enter, from the first page.
    QTest::keyClicks(edit, QStringLiteral("AWARIA"));
    QTest::keyClick(edit, Qt::Key_Return);
    // current() gives nothing when there is no hit, and it is dereferenced below.
    ASSERT_TRUE(window.search().current());
    EXPECT_EQ(window.search().count(), 2);
    EXPECT_EQ(window.search().current()->page, 0);
    EXPECT_EQ(status->text(), QStringLiteral("1 z 2"));

    next->trigger();
    // Hits count pages from 0, the window and the page box from 1, so page index 2 is shown as 3.
    EXPECT_EQ(window.search().current()->page, 2);
    EXPECT_EQ(window.currentPage(), 3);
    EXPECT_EQ(pageNumber->value(), 3);
    EXPECT_EQ(status->text(), QStringLiteral("2 z 2"));
    // The hit is inside the view.
    const ReportSearchHitView hit = hitInView(window, *scroll);
    EXPECT_TRUE(hit.visible) << hit.where.toStdString();

    next->trigger();
    EXPECT_EQ(window.search().current()->page, 0) << "round to the first";
    previous->trigger();
    EXPECT_EQ(window.search().current()->page, 2) << "and back";

    // A word found in no row clears the current hit, and the status line names the word searched.
    edit->setText(QStringLiteral("wiertarka"));
    next->trigger();
    EXPECT_FALSE(window.search().current());
    EXPECT_EQ(status->text(), QStringLiteral("Nie znaleziono: wiertarka"));
    window.close();
}

TEST_F(ReportPreview, PageSetupLaysTheReportOutAgainOnTheChosenPaper)
{
    ReportPreviewWindow window(table, tool);
    int dialogs = 0;
    bool accept = false;
    fw::ScopedModalRunner runner([&](QDialog &dialog) {
        auto *setup = qobject_cast<QPageSetupDialog *>(&dialog);
        EXPECT_NE(setup, nullptr);
        if (!setup)
            return int(QDialog::Rejected);
        ++dialogs;
        // The dialog opens on the paper shown now.
        EXPECT_EQ(setup->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        // Landscape is set in both runs, so the cancelled one proves that the choice is taken over
        // only on Accepted.
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    QAction *pageSetup = actionNamed(window, "PageSetupButton");
    pageSetup->trigger();
    EXPECT_EQ(window.pageCount(), 3) << "cancelled: nothing changes";
    accept = true;
    pageSetup->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(window.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(window.document().pageSize.width(), window.document().pageSize.height());
    EXPECT_GT(window.pageCount(), 3) << "a lower page holds fewer rows";
    // The report spreads over the wider page: its footer line runs from margin to margin, but for
    // the template's small gaps at its ends, as on portrait paper.
    const fw::ReportDocument &doc = window.document();
    // Landscape A4 is 297 mm wide against 210 in portrait, so a line laid out for portrait would
    // fall far short of this width.
    const qreal between = doc.pageSize.width() - doc.margins.left() - doc.margins.right();
    for (const fw::ReportItem &i : doc.pages.first().items) {
        if (i.kind == fw::ReportItem::Kind::Line) {
            EXPECT_GT(i.rect.width(), between - 30) << "of " << between;
        }
    }

    // What is exported and printed is what is shown.
    const QString path = folder.filePath(QStringLiteral("poziomo.pdf"));
    window.setSaveFileAsker([&](ExportFormat, const QString &) { return path; });
    ASSERT_TRUE(window.exportAs(ExportFormat::Pdf));
    const QString info = QString::fromUtf8(pdfinfo(path));
    // A4 on its side is about 841.9 by 595.3 points, and the pattern takes the size both rounded
    // and with decimals.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(window.pageCount()))))
        << info.toStdString();
}

TEST_F(ReportPreview, PagesLaidOutByTheCallerAreFittedToOtherPaper)
{
    // Given as finished pages, the document is not laid out again on new paper: it keeps its three
    // pages and gets a scale, here below 1 because A5 is smaller than A4.
    fw::ReportDocument pages = fw::layoutColumnReport(table);
    ReportPreviewWindow window(pages, table, tool);
    window.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    EXPECT_EQ(window.pageCount(), 3) << "the caller's pages stay as they are";
    EXPECT_LT(window.document().transform.m11(), 1.0) << "shrunk onto the smaller paper";
    EXPECT_NEAR(window.document().pageSize.width(), 148 * fw::ReportGeometry::UnitsPerMm, 0.01);
}

TEST_F(ReportPreview, QuickExportWritesAPdfToTheLastExportFolderWithoutADialogAndNeverOverwrites)
{
    tool.ExportFileNameEx(QStringLiteral("Zdarzenia"), true);
    ReportPreviewWindow window(table, tool);
    // An export through the save dialog chooses the folder.
    QDir(folder.path()).mkdir(QStringLiteral("eksport"));
    const QString chosen = folder.filePath(QStringLiteral("eksport"));
    window.setSaveFileAsker([&](ExportFormat, const QString &) { return chosen + QStringLiteral("/dane.csv"); });
    // The folder of the CSV file becomes the last export folder, which is static and so seen by
    // second below.
    ASSERT_TRUE(window.exportAs(ExportFormat::Csv));
    EXPECT_EQ(ReportPreviewWindow::lastExportFolder(), chosen);

    int dialogs = 0;
    fw::ScopedModalRunner runner([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    // Another preview of the same run uses the same folder.
    ReportPreviewWindow second(table, tool);
    actionNamed(second, "QuickExportButton")->trigger();
    const QString first = chosen + QStringLiteral("/Zdarzenia_2026_03_07_09_05.pdf");
    const QString info = QString::fromUtf8(pdfinfo(first));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    auto *status = second.findChild<QLabel *>(QStringLiteral("StatusLabel"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QStringLiteral("Zdarzenia_2026_03_07_09_05.pdf"))) << status->text().toStdString();

    // Kept to compare the content, since a file rewritten under the same name would still exist.
    const QByteArray before = [&] {
        QFile f(first);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The first name exists now, so _2 is put before the extension.
    EXPECT_EQ(second.quickExport(), chosen + QStringLiteral("/Zdarzenia_2026_03_07_09_05_2.pdf"));
    QFile again(first);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before) << "the first file is left as it was";
    EXPECT_EQ(dialogs, 0);

    // With no folder used yet (or one gone), the user's home.
    const QByteArray home = qgetenv("HOME");
    // Qt takes the home folder from HOME on Unix, so pointing it at the temporary folder keeps
    // test files out of the real home. It is set back before the checks so that later tests see
    // the real value.
    qputenv("HOME", folder.path().toUtf8());
    ReportPreviewWindow::setLastExportFolder(QString());
    const QString inHome = second.quickExport();
    // Names a folder that was never made. The export falls back to home again, where the file just
    // written forces the _2.
    ReportPreviewWindow::setLastExportFolder(folder.filePath(QStringLiteral("usuniety")));
    const QString stillHome = second.quickExport();
    qputenv("HOME", home);
    EXPECT_EQ(inHome, folder.filePath(QStringLiteral("Zdarzenia_2026_03_07_09_05.pdf")));
    EXPECT_EQ(stillHome, folder.filePath(QStringLiteral("Zdarzenia_2026_03_07_09_05_2.pdf")));
    ReportPreviewWindow::setLastExportFolder(QString());
}

// A station report's window gives the tool no file name; its title is what it sets ("Zdarzenia"
// for the events). One click writes the file the save dialog would have proposed.
TEST_F(ReportPreview, QuickExportOfAReportWhoseWindowNamedNoFileTakesTheSaveDialogsName)
{
    table.header = QStringLiteral("Zdarzenia");
    ReportPreviewWindow window(table, tool);
    QString proposed;
    window.setSaveFileAsker([&](ExportFormat, const QString &name) {
        proposed = name;
        return QString();
    });
    window.exportAction(ExportFormat::Pdf)->trigger();
    EXPECT_EQ(proposed, QStringLiteral("Zdarzenia_2026_03_07_09_05.pdf"));

    // The name was caught above from a cancelled save, so no file stands in the way and the first
    // quick export must use exactly that name.
    ReportPreviewWindow::setLastExportFolder(folder.path());
    const QString first = window.quickExport();
    const QString second = window.quickExport();
    ReportPreviewWindow::setLastExportFolder(QString());
    EXPECT_EQ(first, folder.filePath(proposed));
    EXPECT_EQ(second, folder.filePath(QStringLiteral("Zdarzenia_2026_03_07_09_05_2.pdf")));
    EXPECT_TRUE(QString::fromUtf8(pdfinfo(first)).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Raport.pdf"))));
    EXPECT_TRUE(tool.fileName(ExportFormat::Pdf).isEmpty()) << "the owner's tool is left as it was";
}

// A month's title with a machine's name of a hundred Polish capitals (two bytes each) passes a
// file name's 255 bytes with the minute and ".pdf": the name made of it is cut, the minute kept.
TEST_F(ReportPreview, QuickExportOfALongPolishTitleWritesAFileNamedWithinTheLimit)
{
    // Ten blocks of ten characters, the last blank replaced by a letter so that the name does not
    // end in a space. In UTF-8 that is 181 bytes; with 36 before, 20 after, 17 for the minute and
    // 4 for .pdf it makes 258, and still 256 with the two double blanks made single.
    const QString name = QStringLiteral("ŻÓŁĆ ŚĄĘŃ ").repeated(10).chopped(1) + QStringLiteral("Ź");
    table.header = QStringLiteral("Zestawienie miesięczne dla maszyny ") + name + QStringLiteral("  Październik  2026");
    ReportPreviewWindow window(table, tool);
    QString proposed;
    window.setSaveFileAsker([&](ExportFormat, const QString &n) {
        proposed = n;
        return QString();
    });
    window.exportAction(ExportFormat::Pdf)->trigger();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Zestawienie miesięczne dla maszyny ŻÓŁĆ ŚĄĘŃ ŻÓŁĆ")))
        << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("_2026_03_07_09_05.pdf"))) << proposed.toStdString();
    // The title's double blanks around the month must not reach the file name.
    EXPECT_FALSE(proposed.contains(QStringLiteral("  "))) << proposed.toStdString();

    QStringList shown;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        if (auto *box = qobject_cast<QMessageBox *>(&d))
            shown << box->text();
        return int(QDialog::Rejected);
    });
    ReportPreviewWindow::setLastExportFolder(folder.path());
    const QString first = window.quickExport();
    const QString second = window.quickExport();
    ReportPreviewWindow::setLastExportFolder(QString());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first, folder.filePath(proposed));
    // chopped(4) takes off .pdf. The cut has to leave room for _2, or the second name would pass
    // the limit or no longer begin with the whole first one.
    EXPECT_EQ(second, folder.filePath(proposed.chopped(4) + QStringLiteral("_2.pdf")));
    for (const QString &path : {first, second}) {
        // The limit counts bytes as the file system stores them, not characters, so the name is
        // encoded first.
        EXPECT_LE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255) << path.toStdString();
        EXPECT_TRUE(QString::fromUtf8(pdfinfo(path)).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
            << path.toStdString();
    }
}

// What the status line says about a user's path or a searched text never widens the window: it
// is cut to the window's width, whole in its tooltip.
TEST_F(ReportPreview, TheStatusLineKeepsTheWindowsWidth)
{
    const QString longFolder = longPathUnder(folder.path());
    ASSERT_TRUE(QDir().mkpath(longFolder));
    // act makes the window say something long and returns the full text expected, which the loop
    // compares with both the label and its tooltip.
    const struct Case
    {
        const char *name;
        std::function<QString(ReportPreviewWindow &)> act; // the status line's whole text
    } cases[] = {
        {"quick export into a long path", [&](ReportPreviewWindow &w) {
             ReportPreviewWindow::setLastExportFolder(longFolder);
             const QString path = w.quickExport();
             ReportPreviewWindow::setLastExportFolder(QString());
             EXPECT_TRUE(path.startsWith(longFolder)) << path.toStdString();
             return QStringLiteral("Zapisano: ") + QDir::toNativeSeparators(path);
         }},
        {"a long text not found", [](ReportPreviewWindow &w) {
             const QString name = QStringLiteral("Szlifierka do wałków rozrządu, linia montażowa nr 2 (hala północna), "
                                                 "stanowisko kontroli jakości 107");
             const QString text = name + QLatin1Char(' ') + name;
             auto *edit = w.findChild<QLineEdit *>(QStringLiteral("FindEdit"));
             edit->setText(text);
             QTest::keyClick(edit, Qt::Key_Return);
             return QStringLiteral("Nie znaleziono: ") + text;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportPreviewWindow window(table, tool);
        window.resize(792, 560);
        window.show();
        // Lets the posted layout requests take effect; otherwise the widths before and after the
        // message might be read from an old layout.
        QApplication::sendPostedEvents();
        const int least = window.minimumSizeHint().width();
        // The window is wider than it needs to be, so its width alone could hide a message that
        // pushes the least width up. That is why both are compared below.
        ASSERT_LT(least, 792);
        const QString said = c.act(window);
        QApplication::sendPostedEvents();
        auto *status = window.findChild<QLabel *>(QStringLiteral("StatusLabel"));
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        // text() gives the whole message even where the label draws it cut.
        EXPECT_EQ(status->text(), said);
        EXPECT_EQ(status->toolTip(), said) << "cut, so whole in the tooltip";
        EXPECT_EQ(window.minimumSizeHint().width(), least);
        EXPECT_EQ(window.width(), 792);
    }
}

TEST_F(ReportPreview, ToolsFitTheWholePageAndThePageNumberGoesToAPage)
{
    ReportPreviewWindow window(table, tool);
    window.resize(900, 700);
    window.show();
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    actionNamed(window, "WholePageAction")->trigger();
    const QSizeF shown = window.document().pageSize * window.shownScale();
    EXPECT_LE(shown.height(), scroll->viewport()->height());
    EXPECT_LE(shown.width(), scroll->viewport()->width());
    // Rules out a page that fits because it is much too small: its height may miss the view's by
    // less than 40 pixels.
    EXPECT_GT(shown.height(), scroll->viewport()->height() - 40) << "as large as fits";

    actionNamed(window, "ZoomInAction")->trigger();
    // shown.height() over the page height is the scale before the step, and zooming in multiplies
    // it by 1.25.
    EXPECT_NEAR(window.shownScale(), shown.height() / window.document().pageSize.height() * 1.25, 1e-9);
    actionNamed(window, "ActualSizeAction")->trigger();
    EXPECT_DOUBLE_EQ(window.shownScale(), 1.0);

    auto *pageNumber = window.findChild<QSpinBox *>(QStringLiteral("PageNumber"));
    ASSERT_NE(pageNumber, nullptr);
    EXPECT_EQ(pageNumber->maximum(), 3);
    pageNumber->setValue(2);
    EXPECT_EQ(window.currentPage(), 2);
    // At scale 1, page 2 begins one rounded page height and one gap further down than page 1, so
    // the bar stops with a 12-pixel gap still above the page.
    EXPECT_EQ(scroll->verticalScrollBar()->value(),
              int(std::ceil(window.document().pageSize.height())) + 12);
    window.close();
}

} // namespace

