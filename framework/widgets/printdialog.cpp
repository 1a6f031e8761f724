#include "framework/widgets/printdialog.h"

#include "framework/helpers/outputfilecheck.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {

void warn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    runModal(box);
}

} // namespace

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
{
    // The names Qt's own form gives the printer list, the file field and its button.
    m_file = findChild<QLineEdit *>(u"filename"_s);
    m_printers = findChild<QComboBox *>(u"printers"_s);
    if (m_file) {
        // Qt's completer goes with its model before this dialog's events run: the model has begun
        // to list the home folder and would look into what it finds there as the listing arrives.
        // (The field deletes a completer of its own when it takes another.)
        const QPointer<QCompleter> qtCompleter = m_file->completer();
        const QPointer<QAbstractItemModel> qtModel = qtCompleter ? qtCompleter->model() : nullptr;
        // Rooted where Qt's printing puts a relative name.
        m_file->setCompleter(new QCompleter(newNameOnlyFileModel(QDir::homePath(), m_file), m_file));
        delete qtCompleter.data();
        if (qobject_cast<QFileSystemModel *>(qtModel.data()))
            delete qtModel.data();
    }
    if (auto *button = findChild<QAbstractButton *>(u"fileBrowser"_s)) {
        disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        connect(button, &QAbstractButton::clicked, this, &PrintDialog::browse);
    }
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::confirm);
    }
}

QString PrintDialog::outputPath() const
{
    QString typed = m_file ? m_file->text().trimmed() : QString();
    if (!typed.isEmpty() && QDir::isRelativePath(typed))
        typed = QDir::home().filePath(typed);
    return typed;
}

void PrintDialog::confirm()
{
    if (!m_file || !m_file->isEnabled()) {
        // A printer: Qt's own checks of its options, which open no file.
        if (!QMetaObject::invokeMethod(this, "_q_checkFields", Qt::DirectConnection))
            QPrintDialog::accept();
        return;
    }
    const QString path = outputPath();
    const OutputFileCheck target = checkOutputFile(path);
    if (target.refused()) {
        warn(this, windowTitle(), target.refusal);
        return;
    }
    if (target.exists()) {
        QMessageBox box(QMessageBox::Question, windowTitle(), replaceFileQuestion(path),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (runModal(box) != QMessageBox::Yes)
            return;
    }
    QPrintDialog::accept();
}

void PrintDialog::browse()
{
    if (!m_file)
        return;
    FileDialog dialog(this, QPrintDialog::tr("Print To File ..."));
    // The field's folder, as Qt's printing reads it (a relative name lies in the home folder),
    // else the folder used last; the dialog asks about overwriting when it prints.
    const QString typed = outputPath();
    const QFileInfo field(typed);
    const QString proposed = typed.isEmpty() || field.isDir() ? QString()
                             : field.absoluteDir().exists()   ? field.absoluteFilePath()
                                                              : field.fileName();
    dialog.setUpSave(proposed, u"PDF (*.pdf)"_s, u"pdf"_s);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (field.isDir())
        dialog.setDirectory(field.absoluteFilePath());
    const QString chosen = dialog.choose();
    if (chosen.isEmpty())
        return;
    m_file->setText(QDir::toNativeSeparators(chosen));
    // The file printer is the list's last entry; choosing it enables the field.
    if (m_printers && m_printers->count() > 0)
        m_printers->setCurrentIndex(m_printers->count() - 1);
}

bool printOutputUsable(const QPrinter &printer, QWidget *parent)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return true;
    const OutputFileCheck target = checkOutputFile(printer.outputFileName());
    if (!target.refused())
        return true;
    warn(parent, parent ? parent->windowTitle() : QString(), target.refusal);
    return false;
}

TARVO_WIDGETS_END
