// The photo load dialog over a fresh embedded photo database: a file loaded, cropped and stored as
// Qt's own JPEG at quality 90; pictures refused before decoding; the size limit on real JPEG
// data; a file over the size bound refused unread; the stores by id that succeed, miss or fail.
#include "forms/photos/tcropimage.h"
#include "forms/photos/tz_dll_foto_loadform.h"

#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "tests/forms/formdriver.h"
#include "tests/forms/photos/photofixtures.h"
#include "tests/forms/photos/photomouse.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

using namespace Qt::StringLiterals;
using namespace formtest;
using namespace phototest;
using qbn::TZ_DLL_FOTO_LoadForm;

namespace {

// Keeps what a script and the message boxes leave behind, so a test can check it after the modal
// run has ended.
class PhotoLoadForm : public ::testing::Test
{
protected:
    using Script = std::function<void(TZ_DLL_FOTO_LoadForm &)>;

    // Runs the form with script; the library's message boxes are read and closed.
    int run(TZ_DLL_FOTO_LoadForm &form, const Script &script)
    {
        // The driver has to exist before form.run(), which blocks until the form closes. Its
        // callback receives both the form and any message box opened over it, and tells them apart
        // by object name.
        const FormDriver driver([&](QDialog &d) {
            if (d.objectName() == u"ZR_DLL_D_D1"_s) {
                messages << child<qbn::HtmlLabel>(d, "HTMLabel1")->plainText();
                // The box is modal, so the form code that opened it cannot go on until it is
                // closed.
                d.close();
                return;
            }
            auto *f = qobject_cast<TZ_DLL_FOTO_LoadForm *>(&d);
            ASSERT_NE(f, nullptr) << d.objectName().toStdString();
            script(*f);
            // Read after the script's last action, so it tells whether that action closed the
            // form.
            stillOpen = f->isVisible();
        });
        return form.run();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        folder.write(name, bytes);
        return folder.filePath(name);
    }

    TestDatabase db{u"fotobase.sql"_s};
    TempFolder folder;
    // Grows with every box shown during a test; tests that run several forms clear it before each
    // run.
    QStringList messages;
    bool stillOpen = false;
};

// Checks the form before any picture is loaded, then leaves by "Anuluj" so that run returns.
TEST_F(PhotoLoadForm, ShowsItsTextsControlsAndColours)
{
    TZ_DLL_FOTO_LoadForm form(db.connectionName());
    run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
        EXPECT_EQ(f.size(), shownSize(f, QSize(900, 436)));
        EXPECT_EQ(f.windowTitle(), QString());
        EXPECT_EQ(child<QLabel>(f, "Label1")->text(), u"Załaduj i wykadruj przesówając niebieskie linie "_s);
        struct Button
        {
            const char *name;
            QString caption;
            qbn::TColorScheme scheme;
        };
        const Button buttons[] = {
            {"XiButton1", u"Ładuj z pliku"_s, qbn::csNeoDesert},  {"XiButton2", u"Ładuj ze schowka"_s, qbn::csNeoDesert},
            {"XiButton3", u"Wyczyść"_s, qbn::csNeoRose},          {"XiButton4", u"Odśwież podgląd"_s, qbn::csNeoSky},
            {"XiButton5", u"OK"_s, qbn::csNeoDesert},             {"XiButton6", u"Anuluj"_s, qbn::csNeoDesert},
        };
        for (const Button &b : buttons) {
            SCOPED_TRACE(b.name);
            auto *button = child<qbn::TXiButton>(f, b.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->caption(), b.caption);
            EXPECT_EQ(button->colorScheme(), b.scheme);
        }
        auto *crop = child<qbn::TCropImage>(f, "CropImage1");
        EXPECT_EQ(crop->size(), QSize(353, 345));
        EXPECT_TRUE(crop->border());
        EXPECT_EQ(crop->toolColor(), QColor(0, 0, 255));
        EXPECT_EQ(crop->toolWidth(), 3);
        auto *preview = child<QWidget>(f, "ScrollBox1");
        EXPECT_EQ(preview->size(), QSize(521, 401));
        QImage shot(preview->size(), QImage::Format_RGB32);
        preview->render(&shot);
        // The middle of the 521 x 401 preview, which shows plain background while no picture is
        // loaded.
        EXPECT_EQ(shot.pixel(260, 200), qRgb(128, 0, 0)) << "maroon behind the preview";
        click(f, "XiButton6");
    });
}

