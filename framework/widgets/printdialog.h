// The print dialog of both deliverables: Qt's own, with its output file made safe. Qt completes
// the "Plik wyjściowy" field through a file model that opens every file whose name says nothing
// of its type to read it, on the window thread: /proc/kmsg then blocks it for good. Its
// "..." button opens Qt's own file dialog, which reads the files of its folder the same way and
// writes dates and sizes in English. Here the field completes through a model that knows files
// by their names only and the button opens the one FileDialog.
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

private:
    // The "..." button: a PDF file chosen in the FileDialog, starting where the field points.
    void browse();

    QLineEdit *m_file = nullptr;
    QComboBox *m_printers = nullptr;
};

TARVO_WIDGETS_END
