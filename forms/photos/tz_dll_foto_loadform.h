// The load-and-crop dialog behind ZDLLFOTOID_LI and ZDLLFOTO_LI: a picture from a file or the
// clipboard, cut out with the crop control and stored as JPEG in the photo database.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QImage>
#include <QString>

class QScrollArea;

namespace qbn {

class TCropImage;
class TXiButton;

// The preview: the cut-out at full resolution, sized to it, painted straight from the image.
class TFotoPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TFotoPreview(QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

class TZ_DLL_FOTO_LoadForm : public TagDialog
{
    Q_OBJECT

public:
    static const QString hintText;
    static const QString fileFilter;
    // The largest picture file read (the bound itself is refused before reading): Qt's image
    // allocation limit, kept at its default of 128 MB, refuses any decoded picture above that,
    // and no file of a picture within it is larger than this, so a bigger file is never read
    // whole into memory.
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
    // "Plik jest za duży: " + the file's path.
    static const QString fileTooLargeText;

    // connectionName: the caller's open connection to the photo database, used and never closed.
    explicit TZ_DLL_FOTO_LoadForm(const QString &connectionName, QWidget *parent = nullptr);
    ~TZ_DLL_FOTO_LoadForm() override;

    // Centred on the screen; TagOk once a photo is stored.
    int run();

    // The largest photo in megabytes of 1,000,000 bytes (0 or below: 3, stored back at "OK").
    int msize = 3;
    int fidm = 0;
    int fid1 = 0;
    // The photo to replace; 0 for a new one.
    int foto_id = 0;
    // 1: by the photo's own id; 0: the one photo of owner pair (fidm, fid1).
    quint8 FotoIDMode = 1;
    // The stored photo's id after TagOk.
    int id_out = 0;
    // The picture's file name without its folder; empty for the clipboard.
    QString GetFileName;

    // "Ładuj z pliku" once a file is chosen: checked before it is decoded, a file of maxFileBytes
    // or more without reading it; a refused file leaves the picture and the file name as they
    // were. True when loaded.
    bool loadFile(const QString &path);
    // "Ładuj ze schowka"
    void loadClipboard();
    // "Wyczyść"
    void clearPicture();
    // "Odśwież podgląd": the preview becomes the crop control's cut-out.
    void refreshPreview();
    // "OK"
    void okClicked();
    // The limit check and the store of "OK" for data already encoded; closes the form unless
    // the data is too large.
    bool storeJpeg(const QByteArray &jpeg);

    const QImage &previewImage() const;

private:
    void openFileClicked();

    QString m_connection;
    TCropImage *CropImage1;
    QScrollArea *ScrollBox1;
    TFotoPreview *Image1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton3;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
    TXiButton *XiButton6;
};

} // namespace qbn
