// ZDLLFOTOID_LI and ZDLLFOTO_LI through the built library, as a program calls them, over a fresh
// embedded photo database: a file picked in the open dialog and cropped, the clipboard, a photo
// replaced by id, a missing id, the owner pair stored twice, and the ways out that store nothing.
#include "forms/shell/qbnforms.h"

#include "tests/forms/modalanswerer.h"
#include "tests/forms/photos/photofixtures.h"
#include "tests/forms/photos/photomouse.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace Qt::StringLiterals;
using namespace phototest;
using formtest::ModalAnswerer;

namespace {

// The form's answer for a picture already in the clipboard: take it, then "OK".
ModalAnswerer::Step clipboardThenOk()
{
    // The clipboard button is clicked at once, so the picture is in place before "OK". "OK" goes
    // through clickLater because it can open a message box, as it does for a missing id, and the
    // next step has to answer that box.
    return [](QWidget &w) {
        QTest::mouseClick(named(w, "XiButton2"), Qt::LeftButton);
        clickLater(w, "XiButton5");
    };
}

// Loads the library anew for each test and calls its two entry points through pointers. The
// fixture's members give every test its own database and folder.
class PhotoLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test.
        // RTLD_NODELETE keeps the code mapped after dlclose, so anything in the process that still
        // points into it stays valid between tests.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
        // decltype takes the signature from the header without referring to the function itself,
        // so the address comes from dlsym alone. The string must match the exported name exactly.
        byId = reinterpret_cast<decltype(ZDLLFOTOID_LI) *>(dlsym(handle, "ZDLLFOTOID_LI"));
        byOwner = reinterpret_cast<decltype(ZDLLFOTO_LI) *>(dlsym(handle, "ZDLLFOTO_LI"));
        ASSERT_TRUE(byId && byOwner);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and handle is then null.
        if (handle)
            dlclose(handle);
    }

    void *handle = nullptr;
    decltype(ZDLLFOTOID_LI) *byId = nullptr;
    decltype(ZDLLFOTO_LI) *byOwner = nullptr;
    TestDatabase db{u"fotobase.sql"_s};
    // Must stay below db, which it reads while being initialised. It also owns the bytes behind
    // the pointer handed to the library, so it has to outlive the calls.
    QByteArray connection = db.connectionName().toUtf8();
    TempFolder folder;
};

// Runs two calls on one row: the first inserts and returns the new id, the second passes that id
// and must get it back with the picture, size and file name replaced.
TEST_F(PhotoLibrary, ByIdAFileIsPickedCroppedAndStoredThenReplacedFromTheClipboard)
{
    folder.write(u"kadr.jpg"_s, encoded(gradientPicture({1000, 500}), "JPEG", 95));
    const QString path = folder.filePath(u"kadr.jpg"_s);
    // JPEG loses detail, so the expected cut-out is taken from the decoded file and not from the
    // gradient.
    const QImage decoded(path);

    QString caption;
    QStringList filters;
    QStringList seen;
    int id = 0;
    { // the answers of this call only; a second answerer alive would race it
        ModalAnswerer picking({
            [&](QWidget &w) {
                caption = w.windowTitle();
                // This button opens the file dialog, which the following step answers, so the
                // click must not block the present step.
                clickLater(w, "XiButton1");
            },
            [&](QWidget &w) {
                auto *open = qobject_cast<QFileDialog *>(&w);
                ASSERT_NE(open, nullptr);
                filters = open->nameFilters();
                open->selectFile(path);
                // QFileDialog makes accept protected; through the QDialog base it is public.
                static_cast<QDialog *>(open)->accept();
            },
            [&](QWidget &w) {
                drag(*named(w, "CropImage1"), {9, 150}, {100, 150});
                clickLater(w, "XiButton5");
            },
        });
        id = byId(connection.constData(), 0, 0, u"Nowe zdjęcie");
        seen = picking.seen();
    }
    EXPECT_EQ(seen, (QStringList{u"Z_DLL_FOTO_LoadForm"_s, u"OpenPictureDialog1"_s, u"Z_DLL_FOTO_LoadForm"_s}));
    EXPECT_EQ(caption, u"Nowe zdjęcie"_s);
    EXPECT_EQ(filters, QStringList{u"Bmp, JPG (*.jpg *.jpeg *.bmp)"_s});
    QList<PhotoRow> rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(id, rows[0].id);
    // The drag moves the left inset from 6 to 97, and 97 / 0.3435 gives 282. The right inset stays
    // 6: (347 - 6) / 0.3435 = 992.7, so column 993 is the first one out. QRect's corner points are
    // inclusive, hence 992.
    EXPECT_EQ(rows[0].foto, qtJpeg90(decoded.copy(QRect(QPoint(282, 17), QPoint(992, 476)))));
    EXPECT_EQ(rows[0].orgfilename, u"kadr.jpg"_s);

    // 400 x 300 fits as 347 x 258, scale 0.86375: the lines 6 in cut 7..395 x 7..292.
    const QImage clip = gradientPicture({400, 300});
    QGuiApplication::clipboard()->setImage(clip);
    ModalAnswerer replacing({clipboardThenOk()});
    EXPECT_EQ(byId(connection.constData(), id, 0, nullptr), id);
    rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].foto, qtJpeg90(clip.copy(QRect(QPoint(7, 7), QPoint(394, 291)))));
    EXPECT_EQ(rows[0].rozmiar, rows[0].foto.size());
    EXPECT_EQ(rows[0].orgfilename, QString()) << "a picture from the clipboard has no file name";
}

