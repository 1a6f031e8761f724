// LoadPicture end to end through the forms library as the program links it (the real
// ZDLLFOTOID_LI, no stand-in) over a fresh embedded photo database made from db/fotobase.sql: the
// dialog opened, a picture picked in its open dialog and cut out, "OK", and the returned id's row
// holding the cut-out as JPEG.
#include "framework/views/tzr_fotoid.h"

#include "framework/core/tzrconfig.h"
#include "tests/forms/modalanswerer.h"
#include "tests/forms/photos/photofixtures.h"
#include "tests/forms/photos/photomouse.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace phototest;
using formtest::ModalAnswerer;

namespace {

// Closes every modal window left open once the time is up, so a dialog nobody answers fails the
// test instead of holding it.
class Deadline
{
public:
    explicit Deadline(int ms)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_passed = true;
            closeModals();
        });
        m_timer.start(ms);
    }
    bool passed() const { return m_passed; }

private:
    void closeModals()
    {
        // Innermost first: each closed window ends its own modal loop.
        if (QWidget *w = QApplication::activeModalWidget()) {
            w->close();
            QTimer::singleShot(10, &m_timer, [this] { closeModals(); });
        }
    }

    QTimer m_timer;
    bool m_passed = false;
};

TEST(PhotoLoadThroughTheLibrary, APictureCutOutInTheDialogIsStoredAsJpegUnderTheReturnedId)
{
    TestDatabase db{u"fotobase.sql"_s};
    TempFolder folder;
    TZRConfig cfg;
    cfg.DB.Use_DataBase_Foto = true;
    cfg.DB.FOTODataBase = db.connectionName();
    ScriptedDialog dialog;
    TZR_FOTOID photos(cfg, [&]() -> TZR_Dialog & { return dialog; });

    folder.write(u"kadr.jpg"_s, encoded(gradientPicture({1000, 500}), "JPEG", 95));
    const QString path = folder.filePath(u"kadr.jpg"_s);
    const QImage decoded(path);
    ASSERT_FALSE(decoded.isNull());

    QStringList seen;
    bool late = false;
    int id = 0;
    {
        ModalAnswerer answers({
            [&](QWidget &form) { clickLater(form, "XiButton1"); },
            [&](QWidget &open) {
                auto *files = qobject_cast<QFileDialog *>(&open);
                ASSERT_NE(files, nullptr) << open.objectName().toStdString();
                files->selectFile(path);
                static_cast<QDialog *>(files)->accept();
            },
            // The left line dragged from 9 to 100 of the thumbnail cuts the picture at x 282.
            [&](QWidget &form) {
                drag(*named(form, "CropImage1"), {9, 150}, {100, 150});
                clickLater(form, "XiButton5");
            },
        });
        const Deadline deadline(60000);
        id = photos.LoadPicture(0);
        seen = answers.seen();
        late = deadline.passed();
    }
    ASSERT_FALSE(late) << "a window was left unanswered";
    EXPECT_EQ(seen, (QStringList{u"Z_DLL_FOTO_LoadForm"_s, u"OpenPictureDialog1"_s, u"Z_DLL_FOTO_LoadForm"_s}));
    EXPECT_TRUE(dialog.calls().isEmpty());

    const QList<PhotoRow> rows = photoRows(db.db());
    ASSERT_EQ(rows.size(), 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].foto, qtJpeg90(decoded.copy(QRect(QPoint(282, 17), QPoint(992, 476)))));
    EXPECT_EQ(QImage::fromData(rows[0].foto, "JPEG").size(), QSize(711, 460));
    EXPECT_EQ(rows[0].rozmiar, rows[0].foto.size());
    EXPECT_EQ(rows[0].orgfilename, u"kadr.jpg"_s);
}

} // namespace