// Follows one file from loading through two drags to the stored row. The same rectangle is
// expected in the preview size and, byte for byte after encoding, in the database.
TEST_F(PhotoLoadForm, LoadedFileIsCroppedAndStoredAsQtsJpegAtNinety)
{
    const QString path = writeFile(u"zdjęcie 1.jpg"_s, encoded(gradientPicture({1000, 500}), "JPEG", 95));
    const QImage decoded(path);
    ASSERT_EQ(decoded.size(), QSize(1000, 500));

    TZ_DLL_FOTO_LoadForm form(db.connectionName());
    // Zero asks for the default limit; after the run the field itself is expected to hold 3.
    form.msize = 0;
    QSize firstPreview;
    QSize croppedPreview;
    const int tag = run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
        EXPECT_EQ(f.size(), shownSize(f, QSize(900, 436)));
        ASSERT_TRUE(f.loadFile(path));
        EXPECT_EQ(f.GetFileName, u"zdjęcie 1.jpg"_s);
        // 993 - 17 = 976 columns and 477 - 17 = 460 rows. It is read before the drags because each
        // release refreshes the preview.
        firstPreview = f.previewImage().size();
        // Left line from x 9 to 100 (inset 97), bottom line from y 251 to 200 (inset 57).
        auto *crop = child<qbn::TCropImage>(f, "CropImage1");
        drag(*crop, {9, 150}, {100, 150});
        drag(*crop, {200, 251}, {200, 200});
        croppedPreview = f.previewImage().size();
        click(f, "XiButton5");
    });

    EXPECT_EQ(tag, qbn::TagDialog::TagOk);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(messages, QStringList{});
    EXPECT_EQ(firstPreview, QSize(976, 460)) << "the lines of a new picture: 17..993 x 17..477";
    // Insets 97 and 57 on the 347 x 170 thumbnail at scale 0.3435: 97 / 0.3435 = 282.4 on the left
    // and (170 - 57) / 0.3435 = 329 at the bottom. With inclusive corners that is 711 x 312
    // pixels.
    const QImage cutOut = decoded.copy(QRect(QPoint(282, 17), QPoint(992, 328)));
    EXPECT_EQ(croppedPreview, cutOut.size());
    EXPECT_EQ(form.msize, 3);

    const QList<PhotoRow> rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, form.id_out);
    EXPECT_EQ(rows[0].foto, qtJpeg90(cutOut));
    EXPECT_EQ(QImage::fromData(rows[0].foto, "JPEG").size(), cutOut.size());
    EXPECT_EQ(rows[0].rozmiar, rows[0].foto.size());
    EXPECT_EQ(rows[0].orgfilename, u"zdjęcie 1.jpg"_s);
    // A photo stored by id carries no owner pair, so both columns stay null.
    EXPECT_TRUE(rows[0].idp.isNull() && rows[0].id1.isNull());
}

