// The framework's photos against a fresh embedded photo database made from db/fotobase.sql: what
// is stored, what is refused with which message, thumbnails, the viewer, and the database off.
#include "framework/views/tzr_fotoid.h"

#include "framework/core/tzrconfig.h"
#include "framework/sql/photostore.h"
#include "framework/views/tzr_foto_img_viev.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/testdatabase.h"
#include "tests/support/tempfolder.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QImage filled(int w, int h, Qt::GlobalColor colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Other formats serve to make files whose content does not match their .jpg name.
QByteArray encoded(const QImage &picture, const char *format = "JPG", int quality = 60)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

// At 400 by 200 the picture is twice as wide as high, so a thumbnail in a square control leaves
// bands above and below it; green stands out against their maroon.
QByteArray goodJpeg()
{
    return encoded(filled(400, 200, Qt::green));
}

// The same JPEG with its frame header claiming another size.
QByteArray claimingSize(QByteArray jpeg, int width, int height)
{
    // FF C0 opens the frame header of a baseline JPEG. Two marker bytes, two of length and one of
    // precision come before the height at +5 and the width at +7, high byte first: 60000 is EA60
    // in hex, so EA goes to +5 and 60 to +6. Without the marker the result is a null array, which
    // the refusal test asserts against.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    if (sof < 0)
        return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// A BMP header claiming 60,000 x 60,000 pixels with no pixel data behind it.
QByteArray hugeBmp()
{
    QByteArray bmp = encoded(filled(4, 4, Qt::blue), "BMP");
    // BMP numbers are stored low byte first, so 60000 becomes 60 EA 00 00 in hex.
    const auto put32 = [&](int offset, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[offset + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The file header takes 14 bytes and the info header's own size 4 more, which puts the width
    // at 18 and the height at 22.
    put32(18, 60000);
    put32(22, 60000);
    return bmp;
}

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(7);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

// A real JPEG padded after its end to exactly `size` bytes.
QByteArray paddedJpeg(qsizetype size)
{
    QByteArray jpeg = goodJpeg();
    // The size must be at least that of the JPEG itself: a negative count appends nothing, and the
    // result would then be longer than asked.
    jpeg.append(QByteArray(size - jpeg.size(), '\0'));
    return jpeg;
}

// The configuration is filled in after the photos object is built, and one test switches the
// database off later still. This works only as long as the object reads the configuration at each
// call instead of keeping a copy. The dialog is handed over as a function.
class Photos : public ::testing::Test
{
protected:
    TestDatabase db{u"fotobase.sql"_s};
    TZRConfig cfg;
    ScriptedDialog dialog;
    TZR_FOTOID photos{cfg, [this]() -> TZR_Dialog & { return dialog; }};
    TempFolder folder;

    void SetUp() override
    {
        cfg.DB.Use_DataBase_Foto = true;
        cfg.DB.FOTODataBase = db.connectionName();
    }

    // A failed query gives -1, so it cannot pass for an empty table.
    int rowCount()
    {
        QSqlQuery q(db.db());
        return q.exec(u"select count(*) from fotografie"_s) && q.next() ? q.value(0).toInt() : -1;
    }

    // Rows are read back past the class under test, so a fault in its own reading cannot hide one
    // in its writing.
    QByteArray storedBytes(int id) { return PhotoStore(db.db()).read(id); }

    // A missing row gives a marker text, which keeps it apart from a row whose name is empty.
    QString storedName(int id)
    {
        QSqlQuery q(db.db());
        q.prepare(u"select orgfilename from fotografie where id = ?"_s);
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toString() : u"<none>"_s;
    }

    QStringList messages(const char *operation) const
    {
        QStringList texts;
        for (const ScriptedDialog::Call &c : dialog.calls(QString::fromLatin1(operation)))
            texts.append(c.texts.value(0));
        return texts;
    }
};

TEST_F(Photos, AFileIsStoredByteForByteAndReplacedUnderItsId)
{
    const QByteArray first = goodJpeg();
    // Colour, size and quality all differ from the first picture, so the bytes cannot match by
    // chance.
    const QByteArray second = encoded(filled(120, 90, Qt::red), "JPG", 35);
    folder.write(u"łąka.jpg"_s, first);
    folder.write(u"second.JPG"_s, second);

    // Id 0 asks for a new row; the update below passes the id it got and must get the same one
    // back.
    const int id = photos.InsUpdFromFile(folder.filePath(u"łąka.jpg"_s), 0);
    ASSERT_GT(id, 0) << messages("OK_Stop").join(u'|').toStdString();
    EXPECT_EQ(storedBytes(id), first) << "the file's own bytes, never a re-encode";
    EXPECT_EQ(storedName(id), u"łąka.jpg"_s);

    EXPECT_EQ(photos.InsUpdFromFile(folder.filePath(u"second.JPG"_s), id), id);
    EXPECT_EQ(storedBytes(id), second);
    EXPECT_EQ(storedName(id), u"second.JPG"_s);

    // The name comes with a Windows path, and only the part after the last backslash may be
    // stored, whatever system the test runs on.
    const int fromMemory = photos.InsUpdFromMS(first, 0, u"C:\\foto\\mem.jpg"_s);
    ASSERT_GT(fromMemory, 0);
    EXPECT_NE(fromMemory, id);
    EXPECT_EQ(storedBytes(fromMemory), first);
    EXPECT_EQ(storedName(fromMemory), u"mem.jpg"_s);
    EXPECT_TRUE(dialog.calls().isEmpty());
    // Two inserts and one update leave two rows: the update must not add one.
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(Photos, AnUpdateOfAMissingPhotoStoresNothingAndSaysSo)
{
    folder.write(u"a.jpg"_s, goodJpeg());
    // Different missing numbers for the file and the memory call show that each message names the
    // id of its own call.
    EXPECT_EQ(photos.InsUpdFromFile(folder.filePath(u"a.jpg"_s), 77), 0);
    EXPECT_EQ(photos.InsUpdFromMS(goodJpeg(), 78, u"a.jpg"_s), 0);
    EXPECT_EQ(messages("OK_Stop"), (QStringList{u"Nie ma zdjęcia o numerze 77"_s, u"Nie ma zdjęcia o numerze 78"_s}));
    EXPECT_EQ(rowCount(), 0);
}

// The message box shows markup: the database's own text must come out as written.
TEST_F(Photos, TheDatabasesErrorIsShownAsText)
{
    {
        // The trigger makes every insert into the table fail with a text full of markup. The block
        // ends the query before the photos object uses the same connection.
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"create exception e_blokada 'Zdjęcie <b>zablokowane</b> & <a href=\"x\">nie</a>'"_s))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(u"create trigger fotografie_blokada for fotografie before insert as begin "
                           u"exception e_blokada; end"_s))
            << q.lastError().text().toStdString();
    }
    EXPECT_EQ(photos.InsUpdFromMS(goodJpeg(), 0, u"a.jpg"_s), 0);
    const QStringList stops = messages("OK_Stop");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_TRUE(stops[0].contains(u"Zdjęcie &lt;b&gt;zablokowane&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;nie&lt;/a&gt;"_s))
        << stops[0].toStdString();
    // No tag may be left anywhere in the message, including the text around the database's own
    // words.
    EXPECT_FALSE(stops[0].contains(u'<')) << stops[0].toStdString();
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(Photos, PicturesThatFailTheCheckAreRefusedAndNothingIsStored)
{
    const QString notJpeg = u"Plik nie jest zdjęciem w formacie jpg !"_s;
    const QByteArray good = goodJpeg();
    const struct
    {
        const char *name;
        QByteArray data;
        QString message;
    } cases[] = {
        {"cut_short", good.left(good.size() / 2), notJpeg},
        {"claims_60000_square", claimingSize(good, 60000, 60000), u"Obraz jest za duży: 60000 x 60000"_s},
        {"png_named_jpg", encoded(filled(40, 40, Qt::red), "PNG"), notJpeg},
        {"bmp_with_huge_dimensions", hugeBmp(), notJpeg},
        {"zero_bytes", QByteArray(), notJpeg},
        {"random_bytes", randomBytes(5000), notJpeg},
    };
    // Each picture is offered twice, from memory and from a file, so the same message is expected
    // two times. The .jpg name is right in every case; the content alone must cause the refusal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a picture that could not be made, such as a JPEG without the expected frame
        // header. Such a case would otherwise be refused merely for being empty and prove nothing
        // about its own fault.
        ASSERT_FALSE(c.data.isNull() && QByteArrayView(c.name) != "zero_bytes");
        dialog.clear();
        EXPECT_EQ(photos.InsUpdFromMS(c.data, 0, u"x.jpg"_s), 0);
        const QString file = QString::fromLatin1(c.name) + u".jpg"_s;
        folder.write(file, c.data);
        EXPECT_EQ(photos.InsUpdFromFile(folder.filePath(file), 0), 0);
        EXPECT_EQ(messages("OK_Stop"), (QStringList{c.message, c.message}));
        EXPECT_EQ(rowCount(), 0);
    }
    dialog.clear();
    // A file that does not exist gets the same message as one that is no JPEG.
    EXPECT_EQ(photos.InsUpdFromFile(folder.filePath(u"missing.jpg"_s), 0), 0);
    EXPECT_EQ(messages("OK_Stop"), QStringList{notJpeg});
}

// The limit itself is already too much: with a limit of 3, 2,999,999 bytes are stored and
// 3,000,000 are refused.
TEST_F(Photos, TheByteLimitCountsMegabytesOfAMillionBytes)
{
    const struct
    {
        const char *name;
        qint32 maxsize;
        qsizetype bytes;
        bool stored;
        qint32 maxsizeAfter;
    } cases[] = {
        {"zero_means_3_below", 0, 2999999, true, 3},
        {"zero_means_3_at", 0, 3000000, false, 3},
        {"negative_means_3", -1, 3000000, false, 3},
        {"one_below", 1, 999999, true, 1},
        {"one_at", 1, 1000000, false, 1},
    };
    int rows = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.clear();
        // The calls write the limit back: 0 or -1 becomes 3 and stays so, which means the second
        // call of the round already starts from 3.
        photos.maxsize = c.maxsize;
        const QByteArray data = paddedJpeg(c.bytes);
        folder.write(u"padded.jpg"_s, data);
        for (int fromFile = 0; fromFile < 2; ++fromFile) {
            const int id = fromFile ? photos.InsUpdFromFile(folder.filePath(u"padded.jpg"_s), 0)
                                    : photos.InsUpdFromMS(data, 0, u"padded.jpg"_s);
            EXPECT_EQ(id > 0, c.stored);
            if (c.stored) {
                // The count runs on over the cases: 2 rows after the first, still 2 after the
                // refusals, 4 after "one_below", and 4 at the end.
                ++rows;
                EXPECT_EQ(storedBytes(id).size(), c.bytes);
            }
        }
        EXPECT_EQ(photos.maxsize, c.maxsizeAfter);
        const QString refused = u"Rozmiar zdjęcia przekracza "_s + QString::number(c.maxsizeAfter) + u"Mb ! "_s;
        // Too many bytes is an information message, not the stop message used for a picture that
        // fails the check.
        EXPECT_EQ(messages("OK_Info"), c.stored ? QStringList() : (QStringList{refused, refused}));
        EXPECT_EQ(rowCount(), rows);
    }
}

