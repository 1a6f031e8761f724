/*
 * Lets the user load a picture from a file or the clipboard, crop it, and store the cut-out as a
 * JPEG through PhotoStore. Both sources end in CropImage1; refreshPreview copies its region into
 * Image1, and "OK" encodes that preview and passes it to storeJpeg. The caller sets msize,
 * FotoIDMode and the matching ids before run(), and reads id_out only after TagOk. GetFileName
 * travels with the picture and is stored beside it, so whatever replaces the picture must also set
 * or clear the name.
 */
#include "forms/photos/tz_dll_foto_loadform.h"

#include "forms/photos/photojpeg.h"
#include "forms/photos/tcropimage.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/picturecheck.h"
#include "framework/sql/photostore.h"
#include "framework/widgets/backgroundcolor.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>

using namespace Qt::StringLiterals;

namespace qbn {

TFotoPreview::TFotoPreview(QWidget *parent) : QWidget(parent)
{
    resize(0, 0);
}

// The widget takes the image's own size, which gives the scroll area its range. A null image is 0
// x 0, so the preview disappears and only the background is left.
void TFotoPreview::setImage(const QImage &image)
{
    m_image = image;
    resize(image.size());
    update();
}

void TFotoPreview::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    // Only the part in view: the cut-out may be a whole camera picture.
    QPainter p(this);
    // Widget and image share one coordinate system at 1:1, so the same rectangle serves as target
    // and source.
    const QRect r = event->rect() & m_image.rect();
    p.drawImage(r.topLeft(), m_image, r);
}

const QString TZ_DLL_FOTO_LoadForm::hintText = u"Załaduj i wykadruj przesówając niebieskie linie "_s;
const QString TZ_DLL_FOTO_LoadForm::encodeFailedText = u"Nie można zapisać zdjęcia w formacie JPEG"_s;
const QString TZ_DLL_FOTO_LoadForm::fileFilter = u"Bmp, JPG (*.jpg *.jpeg *.bmp)"_s;
const QString TZ_DLL_FOTO_LoadForm::fileTooLargeText = u"Plik jest za duży: "_s;

TZ_DLL_FOTO_LoadForm::TZ_DLL_FOTO_LoadForm(const QString &connectionName, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName)
{
    setObjectName(u"Z_DLL_FOTO_LoadForm"_s);
    useLibraryLook();
    setClientSize(900, 436);

    XiButton1 = addButton(this, u"XiButton1"_s, u"Ładuj z pliku"_s, QRect(4, 4, 112, 29));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Ładuj ze schowka"_s, QRect(120, 4, 128, 29));
    XiButton3 = addButton(this, u"XiButton3"_s, u"Wyczyść"_s, QRect(252, 4, 105, 29));
    XiButton1->setColorScheme(csNeoDesert);
    XiButton2->setColorScheme(csNeoDesert);
    XiButton3->setColorScheme(csNeoRose);

    auto *shape = new QFrame(this);
    shape->setObjectName(u"Shape1"_s);
    shape->setFrameShape(QFrame::Box);
    shape->setGeometry(4, 37, 353, 345);
    // Created after the frame with the same rectangle, so it lies on top and receives the mouse.
    CropImage1 = new TCropImage(this);
    CropImage1->setObjectName(u"CropImage1"_s);
    CropImage1->setGeometry(4, 37, 353, 345);
    CropImage1->setBorder(true);
    CropImage1->setToolColor(QColor(0, 0, 255));
    // Also sets where the lines start for each new picture: 2 x 3 = 6 pixels in from every
    // thumbnail edge.
    CropImage1->setToolWidth(3);

    auto *hint = new QLabel(hintText, this);
    hint->setObjectName(u"Label1"_s);
    hint->setGeometry(4, 384, 353, 17);

    XiButton5 = addButton(this, u"XiButton5"_s, u"OK"_s, QRect(4, 403, 80, 29));
    XiButton6 = addButton(this, u"XiButton6"_s, u"Anuluj"_s, QRect(88, 403, 80, 29));
    XiButton5->setColorScheme(csNeoDesert);
    XiButton6->setColorScheme(csNeoDesert);

    XiButton4 = addButton(this, u"XiButton4"_s, u"Odśwież podgląd"_s, QRect(375, 4, 130, 29));
    XiButton4->setColorScheme(csNeoSky);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setGeometry(375, 35, 521, 401);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The preview must keep the size setImage gives it, so that a large cut-out scrolls instead of
    // being squeezed into the view.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No parent is needed: setWidget below hands ownership to the scroll area.
    Image1 = new TFotoPreview;
    Image1->setObjectName(u"Image1"_s);
    ScrollBox1->setWidget(Image1);
    setBackgroundColor(*ScrollBox1->viewport(), StoredColor::clMaroon);

    connect(XiButton1, &TXiButton::clicked, this, &TZ_DLL_FOTO_LoadForm::openFileClicked);
    connect(XiButton2, &TXiButton::clicked, this, &TZ_DLL_FOTO_LoadForm::loadClipboard);
    connect(XiButton3, &TXiButton::clicked, this, &TZ_DLL_FOTO_LoadForm::clearPicture);
    connect(XiButton4, &TXiButton::clicked, this, &TZ_DLL_FOTO_LoadForm::refreshPreview);
    connect(XiButton5, &TXiButton::clicked, this, &TZ_DLL_FOTO_LoadForm::okClicked);
    connect(XiButton6, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    // Also fires when a line drag ends inside the control, so the preview is renewed without
    // "Odśwież podgląd".
    connect(CropImage1, &TCropImage::clicked, this, &TZ_DLL_FOTO_LoadForm::refreshPreview);
}

TZ_DLL_FOTO_LoadForm::~TZ_DLL_FOTO_LoadForm() = default;

int TZ_DLL_FOTO_LoadForm::run()
{
    centerWhenShown();
    return showModalTag();
}

const QImage &TZ_DLL_FOTO_LoadForm::previewImage() const
{
    return Image1->image();
}

void TZ_DLL_FOTO_LoadForm::openFileClicked()
{
    FileDialog dialog(this);
    dialog.setObjectName(u"OpenPictureDialog1"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(fileFilter);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    loadFile(dialog.selectedFiles().constFirst());
}

// Returns false after telling the user why, with the current picture, its name and the preview
// left as they were.
bool TZ_DLL_FOTO_LoadForm::loadFile(const QString &path)
{
    // The type comes from the content and the size from the header, both before any decoding:
    // a small file claiming a huge picture is refused without allocating it.
    QByteArray data;
    // The checked bytes come back in data and are the ones decoded, so the file is not read a
    // second time between check and decoding.
    PictureCheck::Result check =
        PictureCheck::checkFile(path, PictureCheck::Jpeg | PictureCheck::Bmp, maxFileBytes, &data);
    QImage picture;
    if (check.ok())
        picture = PictureCheck::decode(data, &check);
    // Both are tested because decoding can fail after a good check, and it is given check to
    // record its own verdict.
    if (picture.isNull() || !check.ok()) {
        QString message;
        if (check.verdict == PictureCheck::Verdict::TooLarge)
            message = PictureCheck::tooLargeText(check.size);
        else if (check.verdict == PictureCheck::Verdict::TooManyBytes)
            message = fileTooLargeText + QDir::toNativeSeparators(path);
        else
            message = u"Nie można odczytać obrazu z pliku "_s + QDir::toNativeSeparators(path);
        // The message may hold a path, whose characters must show as plain text and not act as
        // markup.
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(message));
        return false;
    }
    CropImage1->setPicture(picture);
    // Only the name is kept, without its folder; this is what goes to the store.
    GetFileName = QFileInfo(path).fileName();
    // The preview starts with the area inside the freshly reset lines, not the whole picture.
    refreshPreview();
    return true;
}

void TZ_DLL_FOTO_LoadForm::loadClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage picture = clipboard ? clipboard->image() : QImage();
    // An empty clipboard is reported only in the window title; the loaded picture stays.
    if (picture.isNull()) {
        setWindowTitle(u"no image"_s);
        return;
    }
    // The clipboard hands over an image already decoded, so only its dimensions are left to check
    // here.
    if (!PictureCheck::withinBound(picture.size())) {
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(PictureCheck::tooLargeText(picture.size())));
        return;
    }
    // Only now: a refused clipboard leaves the file's picture, and so its name, in place.
    GetFileName.clear();
    CropImage1->setPicture(picture);
    refreshPreview();
}