// Loads a good picture first, then the bad file, so each refusal has a picture and a file name
// that it could wrongly replace. Every case must show exactly one message.
TEST_F(PhotoLoadForm, RefusedFilesKeepThePictureAndTheFileNameAndStoreNothing)
{
    const QByteArray good = encoded(gradientPicture({300, 200}), "JPEG", 90);
    const QString goodPath = writeFile(u"dobre.jpg"_s, good);
    struct Case
    {
        const char *name;
        QString file;
        // An engaged but empty array is a file of zero bytes, which differs from no file at all.
        std::optional<QByteArray> bytes; // none: the file does not exist
        QString message;                 // empty: "cannot read" with the path
        // Above 0: the file is stretched to this size, sparse, without writing the bytes. A
        // complete JPEG followed by zeros is a good picture; only its size refuses it.
        qint64 stretchTo = 0;
    };
    // Only the beginning of the message, as the path is known inside the loop. Comparing with this
    // value later selects the rows that need the path added.
    const QString tooBig = u"Plik jest za duży: "_s;
    // The claimed sizes sit in small files, so only the header can give them away. The row
    // stretched to exactly maxFileBytes shows that the bound itself is already refused. In the
    // last row the leading qint64 keeps the product, 5'000'000'000, out of 32-bit arithmetic.
    const Case cases[] = {
        {"PNG named .jpg", u"png.jpg"_s, encoded(gradientPicture({30, 20}), "PNG"), {}},
        {"JPEG cut short", u"krotki.jpg"_s, good.left(good.size() / 2), {}},
        {"JPEG header claiming 60000 x 60000", u"duzy.jpg"_s, withClaimedSize(good, 60000, 60000),
         u"Obraz jest za duży: 60000 x 60000"_s},
        {"BMP header claiming 20000 x 20000", u"duzy.bmp"_s, bmpHeaderOnly(20000, 20000),
         u"Obraz jest za duży: 20000 x 20000"_s},
        {"zero bytes", u"pusty.jpg"_s, QByteArray(), {}},
        {"random bytes", u"losowy.bmp"_s, randomBytes(5000), {}},
        {"no such file", u"brak.jpg"_s, std::nullopt, {}},
        {"JPEG padded to the bound", u"na granicy.jpg"_s, good, tooBig, TZ_DLL_FOTO_LoadForm::maxFileBytes},
        {"JPEG padded to 5 GB", u"ogromny.jpg"_s, good, tooBig, qint64(5) * 1000 * 1000 * 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = c.bytes ? writeFile(c.file, *c.bytes) : folder.filePath(c.file);
        if (c.stretchTo > 0) {
            QFile file(path);
            // Runs after writeFile, so the good JPEG stays at the front and the growth follows it.
            ASSERT_TRUE(file.resize(c.stretchTo));
        }
        TZ_DLL_FOTO_LoadForm form(db.connectionName());
        run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
            ASSERT_TRUE(f.loadFile(goodPath));
            auto *crop = child<qbn::TCropImage>(f, "CropImage1");
            // QImage gives new or altered image data another cacheKey, so an equal key means the
            // picture was neither replaced nor changed.
            const qint64 picture = crop->picture().cacheKey();
            EXPECT_FALSE(f.loadFile(path));
            EXPECT_EQ(f.GetFileName, u"dobre.jpg"_s);
            EXPECT_EQ(crop->picture().cacheKey(), picture);
            click(f, "XiButton6");
        });
        // Three shapes of message: an empty one stands for "cannot read" plus the path, tooBig
        // gets the path appended, and any other is complete.
        const QString shown = c.message.isEmpty() ? u"Nie można odczytać obrazu z pliku "_s + path
                              : c.message == tooBig   ? tooBig + path
                                                      : c.message;
        EXPECT_EQ(messages, QStringList{shown});
        // Removed at once, so files of this nominal size do not pile up while the loop goes on.
        if (c.stretchTo > 0)
            QFile::remove(path);
    }
    EXPECT_TRUE(photoRows(db.db()).isEmpty());
}

// Presses "OK" with no picture in the form, once before any load and once after clearing one. It
// must have no effect, without a message, and "Anuluj" then ends the run with tag 0.
TEST_F(PhotoLoadForm, OkWithoutAPictureStoresNothingAndStaysOpen)
{
    struct Case
    {
        const char *name;
        bool loadThenClear;
    };
    const QString path = writeFile(u"a.jpg"_s, encoded(gradientPicture({200, 100}), "JPEG"));
    for (const Case &c : {Case{"nothing loaded", false}, Case{"loaded, then cleared", true}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TZ_DLL_FOTO_LoadForm form(db.connectionName());
        bool openAfterOk = false;
        // A value the form would not produce here, so the later comparison with an empty name
        // fails if the script never ran.
        QString fileName = u"?"_s;
        const int tag = run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
            if (c.loadThenClear) {
                ASSERT_TRUE(f.loadFile(path));
                ASSERT_FALSE(f.previewImage().isNull());
                click(f, "XiButton3");
            }
            fileName = f.GetFileName;
            click(f, "XiButton5");
            // Has to be read between the two clicks; stillOpen is set only after "Anuluj" has
            // closed the form.
            openAfterOk = f.isVisible();
            EXPECT_TRUE(f.previewImage().isNull());
            click(f, "XiButton6");
        });
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(fileName, QString());
        EXPECT_EQ(tag, 0);
        EXPECT_EQ(messages, QStringList{});
    }
    EXPECT_TRUE(photoRows(db.db()).isEmpty());
}