TEST_F(Photos, AnImageControlShowsThePhotoOrAThumbnailOrNothing)
{
    const QByteArray jpeg = goodJpeg();
    const int id = photos.InsUpdFromMS(jpeg, 0, u"a.jpg"_s);
    ASSERT_GT(id, 0);
    PhotoStore store(db.db());
    // The damaged and the foreign picture go in through the store directly, because the photos
    // object would refuse them.
    const int damaged = store.insert(jpeg.left(jpeg.size() - 40), u"cut.jpg"_s).id;
    const int foreign = store.insert(encoded(filled(10, 10, Qt::red), "PNG"), u"png.jpg"_s).id;
    ASSERT_TRUE(store.storeForOwner(12, 4, jpeg, u"pair.jpg"_s).ok());

    QLabel img;
    // The control's size sets the thumbnail's: 400 by 200 scaled by a quarter is 100 by 50, which
    // leaves 25 rows of maroon above and below. Rows 10 and 90 are therefore background and row 50
    // is picture.
    img.resize(100, 100);
    EXPECT_EQ(photos.IMGView(&img, true, id), jpeg.size());
    EXPECT_GE(photos.time_load, 0);
    QImage shown = img.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(100, 100));
    EXPECT_EQ(QColor(shown.pixel(50, 10)), QColor(128, 0, 0)) << "maroon above the 100 x 50 thumbnail";
    EXPECT_EQ(QColor(shown.pixel(50, 90)), QColor(128, 0, 0));
    // The bounds are loose because JPEG and scaling both shift colours a little.
    EXPECT_GT(QColor(shown.pixel(50, 50)).green(), 200);
    EXPECT_LT(QColor(shown.pixel(50, 50)).red(), 60);

    EXPECT_EQ(photos.IMGView(&img, false, id), jpeg.size());
    // Without the thumbnail flag the photo keeps its full size, although the control is only 100
    // by 100.
    EXPECT_EQ(img.pixmap().size(), QSize(400, 200));

    const struct
    {
        const char *name;
        int id;
        // -1 stands for a photo that was not found; the damaged and foreign ones were found and
        // read, so their time is 0 or more although nothing is shown.
        qint32 timeLoad;
    } none[] = {{"missing", id + 100, -1}, {"damaged", damaged, 0}, {"foreign", foreign, 0}};
    for (const auto &c : none) {
        SCOPED_TRACE(c.name);
        // A good photo is shown first in each round, so an empty control afterwards proves that
        // the failed call cleared it.
        ASSERT_EQ(photos.IMGView(&img, true, id), jpeg.size());
        EXPECT_EQ(photos.IMGView(&img, true, c.id), 0);
        EXPECT_TRUE(img.pixmap().isNull());
        if (c.timeLoad < 0) {
            EXPECT_EQ(photos.time_load, -1);
        } else {
            EXPECT_GE(photos.time_load, 0);
        }
    }

    EXPECT_EQ(photos.IMGViewOLD(&img, false, 12, 4), jpeg.size());
    EXPECT_EQ(img.pixmap().size(), QSize(400, 200));
    // Owner 12 has a photo under 4 but none under 5: both numbers have to match, and the picture
    // left from the call above must go.
    EXPECT_EQ(photos.IMGViewOLD(&img, false, 12, 5), 0);
    EXPECT_TRUE(img.pixmap().isNull());
    EXPECT_EQ(photos.time_load, -1);
    EXPECT_TRUE(dialog.calls().isEmpty()) << "a photo that cannot be shown is no message";
}

