// A user printing to a PDF file through the shared print dialog, as a modal-window runner.
#pragma once

#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>

// Each modal window's class name goes to shown. The shared print dialog (whose output file field
// and "..." read no file) gets pdf as its output file and is accepted while accept() says so;
// any other window is refused.
inline fw::ModalRunner printingTo(const QString &pdf, QStringList *shown,
                                  std::function<bool()> accept = [] { return true; })
{
    return [pdf, shown, accept = std::move(accept)](QDialog &dialog) {
        shown->append(QString::fromLatin1(dialog.metaObject()->className()));
        auto *print = qobject_cast<fw::PrintDialog *>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFileName(pdf);
        return int(accept() ? QDialog::Accepted : QDialog::Rejected);
    };
}