// Hands ready JPEG bytes straight to storeJpeg, because cropping and encoding could not be made to
// hit an exact size. One form takes both attempts, which also shows that a refusal leaves it
// usable.
TEST_F(PhotoLoadForm, RealJpegDataAtTheLimitIsRefusedAndOneByteLessIsStored)
{
    const QByteArray jpeg = encoded(gradientPicture({64, 48}), "JPEG", 90);
    // The comment segments add bytes and no pixels, so the size is the only difference between the
    // two inputs. A segment holds at most 65'537 bytes with its marker, so many are chained.
    const QByteArray atLimit = paddedJpeg(jpeg, 3'000'000);
    const QByteArray below = paddedJpeg(jpeg, 2'999'999);
    ASSERT_EQ(atLimit.size(), 3'000'000);
    ASSERT_EQ(below.size(), 2'999'999);
    ASSERT_EQ(QImage::fromData(below, "JPEG").size(), QSize(64, 48));

    TZ_DLL_FOTO_LoadForm form(db.connectionName());
    form.msize = 0;
    bool openAfterRefusal = false;
    // Starts as true, the opposite of what is expected, so a script that did not run cannot pass.
    bool rowsAfterRefusal = true;
    const int tag = run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
        EXPECT_FALSE(f.storeJpeg(atLimit));
        openAfterRefusal = f.isVisible();
        rowsAfterRefusal = !photoRows(db.db()).isEmpty();
        // A successful store closes the form with TagOk by itself, so no button is clicked
        // afterwards.
        EXPECT_TRUE(f.storeJpeg(below));
    });
    EXPECT_EQ(messages, QStringList{u"Rozmiar zdjęcia przekracza 3Mb ! "_s});
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_FALSE(rowsAfterRefusal);
    EXPECT_EQ(tag, qbn::TagDialog::TagOk);
    const QList<PhotoRow> rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].rozmiar, 2'999'999);
    // The padding is still there: storeJpeg writes the bytes it was given and does not encode them
    // again.
    EXPECT_EQ(rows[0].foto, below);
}

// An encoder that gives nothing must not leave "OK" without an answer.
TEST_F(PhotoLoadForm, AFailedEncodingIsShownAndTheFormStaysOpenWithNothingStored)
{
    TZ_DLL_FOTO_LoadForm form(db.connectionName());
    bool stored = true;
    bool open = false;
    run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
        // Empty data passes the size limit, since zero bytes fit, so the form has to test for it
        // separately.
        stored = f.storeJpeg(QByteArray());
        open = f.isVisible();
        click(f, "XiButton6");
    });
    EXPECT_FALSE(stored);
    EXPECT_TRUE(open);
    EXPECT_EQ(messages, QStringList{TZ_DLL_FOTO_LoadForm::encodeFailedText});
    EXPECT_TRUE(photoRows(db.db()).isEmpty());
    // id_out stays 0 when nothing was stored.
    EXPECT_EQ(form.id_out, 0);
}

