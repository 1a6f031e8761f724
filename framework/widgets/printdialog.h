// The print dialog of both deliverables: Qt's own, with its output file made safe. Qt completes
// the "Plik wyjściowy" field through a file model that opens every file whose name says nothing
// of its type to read it, on the window thread: /proc/kmsg then blocks it for good. Its
// "..." button opens Qt's own file dialog, which reads the files of its folder the same way and
// writes dates and sizes in English. Here the field completes through a model that knows files
// by their names only and the button opens the one FileDialog.
//
// Qt's own check of the output file opens it before it asks about replacing it, and opening a
// named pipe waits until something reads it: the window thread stops. Here the field is judged by
// its type alone (checkOutputFile): a folder, pipe, device or socket is refused with the reason,
// an existing file replaced only after the question, and nothing is opened on the way.
//
// Printing to a PDF file stays: on a station without a printer it is the only way a note or a
// grid can be printed at all, and the user meets it where every print dialog offers it.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QPrintDialog>

class QComboBox;
class QLineEdit;

TARVO_WIDGETS_BEGIN

class PrintDialog : public QPrintDialog
{
    Q_OBJECT

public:
    explicit PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

    // The path the file field names, a relative one in the home folder.
    QString outputPath() const;

private:
    // "Wydrukuj": the file field's path checked and, for a file, the dialog accepted without Qt's
    // own check; a printer goes through Qt's.
    void confirm();
    // The "..." button: a PDF file chosen in the FileDialog, starting where the field points.
    void browse();

    QLineEdit *m_file = nullptr;
    QComboBox *m_printers = nullptr;
};

// Whether the printer's output file, when it has one, may be printed into: a folder, pipe, device
// or socket is refused with a message over parent. For every print to file after its dialog,
// whichever way the dialog was answered.
bool printOutputUsable(const QPrinter &printer, QWidget *parent);

TARVO_WIDGETS_END
