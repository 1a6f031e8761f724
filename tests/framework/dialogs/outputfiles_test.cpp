// Every place where the user names a file the program writes, with a named pipe, a folder or a
// regular file standing at that name: the pipe and the folder are refused with the reason and left
// as they are, a regular file is replaced (after the question, where the place asks one), and the
// window thread never waits on the pipe. A place that opened the pipe would block in open() until
// a reader came: a watchdog thread then comes as that reader, so the row fails instead of hanging.
#include "framework/cab/tcabfile.h"
#include "framework/core/tzrconfig.h"
#include "framework/dbtools/databasecopy.h"
#include "framework/dbtools/dbbackupservice.h"
#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/helpers/clock.h"
#include "framework/export/tds_export_form.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/dataset.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/views/tzr_foto_img_viev.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What stands at the obstacle name before the place writes. outputRowName uses the value as an
// index into its array of names, so the order here and there must stay the same.
enum class Obstacle { Pipe, Folder, File };

// What the user met while the place wrote.
struct Met
{
    QStringList refusals;  // messages shown (message boxes, the facade's OK_Stop, returned errors)
    QStringList questions; // questions about replacing a file, each answered yes
    QStringList pastRunner; // message boxes Qt ran itself, past the modal runner (answered no)
};

// Comes as the pipe's reader when the window thread has not come back by then, over and over
// until it does: a writer blocked in open() goes on (its writes then fail), and fired() says it.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &pipe) : m_pipe(QFile::encodeName(pipe)), m_thread([this] { watch(); }) {}
    ~PipeWatchdog()
    {
        {
            // m_done is set under the mutex so that the change cannot slip in between the thread's
            // test of the flag and its wait, which would lose the wake-up. The lock is released
            // before the join, as the thread needs it to finish.
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        // Returns true as soon as m_done is set, so a place that finishes in time ends the thread
        // without the pipe ever being opened. False means that 15 seconds passed and the window
        // thread is still busy.
        if (m_wake.wait_for(lock, std::chrono::seconds(15), [this] { return m_done; }))
            return;
        m_fired = true;
        while (!m_done) {
            // The lock is given up during the work on the pipe so that the destructor can set
            // m_done meanwhile; the loop condition is read with the lock held again.
            lock.unlock();
            // With O_NONBLOCK a FIFO opens for reading at once, writer or not, and having a reader
            // releases a writer blocked in open(). Without the flag this thread could block here
            // itself, and the join in the destructor would not end.
            const int fd = ::open(m_pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                char buffer[4096];
                // Takes what is waiting and stops at 0, when no writer has the pipe open, or at
                // -1, when a writer has it open but nothing is there yet. Closing the descriptor
                // then leaves the writer without a reader, so its next write fails.
                while (::read(fd, buffer, sizeof buffer) > 0) {
                }
                ::close(fd);
            }
            lock.lock();
            // Pauses 20 ms between visits, so a place that opens the pipe a second time finds a
            // reader again. The destructor's notify cuts the pause short.
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; });
        }
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    // Atomic because fired() reads it on the window thread without taking the mutex.
    std::atomic<bool> m_fired{false};
    // Must stay the last member: the thread starts as soon as it is constructed and uses the
    // mutex, the condition variable and the flags, which therefore have to be built before it.
    std::thread m_thread;
};

bool isPipe(const QString &path)
{
    // lstat does not follow links, so a symbolic link left in the pipe's place is not taken for
    // the pipe. A missing name makes lstat fail and gives false as well.
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

fw::ReportTable smallReport()
{
    fw::ReportTable t;
    t.header = u"Zdarzenia maszyny Szlifierka"_s;
    t.columns = {{u"lp"_s, u"Lp."_s, 40, 1}, {u"opis"_s, u"Opis zdarzenia"_s, 300, 0}};
    // Several readable checks search for "Postój awaryjny"; its ó makes them fail for a file
    // written in the wrong encoding too.
    t.rows = {{u"1"_s, u"Postój awaryjny"_s}, {u"2"_s, u"Praca"_s}};
    return t;
}

QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 80);
    return bytes;
}