TEST_F(Photos, TheViewerShowsASoundPhotoOnly)
{
    const QByteArray jpeg = goodJpeg();
    PhotoStore store(db.db());
    const int id = store.insert(jpeg, u"a.jpg"_s).id;
    const int damaged = store.insert(jpeg.left(jpeg.size() / 2), u"cut.jpg"_s).id;
    ASSERT_TRUE(store.storeForOwner(3, 9, encoded(filled(64, 48, Qt::blue)), QString()).ok());

    // The values are copied out while the viewer is open; the checks run only after all the calls.
    struct Shown
    {
        QString caption;
        QSize size;
        bool bar = false;
        bool maroon = false;
    };
    QList<Shown> shown;
    fw::ScopedModalRunner runner([&](QDialog &window) {
        auto *viewer = qobject_cast<TZR_FOTO_IMG_Viev *>(&window);
        EXPECT_NE(viewer, nullptr);
        if (viewer) {
            auto *bar = viewer->findChild<QWidget *>(u"Panel1"_s);
            // isHidden() tells whether the bar itself was hidden, even when its window is not on
            // screen; isVisible() would need the window shown.
            shown.append({viewer->windowTitle(), viewer->picture().size(), bar && !bar->isHidden(),
                          viewer->palette().color(QPalette::Window) == QColor(128, 0, 0)});
        }
        return int(QDialog::Rejected);
    });

    photos.BigView(id, u"Zdjęcie 1"_s, true);
    photos.BigView(id + 100, u"brak"_s, true);
    photos.BigView(damaged, u"uszkodzone"_s, true);
    photos.BigViewOLD(3, 9, u"Para"_s, false);
    photos.BigViewOLD(3, 10, u"brak pary"_s, false);

    // Five calls, two windows: the missing photo, the damaged one and the unknown pair must open
    // none, and the order of the list shows which two did.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].caption, u"Zdjęcie 1"_s);
    EXPECT_EQ(shown[0].size, QSize(400, 200));
    EXPECT_TRUE(shown[0].bar);
    EXPECT_TRUE(shown[0].maroon);
    EXPECT_EQ(shown[1].caption, u"Para"_s);
    EXPECT_EQ(shown[1].size, QSize(64, 48));
    EXPECT_FALSE(shown[1].bar);
    EXPECT_TRUE(dialog.calls().isEmpty());
}