// Runs the same load and "OK" against four database situations. Success and failure both close the
// form; they differ in the tag, the message and what the table holds afterwards.
TEST_F(PhotoLoadForm, StoresByIdReplaceInsertOrFailWithTheReason)
{
    const QImage picture = gradientPicture({160, 120});
    // BMP keeps every pixel, so the expected cut-out can come from picture itself without decoding
    // the file.
    const QString path = writeFile(u"nowe.bmp"_s, encoded(picture, "BMP"));
    // The trigger created below refers to this exception by name, so it must exist first.
    QSqlQuery(db.db()).exec(u"create exception photos_off 'photos are switched off'"_s);

    struct Case
    {
        const char *name;
        int fotoId;      // -1: the existing row's id
        bool refuseInserts;
        int tag;
        QString message;
    };
    const Case cases[] = {
        {"new photo", 0, false, qbn::TagDialog::TagOk, {}},
        {"existing photo replaced", -1, false, qbn::TagDialog::TagOk, {}},
        {"missing photo", 999, false, 0, u"Nie ma zdjęcia o numerze 999"_s},
        {"database refuses the insert", 0, true, 0, u"photos are switched off"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before insertPhoto, which a trigger left from an earlier pass would refuse. When
        // there is no trigger the statement fails, and its result is not looked at.
        QSqlQuery(db.db()).exec(u"drop trigger no_photos"_s);
        QSqlQuery(db.db()).exec(u"delete from fotografie"_s);
        const int existing = insertPhoto(db.db(), "old", u"stare.jpg"_s);
        if (c.refuseInserts) {
            QSqlQuery t(db.db());
            // Created only after the old row is in, so it stops the form's insert and not the
            // preparation.
            ASSERT_TRUE(t.exec(u"create trigger no_photos for fotografie before insert as begin "
                               u"exception photos_off; end"_s))
                << t.lastError().text().toStdString();
        }
        messages.clear();
        TZ_DLL_FOTO_LoadForm form(db.connectionName());
        // The row's id is known only after the insert above, so the table marks it with -1.
        form.foto_id = c.fotoId < 0 ? existing : c.fotoId;
        const int tag = run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
            ASSERT_TRUE(f.loadFile(path));
            click(f, "XiButton5");
        });
        EXPECT_EQ(tag, c.tag);
        EXPECT_FALSE(stillOpen) << "a failed store closes the form";
        // Fatal, because messages[0] is read next.
        ASSERT_EQ(messages.size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
        }

        const QList<PhotoRow> rows = photoRows(db.db());
        // Not enlarged, the border taken off: 154 x 114, scale 0.95625; lines 6 in.
        const QByteArray stored = qtJpeg90(picture.copy(QRect(QPoint(6, 6), QPoint(154, 112))));
        // After a failure the old row must be the only one and hold its old bytes.
        if (c.tag != qbn::TagDialog::TagOk) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].foto, QByteArray("old"));
            continue;
        }
        // Rows come ordered by id, so a newly inserted photo is last; after a replacement there is
        // just one row.
        const PhotoRow &mine = rows.constLast();
        EXPECT_EQ(rows.size(), c.fotoId == 0 ? 2 : 1);
        EXPECT_EQ(mine.id, form.id_out);
        if (c.fotoId < 0) {
            // Replacing keeps the id, so whatever refers to the photo by number still finds it.
            EXPECT_EQ(form.id_out, existing);
        }
        EXPECT_EQ(mine.foto, stored);
        EXPECT_EQ(mine.orgfilename, u"nowe.bmp"_s);
    }
}

// The file's name goes with the file's picture: only a clipboard picture that is taken replaces both.
TEST_F(PhotoLoadForm, ClipboardWithoutAPictureOrWithOneTooLargeKeepsThePictureAndItsFileName)
{
    const QString path = writeFile(u"a.jpg"_s, encoded(gradientPicture({200, 100}), "JPEG"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    struct Case
    {
        const char *name;
        // A function rather than a ready picture, since the clipboard holds one content at a time
        // and must be filled just before its own case runs.
        std::function<void()> fill;
        QString caption;
        QStringList messages;
        QSize picture;
        QString fileName;
    };
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::green);
    // The 16385 x 2 picture has only 32'770 pixels, far fewer than the 1000 x 500 one accepted
    // elsewhere, so it is the length of a side that refuses it. Text leaves its notice in the
    // window title, while an oversized picture gives a message box.
    const Case cases[] = {
        {"text only", [clipboard] { clipboard->setText(u"tekst"_s); }, u"no image"_s, {}, {200, 100}, u"a.jpg"_s},
        {"picture past the bound", [clipboard] { clipboard->setImage(QImage(16385, 2, QImage::Format_RGB32)); },
         u"Zdjęcie"_s, {u"Obraz jest za duży: 16385 x 2"_s}, {200, 100}, u"a.jpg"_s},
        {"picture within the bound", [clipboard, small] { clipboard->setImage(small); }, u"Zdjęcie"_s, {}, {30, 20},
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.fill();
        TZ_DLL_FOTO_LoadForm form(db.connectionName());
        // Gives the form a known title, so the cases that must leave it alone can be told from the
        // one that changes it.
        form.setWindowTitle(u"Zdjęcie"_s);
        QString caption;
        run(form, [&](TZ_DLL_FOTO_LoadForm &f) {
            ASSERT_TRUE(f.loadFile(path));
            click(f, "XiButton2");
            // Read while the form is still open, right after the clipboard button has done its
            // work.
            caption = f.windowTitle();
            EXPECT_EQ(child<qbn::TCropImage>(f, "CropImage1")->picture().size(), c.picture);
            EXPECT_EQ(f.GetFileName, c.fileName);
            click(f, "XiButton6");
        });
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(messages, c.messages);
    }
}

} // namespace
