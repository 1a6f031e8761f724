// The photo viewer driven offscreen: saving the stored bytes, the printed page, the clipboard and
// closing by a click.
#include "framework/views/tzr_foto_img_viev.h"

#include "framework/report/reportexport.h"
#include "framework/report/reportpainter.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"

#include <QBuffer>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The default 300 by 200 fits the printed page unshrunk, which the print test needs when it
// expects a picture item of exactly that size.
QImage redPicture(int w = 300, int h = 200)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

// JPEG loses detail, so decoding these bytes and encoding them again need not give the same bytes
// back. That makes them a fit yardstick for saving.
QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 60);
    return bytes;
}

class PhotoViewer : public ::testing::Test
{
protected:
    // The order of these members matters: the viewer is built with a reference to the dialog and
    // must be destroyed before it, and the stored bytes are made from the picture declared just
    // above them.
    ScriptedDialog dialog;
    TZR_FOTO_IMG_Viev viewer{dialog};
    TempFolder folder;
    QImage picture = redPicture();
    QByteArray stored = jpegOf(picture);

    // The viewer gets the photo twice, as a picture and as bytes: the clipboard test compares with
    // the first, the saving tests with the second.
    void SetUp() override { viewer.setPhoto(picture, stored); }

    // Buttons are found by object name. The ASSERT leaves only this helper, so after a wrong name
    // the test itself goes on. The click is delivered synchronously, so its effects can be checked
    // on the next line.
    void click(const char *button)
    {
        auto *b = viewer.findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(PhotoViewer, SavesTheStoredBytesAsTheyAre)
{
    folder.write(u"old.jpg"_s, "an older picture");
    const struct
    {
        const char *name;
        QString chosen;
        QString written;
    } cases[] = {
        {"named", u"photo.jpg"_s, u"photo.jpg"_s},
        // The dialog adds the suffix (and asks about the name it makes); the name it gives is kept.
        {"name_as_given", u"photo2"_s, u"photo2"_s},
        {"replaces_a_file", u"old.jpg"_s, u"old.jpg"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The asker stands in for the file dialog. It refers to the current case, so each round
        // sets a new one before clicking.
        viewer.setSaveFileAsker([&](QWidget *) { return folder.filePath(c.chosen); });
        click("SaveButton");
        EXPECT_EQ(folder.read(c.written), stored) << "no re-encode";
    }
    // The three files are photo.jpg, photo2 and old.jpg. The count has to come before the
    // reference file below is made, or it would be four.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file left behind";
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);

    // A photo saved for others is no secret: a new file gets what any new file of the user gets.
    QFile reference(folder.filePath(u"reference"_s));
    ASSERT_TRUE(reference.open(QIODevice::WriteOnly));
    reference.close();
    // The comparison uses photo.jpg because this save created it; old.jpg was already there with
    // permissions of its own.
    EXPECT_EQ(QFileInfo(folder.filePath(u"photo.jpg"_s)).permissions(), QFileInfo(reference.fileName()).permissions());
}

// The real save dialog: it adds ".jpg" itself, so the question about replacing a file is asked
// about the very name that is written.
TEST_F(PhotoViewer, TheSaveDialogAddsTheSuffixAndAsksBeforeReplacingAFile)
{
    folder.write(u"old.jpg"_s, "an older picture");
    const struct
    {
        const char *name;
        QString typed;
        QMessageBox::StandardButton answer; // NoButton: no question expected
        bool saved;
        QString file;
        QByteArray content;
    } cases[] = {
        {"new_name_gets_the_suffix", u"nowe"_s, QMessageBox::NoButton, true, u"nowe.jpg"_s, stored},
        {"existing_name_kept_on_no", u"old"_s, QMessageBox::No, false, u"old.jpg"_s, "an older picture"},
        {"existing_name_replaced_on_yes", u"old"_s, QMessageBox::Yes, true, u"old.jpg"_s, stored},
    };
    // The cases share one folder and their order counts: "No" must leave the older picture in
    // old.jpg, which the "Yes" case then replaces. The other way round, the "No" case would find
    // the new bytes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int questions = 0;
        const fw::ScopedModalRunner runner([&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            // Assertions that stop a test cannot be used in a handler that returns a value, so an
            // unexpected dialog is rejected and the checks after SaveToDisk fail.
            if (!files)
                return int(QDialog::Rejected);
            EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(files->defaultSuffix(), u"jpg"_s);
            // The typed name is relative, so the folder is set first.
            files->setDirectory(folder.path());
            files->selectFile(c.typed);
            // The question comes as a message box of its own while the dialog accepts.
            QTimer::singleShot(0, files, [&] {
                // accept() does not return while the question is open, so the answer has to come
                // from a timer queued beforehand, which fires in the message box's own event loop.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    ++questions;
                    // A question nobody expected is still answered, with "No", so that the test
                    // does not hang; the count of 1 against the expected 0 then fails it.
                    const auto answer = c.answer == QMessageBox::NoButton ? QMessageBox::No : c.answer;
                    if (QAbstractButton *b = box->button(answer))
                        b->click();
                }
            });
            static_cast<QDialog *>(files)->accept(); // the file dialog's own accept, through QDialog's public one
            // After "No" the file dialog has not been accepted, so its result is still Rejected
            // and SaveToDisk is expected to give false.
            return files->result();
        });
        EXPECT_EQ(viewer.SaveToDisk(), c.saved);
        EXPECT_EQ(questions, c.answer == QMessageBox::NoButton ? 0 : 1);
        EXPECT_EQ(folder.read(c.file), c.content);
    }
    // The list comes sorted by name. A file written as plain "nowe", without the suffix, would
    // show up here too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{u"nowe.jpg"_s, u"old.jpg"_s}));
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
}

