// The shared file dialog over folders a careless dialog would hang on, and what it offers the
// user: the proposed name, the starting folder, dates and sizes in Polish.
#include "framework/widgets/filedialog.h"

#include "tests/support/eventloopwait.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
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
