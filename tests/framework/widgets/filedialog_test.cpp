// The shared file dialog over folders a careless dialog would hang on, and what it offers the
// user: the proposed name, the starting folder, dates and sizes in Polish. The print dialog's
// output file field and its "..." button face the same folders.
#include "framework/widgets/filedialog.h"

#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"

#include "tests/support/eventloopwait.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The row of `name` in the dialog's detail view, -1 while the view does not list it yet.
int rowOf(const QFileDialog &dialog, const QString &name)
{
    const auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    if (!view || !view->model())
        return -1;
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() == name)
            return row;
    }
    return -1;
}

QString shownColumn(const QFileDialog &dialog, const QString &name, int column)
{
    const auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    const int row = rowOf(dialog, name);
    return row < 0 ? QString() : view->model()->index(row, column, view->rootIndex()).data().toString();
}

// The type the dialog's file model gives path, whether or not the view lists it.
QString modelType(const QFileDialog &dialog, const QString &path)
{
    const auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(view ? view->model() : nullptr);
    const auto *files = qobject_cast<const QFileSystemModel *>(proxy ? proxy->sourceModel() : view ? view->model() : nullptr);
    return files ? files->index(path, 2).data().toString() : QString();
}

// Ends a read of the pipe that nobody writes to: a writer opens it and closes it at once, so a
// reader stuck in open() or read() gets the end of the file. Counts how often it had to.
class PipeReleaser
{
public:
    explicit PipeReleaser(const QString &pipe, std::chrono::milliseconds after)
        : m_path(QFile::encodeName(pipe)),
          m_thread([this, after] {
              const auto start = std::chrono::steady_clock::now();
              while (!m_stop) {
                  if (std::chrono::steady_clock::now() - start > after) {
                      const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0) {
                          ::close(fd);
                          ++releases;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~PipeReleaser() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<int> releases{0};

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Opens of a file, as inotify reports them.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &file) : m_fd(::inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(file).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool valid() const { return m_fd >= 0; }
    bool opened() const
    {
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

TEST(FileDialog, FilesAreKnownByNameAndNothingInTheFolderIsOpened)
{
    TempFolder folder;
    // No extensions: only the content could say more, and the pipe has none to give.
    const QString pipe = folder.filePath(u"rura"_s);
    const QString data = folder.filePath(u"dane"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    folder.write(u"dane"_s, "%PDF-1.4 a file whose content says what it is\n");
    folder.write(u"tabela.csv"_s, "a;b\n");
    const OpenWatch watch(data);
    ASSERT_TRUE(watch.valid());
    // Well past every deadline below: a release means something read the pipe and hung there.
    PipeReleaser releaser(pipe, std::chrono::seconds(10));

    {
        fw::FileDialog dialog;
        dialog.setUpOpen(QString());
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        // As the user does: a path typed into the name box, which the completer looks up on this
        // thread entry by entry, while the model's own thread reads the folder.
        auto *name = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, QDir::cleanPath(folder.path()) + u"/rura"_s);

        // The pipe is no file, so the view leaves it out; the model looks at it all the same.
        EXPECT_TRUE(waitFor([&] { return !modelType(dialog, pipe).isEmpty(); }, 5000)) << "the pipe was never looked at";
        EXPECT_TRUE(waitFor([&] { return !shownColumn(dialog, u"dane"_s, 2).isEmpty(); }, 5000));
        bool answered = false;
        QMetaObject::invokeMethod(qApp, [&] { answered = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitFor([&] { return answered; }, 5000)) << "the window thread stopped answering";
        EXPECT_FALSE(shownColumn(dialog, u"dane"_s, 2).contains(u"PDF"_s)) << "the type came from the content";
        EXPECT_NE(shownColumn(dialog, u"tabela.csv"_s, 2), shownColumn(dialog, u"dane"_s, 2)) << "types come by name";
        dialog.close();
    }
    releaser.stop();
    EXPECT_EQ(releaser.releases, 0) << "something read the named pipe";
    EXPECT_FALSE(watch.opened()) << "a file of the folder was opened";
}

// A folder a careless file model hangs on and reads: a named pipe nobody writes to and a data
// file, both without an extension.
class PrintDialogFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(filesMade);
        ASSERT_TRUE(watch.valid());
        fw::FileDialog::resetLastFolder();
    }
    void TearDown() override { fw::FileDialog::resetLastFolder(); }

    // The file printer, as a station without a printer has it: the field and its button enabled.
    static void chooseFilePrinter(QPrintDialog &dialog)
    {
        auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
    }

    // Nothing read the pipe, nothing opened the data file, and the window thread still answers.
    void expectNothingRead()
    {
        bool answered = false;
        QMetaObject::invokeMethod(qApp, [&] { answered = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitFor([&] { return answered; }, 5000)) << "the window thread stopped answering";
        releaser.stop();
        EXPECT_EQ(releaser.releases, 0) << "something read the named pipe";
        EXPECT_FALSE(watch.opened()) << "a file of the folder was opened";
    }

    static bool makeFiles(const TempFolder &folder)
    {
        folder.write(u"dane"_s, "%PDF-1.4 a file whose content says what it is\n");
        folder.write(u"tabela.csv"_s, "a;b\n");
        return ::mkfifo(QFile::encodeName(folder.filePath(u"rura"_s)).constData(), 0600) == 0;
    }

    TempFolder folder;
    const QString dir = QDir::cleanPath(folder.path());
    const QString pipe = folder.filePath(u"rura"_s);
    const QString data = folder.filePath(u"dane"_s);
    const bool filesMade = makeFiles(folder);
    // Watched once it exists.
    const OpenWatch watch{data};
    // Well past every deadline below: a release means something read the pipe and hung there.
    PipeReleaser releaser{pipe, std::chrono::seconds(10)};
};

TEST_F(PrintDialogFiles, TypedOutputFileCompletesByNameAndNothingInTheFolderIsOpened)
{
    // The folder typed lies outside the home folder, where the field's model is rooted.
    TempFolder home;
    ScopedEnv homeEnv{"HOME", QFile::encodeName(QDir::cleanPath(home.path()))};
    QPrinter printer;
    {
        fw::PrintDialog dialog(&printer);
        chooseFilePrinter(dialog);
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>(u"filename"_s);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->completer(), nullptr);
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        field->clear();
        // As the user does: the folder typed into the field, which the completer looks up entry by
        // entry on this thread, then the start of a name it still completes.
        QTest::keyClicks(field, dir + u"/"_s);
        const auto *files = qobject_cast<const QFileSystemModel *>(field->completer()->model());
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(waitFor([&] { return !files->index(pipe, 2).data().toString().isEmpty(); }, 5000))
            << "the pipe was never looked at";
        QTest::keyClicks(field, u"da"_s);
        EXPECT_TRUE(waitFor([&] { return field->completer()->currentCompletion() == dir + u"/dane"_s; }, 5000))
            << field->completer()->currentCompletion().toStdString();
        EXPECT_FALSE(files->index(data, 2).data().toString().contains(u"PDF"_s)) << "the type came from the content";
        dialog.close();
    }
    expectNothingRead();
}

TEST_F(PrintDialogFiles, BrowseButtonOpensTheFileDialogAtTheFieldAndFillsTheField)
{
    // Qt's print dialog begins to list the home folder as soon as it is built.
    ScopedEnv homeEnv{"HOME", QFile::encodeName(dir)};
    TempFolder other;
    const QString chosen = QDir::cleanPath(other.path()) + u"/raport.pdf"_s;
    // The folder used last lies elsewhere: the button starts where the field points.
    fw::FileDialog::setLastFolder(QDir::cleanPath(other.path()));
    QPrinter printer;
    fw::PrintDialog dialog(&printer);
    dialog.show();
    auto *field = dialog.findChild<QLineEdit *>(u"filename"_s);
    auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
    auto *browse = dialog.findChild<QAbstractButton *>(u"fileBrowser"_s);
    ASSERT_TRUE(field && printers && browse);
    field->setText(dir + u"/wydruk.pdf"_s);
    printers->setCurrentIndex(0);

    // Qt's own file dialog runs its own loop, past the modal runner: closed here and counted.
    int qtDialogs = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        auto *own = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (own && !qobject_cast<fw::FileDialog *>(own)) {
            ++qtDialogs;
            own->reject();
        }
    });
    guard.start(100);

    QString startFolder;
    QString proposed;
    int offered = 0;
    {
        fw::ScopedModalRunner runner([&](QDialog &shown) {
            auto *files = qobject_cast<fw::FileDialog *>(&shown);
            EXPECT_NE(files, nullptr) << shown.metaObject()->className();
            if (!files)
                return int(QDialog::Rejected);
            ++offered;
            startFolder = files->directory().absolutePath();
            proposed = files->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            // The folder listed in detail, as the user sees it, before the choice.
            files->setViewMode(QFileDialog::Detail);
            files->show();
            EXPECT_TRUE(waitFor([&] { return !modelType(*files, pipe).isEmpty(); }, 5000)) << "the pipe was never looked at";
            EXPECT_TRUE(waitFor([&] { return !modelType(*files, data).isEmpty(); }, 5000));
            files->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(chosen);
            static_cast<QDialog &>(*files).accept();
            return files->result();
        });
        browse->click();
    }
    guard.stop();
    EXPECT_EQ(qtDialogs, 0) << "Qt's own file dialog opened";
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(startFolder, dir);
    EXPECT_EQ(proposed, u"wydruk.pdf"_s);
    EXPECT_EQ(QDir::fromNativeSeparators(field->text()), chosen);
    EXPECT_EQ(printers->currentIndex(), printers->count() - 1) << "the file printer was not chosen";
    EXPECT_TRUE(field->isEnabled());
    expectNothingRead();
}

class FileDialogOffer : public ::testing::Test
{
protected:
    void SetUp() override { fw::FileDialog::resetLastFolder(); }
    void TearDown() override { fw::FileDialog::resetLastFolder(); }

    TempFolder home;
    TempFolder other;
    ScopedEnv homeEnv{"HOME", QFile::encodeName(QDir::cleanPath(home.path()))};
};

TEST_F(FileDialogOffer, SaveProposesTheNameInTheFolderUsedLastElseHome)
{
    const QString homeFolder = QDir::cleanPath(home.path());
    const QString otherFolder = QDir::cleanPath(other.path());
    {
        fw::FileDialog first;
        first.setUpSave(u"Raport_zdarzen_2026_12_18_04_10.pdf"_s, u"PDF (*.pdf)"_s, u"pdf"_s);
        EXPECT_EQ(first.directory().absolutePath(), homeFolder);
        EXPECT_EQ(first.findChild<QLineEdit *>(u"fileNameEdit"_s)->text(), u"Raport_zdarzen_2026_12_18_04_10.pdf"_s);
        first.selectFile(otherFolder + u"/wynik.pdf"_s);
        static_cast<QDialog &>(first).accept();
        ASSERT_EQ(first.result(), QDialog::Accepted);
    }
    EXPECT_EQ(fw::FileDialog::lastFolder(), otherFolder);
    {
        fw::FileDialog cancelled;
        EXPECT_EQ(cancelled.directory().absolutePath(), otherFolder);
        cancelled.setDirectory(homeFolder);
        cancelled.reject();
    }
    EXPECT_EQ(fw::FileDialog::lastFolder(), otherFolder) << "a cancelled dialog changed the folder";

    fw::FileDialog folderChoice;
    folderChoice.setUpFolder(QString());
    folderChoice.selectFile(homeFolder);
    static_cast<QDialog &>(folderChoice).accept();
    EXPECT_EQ(fw::FileDialog::lastFolder(), homeFolder) << "a chosen folder is itself the folder used";
}

// A pipe or a device at the name is refused with the reason before Qt's own accept would ask
// whether to replace it (and a writer then open it); the dialog stays open for another name.
TEST_F(FileDialogOffer, SaveRefusesAPipeOrADeviceAtTheNameAndStaysOpen)
{
    const QString pipe = other.filePath(u"rura.pdf"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct
    {
        const char *name;
        QString path;
        QString why;
    } cases[] = {
        {"named_pipe", pipe, u"to jest potok nazwany (FIFO)"_s},
        {"device", u"/dev/null"_s, u"to jest urządzenie"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        const fw::ScopedModalRunner runner([&](QDialog &d) {
            if (auto *box = qobject_cast<QMessageBox *>(&d))
                shown.append(box->text());
            return int(QDialog::Rejected);
        });
        // Qt's own question runs its own loop, past the runner: answered no and counted.
        QStringList pastRunner;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                pastRunner.append(box->text());
                box->done(QMessageBox::No);
            }
        });
        guard.start(50);
        fw::FileDialog dialog;
        // No extension to add, so the name stays the device's own.
        dialog.setUpSave(QString(), QString(), QString());
        dialog.selectFile(c.path);
        static_cast<QDialog &>(dialog).accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(pastRunner.isEmpty()) << pastRunner.join(u" | "_s).toStdString();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(c.why)) << shown[0].toStdString();
    }
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileDialogOffer, DatesAndSizesAreWrittenInTheDefaultLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    other.write(u"dane.bin"_s, QByteArray(2048, 'x'));
    const QFileInfo file(other.filePath(u"dane.bin"_s));

    fw::FileDialog dialog;
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(other.path());
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return !shownColumn(dialog, u"dane.bin"_s, 3).isEmpty(); }));
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    EXPECT_EQ(shownColumn(dialog, u"dane.bin"_s, 1), polish.formattedDataSize(2048));
    EXPECT_EQ(shownColumn(dialog, u"dane.bin"_s, 3), polish.toString(file.lastModified(), QLocale::ShortFormat));
    QLocale::setDefault(before);
}

} // namespace