TEST_F(PhotoViewer, AFailedSaveIsReportedAndACancelledOneIsNot)
{
    // None of the parent folders exist, so the file cannot be created.
    const QString missingFolder = folder.filePath(u"no/such/folder/photo.jpg"_s);
    viewer.setSaveFileAsker([&](QWidget *) { return missingFolder; });
    EXPECT_FALSE(viewer.SaveToDisk());
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    // Only the start of the message is fixed; what follows the path is left open.
    EXPECT_TRUE(dialog.calls(u"OK_Stop"_s).first().texts.value(0).startsWith(u"Nie można zapisać pliku "_s + missingFolder));
    EXPECT_FALSE(QFile::exists(missingFolder));

    // An empty name is what a cancelled dialog gives: the save returns false, and the message
    // count stays at the 1 from the failure above.
    viewer.setSaveFileAsker([](QWidget *) { return QString(); });
    EXPECT_FALSE(viewer.SaveToDisk());
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
}

TEST_F(PhotoViewer, PrintsOnePageWithThePictureAndTheCaption)
{
    viewer.setWindowTitle(u"Zdjęcie: Łukasz Żółw"_s);
    fw::ReportDocument printed;
    int shown = 0;
    // With a page printer set, the document comes here instead of the preview. It is copied
    // because the checks run after the click.
    viewer.setPagePrinter([&](const fw::ReportDocument &pages, const fw::ReportTable &) {
        printed = pages;
        ++shown;
    });
    click("PrintButton");
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(printed.pages.size(), 1);

    // The caption is looked for in the exported PDF as text, so Polish letters lost on the way to
    // the file would be noticed.
    const QString pdf = folder.filePath(u"photo.pdf"_s);
    QString error;
    ASSERT_TRUE(fw::exportPdf(printed, pdf, &error)) << error.toStdString();
    const QStringList pages = outsidereader::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(u"Zdjęcie: Łukasz Żółw"_s)) << pages[0].toStdString();

    // The picture keeps its size (it fits the page) and its colour.
    const fw::ReportItem *image = nullptr;
    for (const fw::ReportItem &item : printed.pages[0].items)
        if (item.kind == fw::ReportItem::Kind::Picture)
            image = &item;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rect.size(), QSizeF(300, 200));
    const QImage page = fw::renderReportPage(printed, 0, 96);
    // The item's centre is used directly as a pixel position, (150, 100) from its corner, so the
    // 96 dpi above has to match the units of the page.
    const QPoint centre = image->rect.center().toPoint();
    EXPECT_EQ(QColor(page.pixel(centre)).red(), 255);
    // White paper also has a red of 255; the low green is what tells the picture from an empty
    // page.
    EXPECT_LT(QColor(page.pixel(centre)).green(), 30);
}

