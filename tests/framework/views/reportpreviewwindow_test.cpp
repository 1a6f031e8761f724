#include "framework/views/preview/reportpreviewwindow.h"

#include "framework/widgets/modalrunner.h"
#include "tests/framework/report/reportfixture.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>

#include <gtest/gtest.h>

using fw::ExportFormat;
using fw::ReportPreviewWindow;

namespace {

QByteArray pdfinfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

void pressKey(QWidget &w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
}

class ReportPreview : public ::testing::Test
{
protected:
    ManualClock clock{TDateTime::encode(2026, 3, 7, 9, 5, 0)};
    fw::TFR_Tool tool{clock};
    TempFolder folder;
    fw::ReportTable table = threePageReport();
};

TEST_F(ReportPreview, OpensThroughTheModalRunnerWithTheReportsPagesAndExportsAPdf)
{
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
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
        const QString ext = ReportPreviewWindow::extension(format);
        QString proposed;
        window.setSaveFileAsker([&](ExportFormat, const QString &name) {
            proposed = name;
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
    int dialogs = 0;
    fw::ScopedModalRunner runner([&](QDialog &dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(&dialog);
        EXPECT_NE(printDialog, nullptr);
        if (!printDialog)
            return int(QDialog::Rejected);
        ++dialogs;
        printDialog->printer()->setOutputFileName(path);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    window.printAction()->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    accept = true;
    window.printAction()->trigger();
    EXPECT_EQ(dialogs, 2);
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
    ASSERT_GT(v->maximum(), 0);

    pressKey(window, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 3);
    EXPECT_GT(v->value(), 0);
    pressKey(window, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window.control().page(), 1);
    EXPECT_EQ(v->value(), 0);
    pressKey(window, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(v->value(), std::min(300, v->maximum()));
    pressKey(window, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(v->value(), std::min(300, v->maximum()) - 8);

    // A view narrower than the page: at 100 % it scrolls sideways, fitted to the width it does not.
    window.resize(500, 600);
    QScrollBar *h = scroll->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    pressKey(window, Qt::Key_End, Qt::NoModifier);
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
    window.Sets(9);
    EXPECT_FALSE(window.printAction()->isVisible());
    window.Sets(0);
    EXPECT_TRUE(window.printAction()->isVisible());
    window.close();
}

} // namespace