TEST_F(Photos, LoadPictureOpensTheLibrarysDialogOverThePhotoDatabase)
{
    struct Call
    {
        QString handle;
        std::int32_t id, maxSize;
        QString caption;
    };
    QList<Call> calls;
    std::int32_t answer = 0;
    TZR_FOTOID::Library library;
    library.fotoIdLi = [&](TDLL_DBHandle db, std::int32_t id, std::int32_t maxSize, TDLL_WideText caption) {
        // The handle and the caption arrive as raw pointers, UTF-8 and UTF-16, so their text is
        // copied while the call lasts.
        calls.append({QString::fromUtf8(db), id, maxSize, QString::fromUtf16(caption)});
        return answer;
    };
    photos.setLibrary(library);
    photos.maxsize = 5;

    // The function reads this variable when it is called, so changing it between calls changes the
    // library's answer, which LoadPicture must pass on as it is.
    answer = 41;
    EXPECT_EQ(photos.LoadPicture(0), 41);
    answer = 0;
    EXPECT_EQ(photos.LoadPicture(41), 0);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].handle, db.connectionName());
    EXPECT_EQ(calls[0].id, 0);
    EXPECT_EQ(calls[0].maxSize, 5);
    // Comparing with QString() accepts an empty caption as well as a null one.
    EXPECT_EQ(calls[0].caption, QString());
    EXPECT_EQ(calls[1].id, 41);
}