QString textOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, so the caller's comparison fails instead
    // of this helper.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Python script that gets the document's path as its argument and prints a JSON array of two
// strings: the mimetype entry, and content.xml with each tag replaced by a space so that words
// from neighbouring elements do not run together.
const char *const OdtText = R"(
import json, sys, zipfile, re
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps([z.read("mimetype").decode(), re.sub("<[^>]+>", " ", z.read("content.xml").decode())]))
)";

// Declared ahead because Place's functions take the fixture by reference, while the fixture in
// turn hands out the list of places.
class OutputFiles;

// One place where the user names a file to write.
struct Place
{
    const char *name;
    // The file name the user gives, in the test's folder; the obstacle stands at obstacleName
    // (the same, unless the place writes beside the name it is given).
    QString chosenName;
    QString obstacleName;
    // Whether the place itself asks before it replaces a regular file. Elsewhere the save dialog
    // asks (here its scripted stand-in answers), or the operator chose a target folder whose
    // older copies are replaced by design.
    bool asks;
    // Quick export passes over a name that is taken and writes beside it.
    bool picksAnotherName;
    // Writes to the chosen path; the path written on success.
    std::function<QString(OutputFiles &, const QString &path, Met &met)> write;
    // Whether path holds what the place writes, as a reader of its format sees it.
    std::function<bool(OutputFiles &, const QString &path)> readable;
};

// The first parameter is an index into places(), the second is what gets put in the way.
class OutputFiles : public ::testing::TestWithParam<std::tuple<int, Obstacle>>
{
public:
    static const std::vector<Place> &places();

    TempFolder folder;
    // Holds inputs and helper files. They stay out of folder because the test lists that folder at
    // the end and accepts nothing in it but the obstacle.
    TempFolder source;
    ScriptedDialog dialog;
    ManualClock clock{TDateTime::encode(2026, 3, 7, 9, 5, 0)};
    // Initialised from clock, so clock has to be declared before it.
    fw::TFR_Tool tool{clock};
    fw::ReportTable table = smallReport();
    std::unique_ptr<TestDatabase> db;

    // Message boxes through the modal runner: a question is answered yes, anything else is a
    // refusal. The shared print dialog is filled in and its "Wydrukuj" pressed, as a user does.
    fw::ModalRunner answering(Met &met, const QString &printTo)
    {
        // met is captured by reference and has to outlive the runner; printTo is copied.
        return [&met, printTo](QDialog &d) -> int {
            if (auto *box = qobject_cast<QMessageBox *>(&d)) {
                // The Yes button is what tells a question from a refusal, whatever the box's icon
                // or title.
                if (box->button(QMessageBox::Yes)) {
                    met.questions.append(box->text());
                    return QMessageBox::Yes;
                }
                met.refusals.append(box->text());
                return QMessageBox::Ok;
            }
            auto *print = qobject_cast<fw::PrintDialog *>(&d);
            // Any other dialog is rejected at once, so an unexpected one cannot hold up the row.
            if (!print)
                return QDialog::Rejected;
            print->show();
            auto *printers = print->findChild<QComboBox *>(u"printers"_s);
            auto *file = print->findChild<QLineEdit *>(u"filename"_s);
            auto *buttons = print->findChild<QDialogButtonBox *>();
            if (!printers || !file || !buttons) {
                ADD_FAILURE() << "the print dialog's controls were not found";
                return QDialog::Rejected;
            }
            // The last entry of the printer list is the one used for printing to the file named on
            // the next line.
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(printTo);
            buttons->button(QDialogButtonBox::Ok)->click();
            // A refusal keeps the dialog open: the user then cancels it.
            const int result = print->isVisible() ? int(QDialog::Rejected) : print->result();
            print->hide();
            return result;
        };
    }