void TZ_DLL_FOTO_LoadForm::clearPicture()
{
    GetFileName.clear();
    CropImage1->setPicture(QImage());
}

// Scrolls back to the corner first, so a new cut-out is not shown from the previous one's offset.
void TZ_DLL_FOTO_LoadForm::refreshPreview()
{
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    Image1->move(0, 0);
    Image1->setImage(CropImage1->GetRegion());
}

void TZ_DLL_FOTO_LoadForm::okClicked()
{
    // Cuts again from the current lines, so a change made since the last preview is what gets
    // stored. After clearPicture the region is null and "OK" does nothing.
    refreshPreview();
    if (Image1->image().isNull())
        return;
    storeJpeg(PhotoJpeg::encode(Image1->image()));
}

// True only when the photo was stored. An encoding failure or an oversized JPEG leaves the dialog
// open, so the user can narrow the crop and try again; a failed write closes it.
bool TZ_DLL_FOTO_LoadForm::storeJpeg(const QByteArray &jpeg)
{
    // Resolved once here, so the check and the message below use the same limit; a second "OK"
    // finds the value unchanged.
    msize = PhotoJpeg::effectiveMegabytes(msize);
    if (jpeg.isEmpty()) {
        // The encoder gave nothing: say so rather than leave "OK" without an answer.
        ZDLLInfo(4, encodeFailedText);
        return false;
    }
    // The limit applies to the encoded cut-out, not to the file it came from.
    if (!PhotoJpeg::fits(jpeg.size(), msize)) {
        ZDLLInfo(4, PhotoJpeg::tooLargeText(msize));
        return false;
    }
    // The false argument fetches the caller's connection without trying to open it.
    PhotoStore store(QSqlDatabase::database(m_connection, false));
    PhotoStore::Outcome outcome;
    // In mode 1 the photo's own id decides: non-zero updates that photo, 0 inserts a new one. Any
    // other mode stores by the owner pair fidm and fid1.
    if (FotoIDMode == 1)
        outcome = foto_id != 0 ? store.update(foto_id, jpeg, GetFileName) : store.insert(jpeg, GetFileName);
    else
        outcome = store.storeForOwner(fidm, fid1, jpeg, GetFileName);
    if (!outcome.ok()) {
        // The caller would take a silent 0 for "Anuluj".
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(outcome.error));
        // The exports turn every tag but TagOk into 0, so a failed write reaches the caller as not
        // stored.
        closeWithTag(TagCancel);
        return false;
    }
    // Set before closing, because the caller reads it as soon as run() returns.
    id_out = outcome.id;
    closeWithTag(TagOk);
    return true;
}

} // namespace qbn