TEST_F(Photos, WithThePhotoDatabaseOffEveryOperationGivesZero)
{
    // The photo exists, so a zero from the viewing calls below comes from the switch and not from
    // a missing row.
    const int id = PhotoStore(db.db()).insert(goodJpeg(), u"a.jpg"_s).id;
    ASSERT_GT(id, 0);
    cfg.DB.Use_DataBase_Foto = false;
    // A connection name that names nothing: touching it would fail loudly.
    cfg.DB.FOTODataBase = u"no_photo_connection"_s;
    int libraryCalls = 0;
    TZR_FOTOID::Library library;
    library.fotoIdLi = [&](TDLL_DBHandle, std::int32_t, std::int32_t, TDLL_WideText) {
        ++libraryCalls;
        return 1;
    };
    photos.setLibrary(library);
    int viewers = 0;
    fw::ScopedModalRunner runner([&](QDialog &) {
        ++viewers;
        return int(QDialog::Rejected);
    });
    folder.write(u"a.jpg"_s, goodJpeg());
    QLabel img;
    img.resize(50, 50);

    EXPECT_EQ(photos.LoadPicture(0), 0);
    EXPECT_EQ(photos.InsUpdFromFile(folder.filePath(u"a.jpg"_s), 0), 0);
    EXPECT_EQ(photos.InsUpdFromMS(goodJpeg(), 0, u"a.jpg"_s), 0);
    // Even data that is no picture gives no message: with the database off, nothing gets as far as
    // the check.
    EXPECT_EQ(photos.InsUpdFromMS(QByteArray("not a picture"), 0, u"a.jpg"_s), 0);
    EXPECT_EQ(photos.IMGView(&img, true, id), 0);
    EXPECT_EQ(photos.IMGViewOLD(&img, true, 1, 1), 0);
    photos.BigView(id, u"x"_s, true);
    photos.BigViewOLD(1, 1, u"x"_s, true);

    EXPECT_EQ(libraryCalls, 0);
    EXPECT_EQ(viewers, 0);
    EXPECT_TRUE(dialog.calls().isEmpty());
    EXPECT_FALSE(QSqlDatabase::contains(u"no_photo_connection"_s));
    // The one row is the photo inserted at the start, so the refused calls stored nothing.
    EXPECT_EQ(rowCount(), 1);
}

TEST(PhotoCursor, MarksAnImageAsShowingAPhoto)
{
    // A widget without a cursor of its own shows its parent's; the plain form supplies the arrow
    // expected in the second case.
    QWidget form;
    QLabel im(&form);
    const struct
    {
        const char *name;
        qint32 id;
        QString caption;
        bool hand;
    } cases[] = {
        {"photo", 17, u"Zdjęcie 17"_s, true},
        {"none_restores_the_default", 0, QString(), false},
        {"another_photo", 3, u"Trzy"_s, true},
    };
    // All the cases use the same label in turn: the second has to undo the hand, caption and
    // number of the first, and the third has to set them anew.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TZR_FOTOID::FotoCursor(&im, c.id, c.caption);
        EXPECT_EQ(im.testAttribute(Qt::WA_SetCursor), c.hand);
        EXPECT_EQ(im.cursor().shape(), c.hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(im.property("Tag").toInt(), c.id);
        EXPECT_EQ(im.toolTip(), c.caption);
    }
}

} // namespace