    // A database, for the places that read or write one.
    TestDatabase &database()
    {
        // Created on first use, so the rows that need no database do not set one up.
        if (!db)
            db = std::make_unique<TestDatabase>();
        return *db;
    }

    void TearDown() override
    {
        // Both settings are static and outlive the fixture. Without the reset the next row would
        // start with this row's folder, and the chooser would keep a reference to a path that no
        // longer exists.
        fw::ReportPreviewWindow::setLastExportFolder(QString());
        TDS_Export_form::setSaveFileChooser({});
    }
};

QString previewExport(OutputFiles &f, fw::ExportFormat format, const QString &path, Met &met)
{
    fw::ReportPreviewWindow window(f.table, f.tool);
    // Stands in for the save dialog and returns the path unasked, so the questions counted in met
    // are those of the export itself.
    window.setSaveFileAsker([&](fw::ExportFormat, const QString &) { return path; });
    const fw::ScopedModalRunner runner(f.answering(met, {}));
    return window.exportAs(format) ? path : QString();
}

Place previewExportPlace(const char *name, fw::ExportFormat format, std::function<bool(const QString &)> readable)
{
    const QString file = u"raport."_s + fw::ReportPreviewWindow::extension(format);
    // With PNG the chosen raport.png leads to a file named raport_1.png, so the obstacle has to
    // stand at that name to be in the way at all.
    const QString obstacle = format == fw::ExportFormat::Png ? u"raport_1.png"_s : file;
    // The two flags are asks and picksAnotherName. The lambdas copy format and readable, because
    // the Place lives on in the static list after this function has returned.
    return {name, file, obstacle, true, false,
            [format](OutputFiles &f, const QString &path, Met &met) { return previewExport(f, format, path, met); },
            [readable](OutputFiles &, const QString &path) { return readable(path); }};
}

QString exportForm(OutputFiles &f, int button, const QString &path, Met &met)
{
    DataSet ds(f.database().connectionName());
    // rdb$database is Firebird's system table with a single row, so the select gives exactly one
    // row and no table has to be made for it.
    ds.setSelectSql(u"select cast('Postój' as varchar(20)) as OPIS, 7 as ILE from rdb$database"_s);
    if (!ds.open()) {
        ADD_FAILURE() << ds.lastError().toStdString();
        return {};
    }
    TDS_Export_set request;
    // The request holds only a pointer, so ds is declared before the form and outlives it.
    request.DS = &ds;
    request.w_name = u"Zdarzenia"_s;
    request.f[0] = {u"OPIS"_s, u"Opis"_s, 0, {}, {}};
    request.f[1] = {u"ILE"_s, u"Ilość"_s, 1, {}, {}};
    // A true count here: 2 for the fields f[0] and f[1].
    request.c_fields = 2;
    TDS_Export_form::setSaveFileChooser([&](QWidget *, const TDS_Export_form::SaveRequest &) { return path; });
    // The workbook's own question, about a file only.
    if (button == 1 && QFileInfo(path).isFile())
        f.dialog.answer(u"YesNo"_s, true);
    TDS_Export_form form(request, f.dialog);
    form.show();
    // Lets the pending show and layout events run before the button is clicked.
    QCoreApplication::processEvents();
    // The number is part of the button's object name; the list of places uses 1 for the workbook,
    // 2 for CSV, 3 for HTML and 6 for XML.
    QTest::mouseClick(form.findChild<fw::TXiButton *>(u"XiButton"_s + QString::number(button)), Qt::LeftButton);
    // This form speaks through the scripted dialog rather than message boxes, so its refusals and
    // questions are taken from the recorded calls once the click has returned.
    for (const ScriptedDialog::Call &c : f.dialog.calls(u"OK_Stop"_s))
        met.refusals.append(c.texts.value(0));
    for (const ScriptedDialog::Call &c : f.dialog.calls(u"YesNo"_s))
        met.questions.append(c.texts.value(0));
    // The click gives no result, so the absence of a refusal is what counts as success.
    return met.refusals.isEmpty() ? path : QString();
}