// Starts each case with one stored photo and a picture in the clipboard, so a wrong store would
// show as a second row or as changed bytes.
TEST_F(PhotoLibrary, ByIdAMissingPhotoOrTheWaysOutReturnZeroAndStoreNothing)
{
    const int existing = insertPhoto(db.db(), "old", u"stare.jpg"_s);
    QGuiApplication::clipboard()->setImage(gradientPicture({300, 200}));
    struct Case
    {
        const char *name;
        int photoId;
        QList<ModalAnswerer::Step> steps;
        QStringList seen;
    };
    const QString form = u"Z_DLL_FOTO_LoadForm"_s;
    const Case cases[] = {
        {"missing id: the reason, then 0", 999, {clipboardThenOk(), [](QWidget &box) { box.close(); }},
         {form, u"ZR_DLL_D_D1"_s}},
        {"Anuluj", existing, {[](QWidget &w) {
             // A picture is taken before cancelling, so there is something that could have been
             // stored.
             QTest::mouseClick(named(w, "XiButton2"), Qt::LeftButton);
             clickLater(w, "XiButton6");
         }},
         {form}},
        {"window closed", existing, {}, {form}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswerer answers(c.steps);
        EXPECT_EQ(byId(connection.constData(), c.photoId, 0, u"Zdjęcie"), 0);
        EXPECT_EQ(answers.seen(), c.seen);
        const QList<PhotoRow> rows = photoRows(db.db());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].foto, QByteArray("old"));
    }
}

// Stores under the owner pair 5, 6 twice, then cancels a third call. The pictures differ in shape,
// so the surviving row shows which one was kept.
TEST_F(PhotoLibrary, OwnerPairStoredTwiceKeepsOneRowWithTheSecondPicture)
{
    const QImage first = gradientPicture({300, 200});
    // 200 x 300 is not enlarged: 194 x 294, scale 0.975; the lines 6 in cut 6..193 x 6..295.
    const QImage second = gradientPicture({200, 300});
    for (const QImage &picture : {first, second}) {
        QGuiApplication::clipboard()->setImage(picture);
        ModalAnswerer answers({clipboardThenOk()});
        EXPECT_EQ(byOwner(connection.constData(), 5, 6, 0, u"Zdjęcie osoby"), 1);
    }
    // Cancelling returns 0 and must leave the row of the earlier calls as it was.
    ModalAnswerer cancelling({[](QWidget &w) { clickLater(w, "XiButton6"); }});
    EXPECT_EQ(byOwner(connection.constData(), 5, 6, 0, u"Zdjęcie osoby"), 0);

    const QList<PhotoRow> rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].idp.toInt(), 5);
    EXPECT_EQ(rows[0].id1.toInt(), 6);
    // 6 / 0.975 = 6.2 and (194 - 6) / 0.975 = 192.8, so columns 6 up to but not including 193
    // remain.
    EXPECT_EQ(rows[0].foto, qtJpeg90(second.copy(QRect(QPoint(6, 6), QPoint(192, 294)))));
    EXPECT_EQ(rows[0].orgfilename, QString());
}

} // namespace
