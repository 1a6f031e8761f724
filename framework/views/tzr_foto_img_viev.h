// The full-size photo viewer: the picture on maroon, closed by a click on it, with a bar that
// copies it to the clipboard, prints it with its caption, or saves the stored JPEG to a file.
#pragma once

#include "framework/report/reportlayout.h"
#include "framework/report/reporttable.h"
#include "framework/report/reportvariables.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QLabel>

#include <functional>

class QPushButton;
class QScrollArea;
class TZR_Dialog;

class TZR_FOTO_IMG_Viev : public QDialog
{
    Q_OBJECT

public:
    // The file to save to, as written (the asker adds any suffix and asks before replacing a
    // file); empty cancels.
    using SaveFileAsker = std::function<QString(QWidget *parent)>;
    // Shows the printout's pages (the report preview, from which they are printed).
    using PagePrinter = std::function<void(const fw::ReportDocument &pages, const fw::ReportTable &table)>;

    // dialog tells the user when a save fails; it must outlive the window.
    explicit TZR_FOTO_IMG_Viev(TZR_Dialog &dialog, QWidget *parent = nullptr);
    ~TZR_FOTO_IMG_Viev() override;

    // The decoded picture and the stored bytes it came from (saved as they are).
    void setPhoto(const QImage &picture, const QByteArray &jpeg);
    void setBarVisible(bool visible);

    void setSaveFileAsker(SaveFileAsker asker) { m_asker = std::move(asker); }
    void setPagePrinter(PagePrinter printer) { m_printer = std::move(printer); }

    const QImage &picture() const { return m_picture; }

    // The one printed page: the caption (the report's variable "cp") over the picture, shrunk to
    // the page when larger, never enlarged.
    static fw::ReportDocument printPage(const QImage &picture, const fw::ReportVariables &vars);

    // The bar's commands.
    void ToClipboard();
    void Print();
    // False when cancelled or when the file could not be written (the user is told).
    bool SaveToDisk();

private:
    class PictureLabel;

    TZR_Dialog &m_dialog;
    QImage m_picture;
    QByteArray m_jpeg;
    SaveFileAsker m_asker;
    PagePrinter m_printer;
    QWidget *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    PictureLabel *m_image = nullptr;
};