Place exportFormPlace(const char *name, int button, const QString &file, bool asks,
                      std::function<bool(const QString &)> readable)
{
    return {name, file, file, asks, false,
            [button](OutputFiles &f, const QString &path, Met &met) { return exportForm(f, button, path, met); },
            [readable](OutputFiles &, const QString &path) { return readable(path); }};
}

// Whether a cell of the rows a reader gave is text.
bool rowsHold(const QJsonArray &rows, const QString &text)
{
    // Compares whole cells, so leftover quotes or padding make the check fail. A row that is not
    // an array reads as an empty one and is passed over.
    for (const QJsonValue &row : rows)
        for (const QJsonValue &cell : row.toArray())
            if (cell.toString() == text)
                return true;
    return false;
}

bool pdfSays(const QString &path, const QString &text)
{
    return outsidereader::pdfText(path).contains(text);
}

const std::vector<Place> &OutputFiles::places()
{
    using fw::ExportFormat;
    // The list is needed while the test rows are being registered, before a fixture exists; that
    // is why the functions receive the fixture as an argument instead of capturing it.
    static const std::vector<Place> all = {
        {"PreviewPrint", u"wydruk.pdf"_s, u"wydruk.pdf"_s, true, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             fw::ReportPreviewWindow window(f.table, f.tool);
             const fw::ScopedModalRunner runner(f.answering(met, path));
             window.print();
             return met.refusals.isEmpty() ? path : QString();
         },
         [](OutputFiles &, const QString &path) { return pdfSays(path, u"Postój awaryjny"_s); }},
        {"CommentMemoPrint", u"notatka.pdf"_s, u"notatka.pdf"_s, true, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             TZR_F_DataM dm(u"zasoby"_s);
             AdvMemo memo;
             memo.setPlainText(u"Uwagi do zmiany"_s);
             const fw::ScopedModalRunner runner(f.answering(met, path));
             dm.ADVMEMOEdit(TZR_F_DataM::Print, &memo);
             return met.refusals.isEmpty() ? path : QString();
         },
         [](OutputFiles &, const QString &path) { return pdfSays(path, u"Uwagi do zmiany"_s); }},
        {"GridPreviewPrint", u"siatka.pdf"_s, u"siatka.pdf"_s, true, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             TZRConfig cfg;
             // The settings file goes to source, as an extra file in folder would break the check
             // for leftovers.
             cfg.A.AppLIniFile = std::make_unique<TIniFile>(f.source.filePath(u"TarvoVidaSVSetsLSets.ini"_s));
             TZR_WF wf{cfg, [&f]() -> TZR_Dialog & { return f.dialog; }};
             QTableWidget sg(0, 1);
             wf.WC_VGrid(&sg, u"Zdarzenia"_s);
             sg.setRowCount(1);
             // The table takes ownership of the item, so it is not deleted here.
             sg.setItem(0, 0, new QTableWidgetItem(u"Postój"_s));
             const fw::ScopedModalRunner runner(f.answering(met, path));
             // Replaces the preview's modal run: it finds the action by its text "Drukuj" and
             // triggers it, and the print dialog that follows is filled in by the runner above.
             wf.setPrintPreviewRunner([](QPrintPreviewDialog &d) {
                 for (QAction *a : d.findChildren<QAction *>())
                     if (a->text() == u"Drukuj"_s)
                         a->trigger();
             });
             wf.WC_VGridMenu(&sg, 1);
             return met.refusals.isEmpty() ? path : QString();
         },
         [](OutputFiles &, const QString &path) { return pdfSays(path, u"Postój"_s); }},
        {"QuickExport", u"raport.pdf"_s, u"raport.pdf"_s, false, true,
         [](OutputFiles &f, const QString &path, Met &met) {
             // quickExport takes no path, so the chosen one is handed over in two parts: the base
             // name through the tool and the folder through the last export folder. What it
             // returns is the name it settled on itself.
             f.tool.ExportFileName(QFileInfo(path).completeBaseName());
             fw::ReportPreviewWindow::setLastExportFolder(QFileInfo(path).absolutePath());
             fw::ReportPreviewWindow window(f.table, f.tool);
             const fw::ScopedModalRunner runner(f.answering(met, {}));
             return window.quickExport();
         },
         [](OutputFiles &, const QString &path) { return pdfSays(path, u"Postój awaryjny"_s); }},
        previewExportPlace("ExportPdf", ExportFormat::Pdf, [](const QString &p) { return pdfSays(p, u"Postój awaryjny"_s); }),
        previewExportPlace("ExportPng", ExportFormat::Png, [](const QString &p) { return !QImage(p).isNull(); }),
        previewExportPlace("ExportHtml", ExportFormat::Html,
                           [](const QString &p) { return textOf(p).contains(u"<td>Postój awaryjny</td>"_s); }),
        previewExportPlace("ExportXlsx", ExportFormat::Xlsx,
                           [](const QString &p) {
                               return rowsHold(outsidereader::pythonRows(outsidereader::XlsxSheetRows, p), u"Postój awaryjny"_s);
                           }),
        previewExportPlace("ExportXml", ExportFormat::Xml,
                           [](const QString &p) {
                               QXmlStreamReader x(textOf(p));
                               bool found = false;
                               // "|| found" has to come last so that readNext is called on every
                               // pass. With found first, the short circuit would stop the reader
                               // from advancing after the match and the loop would not end.
                               // Reading to the end also lets hasError cover the whole document.
                               while (!x.atEnd())
                                   found = (x.readNext() == QXmlStreamReader::Characters && x.text() == u"Postój awaryjny"_s)
                                       || found;
                               return found && !x.hasError();
                           }),
        previewExportPlace("ExportRtf", ExportFormat::Rtf,
                           [](const QString &p) { return textOf(p).startsWith(u"{\\rtf1"_s); }),
        previewExportPlace("ExportText", ExportFormat::Text,
                           [](const QString &p) { return textOf(p).contains(u"Postój awaryjny"_s); }),
        previewExportPlace("ExportCsv", ExportFormat::Csv,
                           [](const QString &p) {
                               return rowsHold(outsidereader::pythonRows(outsidereader::CsvRows, p), u"Postój awaryjny"_s);
                           }),
        previewExportPlace("ExportOdf", ExportFormat::Odf,
                           [](const QString &p) {
                               // The script gives two strings: the mimetype must match exactly,
                               // while the report's text need only occur somewhere in the content.
                               const QJsonArray odt = outsidereader::pythonRows(OdtText, p);
                               return odt.size() == 2 && odt[0] == u"application/vnd.oasis.opendocument.text"_s
                                   && odt[1].toString().contains(u"Postój awaryjny"_s);
                           }),
        exportFormPlace("ExportFormWorkbook", 1, u"dane.xlsx"_s, true,
                        [](const QString &p) {
                            return rowsHold(outsidereader::pythonRows(outsidereader::XlsxSheetRows, p), u"Postój"_s);
                        }),
        exportFormPlace("ExportFormCsv", 2, u"dane.csv"_s, false,
                        [](const QString &p) {
                            return rowsHold(outsidereader::pythonRows(outsidereader::CsvRows, p), u"Postój"_s);
                        }),
        exportFormPlace("ExportFormHtml", 3, u"dane.html"_s, false,
                        [](const QString &p) { return textOf(p).contains(u"Postój"_s); }),
        exportFormPlace("ExportFormXml", 6, u"dane.xml"_s, false,
                        [](const QString &p) {
                            QXmlStreamReader x(textOf(p));
                            // Reads through the whole document first, because hasError reports
                            // only what the reader has reached so far.
                            while (!x.atEnd())
                                x.readNext();
                            return !x.hasError() && textOf(p).contains(u"Postój"_s);
                        }),
        {"PhotoSave", u"zdjecie.jpg"_s, u"zdjecie.jpg"_s, false, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             TZR_FOTO_IMG_Viev viewer(f.dialog);
             QImage picture(64, 48, QImage::Format_RGB32);
             picture.fill(Qt::red);
             // The viewer gets the picture and its JPEG bytes together. The readable check
             // compares only the size, 64 by 48, since JPEG does not keep pixels exactly.
             viewer.setPhoto(picture, jpegOf(picture));
             viewer.setSaveFileAsker([&](QWidget *) { return path; });
             const bool saved = viewer.SaveToDisk();
             for (const ScriptedDialog::Call &c : f.dialog.calls(u"OK_Stop"_s))
                 met.refusals.append(c.texts.value(0));
             return saved ? path : QString();
         },
         [](OutputFiles &, const QString &path) { return QImage(path).size() == QSize(64, 48); }},
        {"DatabaseCopy", u"baza.fdb"_s, u"baza.fdb"_s, false, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             // Plain text is enough as the source: the file is only copied, and the check compares
             // its text afterwards.
             f.source.write(u"baza.fdb"_s, "zawartość bazy");
             const DatabaseCopyResult r =
                 DatabaseCopy::copy({f.source.path(), {u"baza.fdb"_s}, QFileInfo(path).absolutePath(), {}});
             // The single reason and the list of failures both count as refusals. The test expects
             // exactly one in total, so one cause must not turn up in both.
             if (!r.reason.isEmpty())
                 met.refusals.append(r.reason);
             met.refusals.append(r.failures);
             return r.copied.isEmpty() ? QString() : path;
         },
         [](OutputFiles &, const QString &path) { return textOf(path) == u"zawartość bazy"_s; }},
        {"DatabasePack", u"kopia.cab"_s, u"kopia.cab"_s, false, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             f.source.write(u"baza.fdb"_s, "zawartość bazy");
             // The archive's name is given without an ending: kopia becomes kopia.cab, the name
             // where the obstacle stands.
             DatabasePackRequest request{f.source.path(), {u"baza.fdb"_s}, QFileInfo(path).absolutePath(), u"kopia"_s,
                                         {}, {}};
             const DatabasePackResult r = DatabaseCopy::pack(request);
             if (!r.reason.isEmpty())
                 met.refusals.append(r.reason);
             if (!r.error.isEmpty())
                 met.refusals.append(r.error);
             // The test compares this with the chosen path, and expects it to be empty after a
             // refusal.
             return r.archive;
         },
         [](OutputFiles &, const QString &path) {
             TCABFile cab;
             cab.CABFile = path;
             return cab.GetContents() && cab.CABFileContents().Count() == 1;
         }},
        {"CabArchive", u"pliki.cab"_s, u"pliki.cab"_s, false, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             f.source.write(u"dane.txt"_s, "dane");
             TCABFile cab;
             // Add returns a reference to the new entry, so setting Name fills it in place within
             // the list.
             TCABFileEntry &e = cab.CABFileContents().Add();
             e.Name = f.source.filePath(u"dane.txt"_s);
             cab.CABFile = path;
             cab.CompressionType = typMSZIP;
             if (cab.Compress())
                 return path;
             met.refusals.append(cab.LastError().message());
             return QString();
         },
         [](OutputFiles &, const QString &path) {
             TCABFile cab;
             cab.CABFile = path;
             return cab.GetContents() && cab.CABFileContents().Count() == 1;
         }},
        {"CabExtraction", u"dane.txt"_s, u"dane.txt"_s, true, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             f.source.write(u"dane.txt"_s, "rozpakowane");
             TCABFile pack;
             pack.CABFileContents().Add().Name = f.source.filePath(u"dane.txt"_s);
             // The archive is packed into source first, leaving the extracted file as the only
             // thing written to folder. If packing fails, the row fails outright rather than
             // counting it as a refusal.
             pack.CABFile = f.source.filePath(u"archiwum.cab"_s);
             if (!pack.Compress()) {
                 ADD_FAILURE() << pack.LastError().message().toStdString();
                 return QString();
             }
             TCABFile cab;
             cab.CABFile = pack.CABFile;
             cab.TargetPath = QFileInfo(path).absolutePath();
             // Here the callback is the question: it is recorded and allowed. For a pipe or a
             // folder the test expects that it is not called.
             cab.OnOverWriteFile = [&](TCABFile *, const QString &name, bool &allow) {
                 met.questions.append(name);
                 allow = true;
             };
             if (cab.ExtractAll())
                 return path;
             met.refusals.append(cab.LastError().message());
             return QString();
         },
         [](OutputFiles &, const QString &path) { return textOf(path) == u"rozpakowane"_s; }},
        {"DatabaseBackup", u"kopia.gbk"_s, u"kopia.gbk"_s, false, false,
         [](OutputFiles &f, const QString &path, Met &met) {
             const DbServiceResult r =
                 DbBackupService::backup(DbConnectionName::split(f.database().filePath()),
                                         DbServiceLogin::fromLines(u"user_name=SYSDBA"_s, u"password=masterkey"_s),
                                         path, {});
             if (!r.ok)
                 met.refusals.append(r.error);
             return r.ok ? path : QString();
         },
         [](OutputFiles &f, const QString &path) {
             // A backup counts as readable when a database can be restored from it. The restored
             // file goes to source, away from the folder under test.
             const QString restored = f.source.filePath(u"odtworzona.fdb"_s);
             return DbBackupService::restore(DbConnectionName::split(restored),
                                             DbServiceLogin::fromLines(u"user_name=SYSDBA"_s, u"password=masterkey"_s),
                                             path, {})
                 .ok;
         }},
    };
    return all;
}

