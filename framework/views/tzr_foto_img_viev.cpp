#include "framework/views/tzr_foto_img_viev.h"

#include "framework/core/tzr_dialog.h"
#include "framework/helpers/outputfilecheck.h"
#include "framework/helpers/tmygraph.h"
#include "framework/report/reportvariables.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Image1: a click on the picture closes the window.
class TZR_FOTO_IMG_Viev::PictureLabel : public QLabel
{
public:
    explicit PictureLabel(QDialog *window) : QLabel(window), m_window(window) {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_window->reject();
    }

private:
    QDialog *m_window;
};

TZR_FOTO_IMG_Viev::TZR_FOTO_IMG_Viev(TZR_Dialog &dialog, QWidget *parent) : QDialog(parent), m_dialog(dialog)
{
    setObjectName(u"TZR_FOTO_IMG_Viev"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
    QPalette maroon = palette();
    maroon.setColor(QPalette::Window, TmyGraph::toQColor(StoredColor::clMaroon));
    setPalette(maroon);
    setAutoFillBackground(true);

    m_bar = new QWidget(this);
    m_bar->setObjectName(u"Panel1"_s);
    m_bar->setAutoFillBackground(true);
    m_bar->setPalette(QGuiApplication::palette());
    auto *barLayout = new QHBoxLayout(m_bar);
    const struct
    {
        const char *name;
        QString text;
        void (TZR_FOTO_IMG_Viev::*command)();
    } buttons[] = {
        {"ClipboardButton", u"Do schowka"_s, &TZR_FOTO_IMG_Viev::ToClipboard},
        {"PrintButton", u"Drukuj"_s, &TZR_FOTO_IMG_Viev::Print},
        {"SaveButton", u"Zapisz na dysk"_s, nullptr},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(b.text, m_bar);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.command)
            connect(button, &QPushButton::clicked, this, b.command);
        else
            connect(button, &QPushButton::clicked, this, [this] { SaveToDisk(); });
        barLayout->addWidget(button);
    }
    barLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"ScrollBox1"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setPalette(maroon);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(maroon);
    m_image = new PictureLabel(this);
    m_image->setObjectName(u"Image1"_s);
    m_scroll->setWidget(m_image);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);

    m_asker = [](QWidget *owner) {
        fw::FileDialog dialog(owner);
        dialog.setObjectName(u"SaveDialog1"_s);
        // The dialog adds the suffix itself, so the name it asks about replacing is the one written.
        dialog.setUpSave(QString(), u"JPG (*.jpg)"_s, u"jpg"_s);
        return dialog.choose();
    };
    m_printer = [this](const fw::ReportDocument &pages, const fw::ReportTable &table) {
        fw::TFR_Tool tool;
        fw::ReportPreviewWindow preview(pages, table, tool, this);
        preview.run();
    };
}

TZR_FOTO_IMG_Viev::~TZR_FOTO_IMG_Viev() = default;

void TZR_FOTO_IMG_Viev::setPhoto(const QImage &picture, const QByteArray &jpeg)
{
    m_picture = picture;
    m_jpeg = jpeg;
    m_image->setPixmap(QPixmap::fromImage(picture));
    // The scroll ranges follow the picture's own size.
    m_image->resize(picture.size());
}

void TZR_FOTO_IMG_Viev::setBarVisible(bool visible)
{
    m_bar->setVisible(visible);
}

void TZR_FOTO_IMG_Viev::ToClipboard()
{
    QGuiApplication::clipboard()->setImage(m_picture);
}

fw::ReportDocument TZR_FOTO_IMG_Viev::printPage(const QImage &picture, const fw::ReportVariables &vars)
{
    namespace G = fw::ReportGeometry;

    constexpr qreal captionHeight = 32;
    const QRectF area(G::Margin, G::Margin, G::PageWidth - 2 * G::Margin, G::PageHeight - 2 * G::Margin);
    fw::ReportPage page;
    fw::ReportItem caption;
    caption.kind = fw::ReportItem::Kind::Box;
    caption.rect = QRectF(area.left(), area.top(), area.width(), captionHeight);
    caption.text = vars.value(u"cp"_s);
    caption.pixelSize = 16;
    caption.bold = true;
    caption.align = Qt::AlignHCenter | Qt::AlignVCenter;
    page.items.append(caption);

    const QRectF pictureArea(area.left(), area.top() + captionHeight + 8, area.width(),
                             area.height() - captionHeight - 8);
    const QRect fitted =
        TmyGraph::miniaturkaRect(picture.size(), QSize(int(pictureArea.width()), int(pictureArea.height())));
    if (!fitted.isEmpty()) {
        fw::ReportItem image;
        image.kind = fw::ReportItem::Kind::Picture;
        image.rect = QRectF(fitted).translated(pictureArea.left(), pictureArea.top());
        // Centred across the page, at the top of the space under the caption.
        image.rect.moveTop(pictureArea.top());
        image.picture = picture;
        page.items.append(image);
    }

    fw::ReportDocument doc;
    doc.pages.append(page);
    return doc;
}

void TZR_FOTO_IMG_Viev::Print()
{
    fw::ReportVariables vars;
    fw::TFR_Tool::VAdd(vars, u"cp"_s, windowTitle());
    // The data exports of the preview carry the caption as their title.
    fw::ReportTable table;
    table.header = vars.value(u"cp"_s);
    m_printer(printPage(m_picture, vars), table);
}

bool TZR_FOTO_IMG_Viev::SaveToDisk()
{
    // The name as the dialog gave it: a suffix added here would replace a file the dialog never
    // asked about.
    const QString path = m_asker(this);
    if (path.isEmpty())
        return false;
    // A rename over a pipe or a device node would swap it for a plain file.
    const OutputFileCheck target = checkOutputFile(path);
    if (target.refused()) {
        m_dialog.OK_Stop(target.refusal.toHtmlEscaped());
        return false;
    }
    // The stored bytes as they are: a re-encode would lose quality. A temporary file and a rename,
    // so a failed write never leaves half a picture under the chosen name.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(m_jpeg) == m_jpeg.size();
    if (ok) {
        // A photo saved for others to use keeps the usual permissions (the user's umask).
        ok = file.commit();
    } else {
        file.cancelWriting();
    }
    if (!ok)
        m_dialog.OK_Stop((u"Nie można zapisać pliku "_s + path + u": "_s + file.errorString()).toHtmlEscaped());
    return ok;
}
