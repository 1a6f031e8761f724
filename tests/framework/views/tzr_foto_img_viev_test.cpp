// The photo viewer driven offscreen: saving the stored bytes, the printed page, the clipboard and
// closing by a click.
#include "framework/views/tzr_foto_img_viev.h"

#include "framework/report/reportexport.h"
#include "framework/report/reportpainter.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QImage redPicture(int w = 300, int h = 200)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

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
    ScriptedDialog dialog;
    TZR_FOTO_IMG_Viev viewer{dialog};
    TempFolder folder;
    QImage picture = redPicture();
    QByteArray stored = jpegOf(picture);

    void SetUp() override { viewer.setPhoto(picture, stored); }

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
        {"default_extension", u"photo2"_s, u"photo2.jpg"_s},
        {"replaces_a_file", u"old.jpg"_s, u"old.jpg"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        viewer.setSaveFileAsker([&](QWidget *) { return folder.filePath(c.chosen); });
        click("SaveButton");
        EXPECT_EQ(folder.read(c.written), stored) << "no re-encode";
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file left behind";
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
}

TEST_F(PhotoViewer, AFailedSaveIsReportedAndACancelledOneIsNot)
{
    const QString missingFolder = folder.filePath(u"no/such/folder/photo.jpg"_s);
    viewer.setSaveFileAsker([&](QWidget *) { return missingFolder; });
    EXPECT_FALSE(viewer.SaveToDisk());
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_TRUE(dialog.calls(u"OK_Stop"_s).first().texts.value(0).startsWith(u"Nie można zapisać pliku "_s + missingFolder));
    EXPECT_FALSE(QFile::exists(missingFolder));

    viewer.setSaveFileAsker([](QWidget *) { return QString(); });
    EXPECT_FALSE(viewer.SaveToDisk());
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
}

TEST_F(PhotoViewer, PrintsOnePageWithThePictureAndTheCaption)
{
    viewer.setWindowTitle(u"Zdjęcie: Łukasz Żółw"_s);
    fw::ReportDocument printed;
    int shown = 0;
    viewer.setPagePrinter([&](const fw::ReportDocument &pages, const fw::ReportTable &) {
        printed = pages;
        ++shown;
    });
    click("PrintButton");
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(printed.pages.size(), 1);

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
    const QPoint centre = image->rect.center().toPoint();
    EXPECT_EQ(QColor(page.pixel(centre)).red(), 255);
    EXPECT_LT(QColor(page.pixel(centre)).green(), 30);
}

TEST(PhotoViewerPage, ALargePictureIsShrunkToThePage)
{
    const fw::ReportDocument doc = TZR_FOTO_IMG_Viev::printPage(redPicture(4000, 1000), u"cp"_s);
    ASSERT_EQ(doc.pages.size(), 1);
    for (const fw::ReportItem &item : doc.pages[0].items) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), doc.pageSize).contains(item.rect));
        if (item.kind == fw::ReportItem::Kind::Picture) {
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
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);

    auto *image = viewer.findChild<QWidget *>(u"Image1"_s);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), picture.size());
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(PhotoViewer, WithoutTheBarOnlyThePictureShows)
{
    viewer.setBarVisible(false);
    viewer.show();
    EXPECT_FALSE(viewer.findChild<QWidget *>(u"Panel1"_s)->isVisible());
    viewer.close();
}

} // namespace