TEST_P(OutputFiles, PipeAndFolderAreRefusedAFileIsReplacedAndTheWindowThreadAnswers)
{
    std::signal(SIGPIPE, SIG_IGN); // a write into the watchdog's closed pipe fails instead
    const Place &place = places()[size_t(std::get<0>(GetParam()))];
    const Obstacle obstacle = std::get<1>(GetParam());
    const QString chosen = folder.filePath(place.chosenName);
    const QString inTheWay = folder.filePath(place.obstacleName);
    switch (obstacle) {
    case Obstacle::Pipe:
        // An ASSERT, because without the pipe in place the rest of the row would prove nothing.
        ASSERT_EQ(::mkfifo(QFile::encodeName(inTheWay).constData(), 0600), 0);
        break;
    case Obstacle::Folder:
        // Writing a file below the obstacle's name creates the folder, and the file shows later
        // whether the folder's contents were left alone.
        folder.write(place.obstacleName + u"/zostaje.txt"_s, "zostaje");
        break;
    case Obstacle::File:
        folder.write(place.obstacleName, "stary");
        break;
    }

    // The File case serves places that pick another name: there the old file must still hold its
    // text.
    const auto unchanged = [&] {
        switch (obstacle) {
        case Obstacle::Pipe:
            EXPECT_TRUE(isPipe(inTheWay)) << "the pipe was replaced";
            break;
        case Obstacle::Folder:
            EXPECT_EQ(QDir(inTheWay).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{u"zostaje.txt"_s});
            break;
        case Obstacle::File:
            EXPECT_EQ(folder.read(place.obstacleName), "stary");
            break;
        }
    };

    Met met;
    QString written;
    {
        // Message boxes Qt would run itself are answered no, so such a row fails, not hangs.
        QTimer pastRunner;
        QObject::connect(&pastRunner, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                met.pastRunner.append(box->text());
                box->done(QMessageBox::No);
            }
        });
        // The timer fires only while an event loop runs on this thread. A box that Qt runs itself
        // has such a loop, so it can be closed although write has not returned.
        pastRunner.start(50);
        // Filled only for the pipe, since a folder or a regular file has no open() that waits for
        // a reader.
        std::optional<PipeWatchdog> watchdog;
        if (obstacle == Obstacle::Pipe)
            watchdog.emplace(inTheWay);
        written = place.write(*this, chosen, met);
        if (watchdog) {
            // Read before reset, which joins the thread and destroys the watchdog along with its
            // flag.
            const bool fired = watchdog->fired();
            watchdog.reset();
            EXPECT_FALSE(fired) << "the window thread waited on the pipe until a reader came";
        }
    }
    EXPECT_TRUE(met.pastRunner.isEmpty()) << met.pastRunner.join(u" | "_s).toStdString();

    const QString refusals = met.refusals.join(u" | "_s);
    // All three obstacles take this branch: the place must find a free name without a question or
    // a refusal and leave what was there as it is.
    if (place.picksAnotherName) {
        EXPECT_TRUE(met.refusals.isEmpty()) << refusals.toStdString();
        EXPECT_TRUE(met.questions.isEmpty()) << met.questions.join(u" | "_s).toStdString();
        EXPECT_NE(written, chosen);
        EXPECT_TRUE(!written.isEmpty() && place.readable(*this, written)) << written.toStdString();
        unchanged();
        return;
    }
    if (obstacle == Obstacle::File) {
        EXPECT_TRUE(met.refusals.isEmpty()) << refusals.toStdString();
        // Exactly one question where the place asks for itself, so asking twice fails the row as
        // well.
        EXPECT_EQ(met.questions.size(), place.asks ? 1 : 0) << met.questions.join(u" | "_s).toStdString();
        // written is the name reported back, while the contents are checked at inTheWay; for PNG
        // these are raport.png and raport_1.png.
        EXPECT_EQ(written, chosen);
        EXPECT_NE(folder.read(place.obstacleName), "stary") << "the old file was kept";
        EXPECT_TRUE(place.readable(*this, inTheWay)) << "the file written cannot be read as its format";
        return;
    }

    EXPECT_TRUE(met.questions.isEmpty()) << "no question about replacing a pipe or a folder: "
                                         << met.questions.join(u" | "_s).toStdString();
    unchanged();
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
    // An ASSERT, because refusals[0] is read below. One refusal also means the user is not told
    // twice about the same obstacle.
    ASSERT_EQ(met.refusals.size(), 1) << refusals.toStdString();
    const QString why = obstacle == Obstacle::Pipe ? u"to jest potok nazwany (FIFO)"_s : u"to jest folder, a nie plik"_s;
    EXPECT_TRUE(met.refusals[0].contains(why)) << refusals.toStdString();
    // Hidden catches a temporary file whose name starts with a dot, and System is needed for the
    // pipe, which QDir would otherwise leave out of the list.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList{place.obstacleName})
        << "nothing else is left in the folder";
}

std::string outputRowName(const ::testing::TestParamInfo<OutputFiles::ParamType> &info)
{
    // In the order of Obstacle's values. The first place with a pipe gives the name
    // PreviewPrint_Pipe.
    static const char *const obstacles[] = {"Pipe", "Folder", "File"};
    return std::string(OutputFiles::places()[size_t(std::get<0>(info.param))].name) + "_"
        + obstacles[int(std::get<1>(info.param))];
}

// Runs each place against each obstacle. Range leaves out its upper bound, so the index goes from
// 0 to size - 1, and a place added to the list gets its three rows without a change here.
INSTANTIATE_TEST_SUITE_P(EveryPlace, OutputFiles,
                         ::testing::Combine(::testing::Range(0, int(OutputFiles::places().size())),
                                            ::testing::Values(Obstacle::Pipe, Obstacle::Folder, Obstacle::File)),
                         outputRowName);

} // namespace