// "Drukuj" as the station runs it: the caption reaches the page as the report's variable "cp", and
// the report preview's own PDF export prints it as given, markup and field names included.
TEST_F(PhotoViewer, PrintsTheCaptionThroughTheReportPreview)
{
    const QString captions[] = {u"Zdjęcie: Łukasz Żółw"_s, u"Cena <b>5</b> & [Page] 'x'"_s};
    for (const QString &caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        const QString pdf = folder.filePath(u"wydruk.pdf"_s);
        // Without this, a failed second export could be checked against the first caption's file.
        QFile::remove(pdf);
        qsizetype pages = 0;
        bool exported = false;
        QString title;
        const fw::ScopedModalRunner runner([&](QDialog &d) {
            auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d);
            if (!preview)
                return int(QDialog::Rejected);
            // The results go out through captured variables and are checked after the click, when
            // the preview has been answered.
            pages = preview->pageCount();
            preview->setSaveFileAsker([&](fw::ExportFormat, const QString &) { return pdf; });
            exported = preview->exportAs(fw::ExportFormat::Pdf);
            return int(QDialog::Rejected);
        });
        viewer.setWindowTitle(caption);
        click("PrintButton");
        EXPECT_EQ(pages, 1);
        ASSERT_TRUE(exported);
        const QStringList text = outsidereader::pdfPages(pdf);
        ASSERT_EQ(text.size(), 1);
        EXPECT_TRUE(text[0].contains(caption)) << text[0].toStdString();
    }
}

TEST(PhotoViewerPage, TheCaptionIsTheVariableCpAndALargePictureIsShrunkToThePage)
{
    fw::ReportVariables vars;
    // The header variable is set only to show that its text stays off the page: the caption is the
    // one text expected.
    fw::TFR_Tool::VAdd(vars, u"v_header"_s, u"nagłówek"_s);
    fw::TFR_Tool::VAdd(vars, u"CP"_s, u"podpis"_s);
    const fw::ReportDocument doc = TZR_FOTO_IMG_Viev::printPage(redPicture(4000, 1000), vars);
    QStringList texts;
    // value(0) gives an empty page when there is none, so this loop is harmless before the page
    // count is asserted.
    for (const fw::ReportItem &item : doc.pages.value(0).items)
        if (!item.text.isEmpty())
            texts << item.text;
    EXPECT_EQ(texts, QStringList{u"podpis"_s});
    ASSERT_EQ(doc.pages.size(), 1);
    for (const fw::ReportItem &item : doc.pages[0].items) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), doc.pageSize).contains(item.rect));
        if (item.kind == fw::ReportItem::Kind::Picture) {
            // 4000 by 1000 is a ratio of 4; the tolerance leaves room for rounding when the
            // picture is shrunk.
            EXPECT_NEAR(item.rect.width() / item.rect.height(), 4.0, 0.02) << "proportions kept";
        }
    }
}

TEST_F(PhotoViewer, CopiesToTheClipboardAndClosesOnAClickOnThePicture)
{
    viewer.setBarVisible(true);
    viewer.show();
    EXPECT_TRUE(viewer.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(viewer.findChild<QWidget *>(u"Panel1"_s)->isVisible());
    click("ClipboardButton");
    // The clipboard may hand the image back in another pixel format, and images of different
    // formats do not compare equal, hence the conversion.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);

    auto *image = viewer.findChild<QWidget *>(u"Image1"_s);
    ASSERT_NE(image, nullptr);
    // The window is maximized, yet the image control keeps the picture's 300 by 200, so the click
    // below, at the control's centre, lands on the picture.
    EXPECT_EQ(image->size(), picture.size());
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(PhotoViewer, WithoutTheBarOnlyThePictureShows)
{
    viewer.setBarVisible(false);
    // A child of a window not yet shown is never visible, so without show() the check below would
    // pass whatever the bar setting.
    viewer.show();
    EXPECT_FALSE(viewer.findChild<QWidget *>(u"Panel1"_s)->isVisible());
    viewer.close();
}

} // namespace
