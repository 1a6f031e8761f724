/*
 * Gives static helpers for folders, files and dates, plus one-call ini access through a temporary
 * TIniFile. Folder lookups go through GetSpecialFolderPath and ForceBackslash, so a known folder
 * comes back ready for a file name to be appended and an unknown one stays empty. Clearing a
 * folder first asks clearableFolder for an absolute path and lists entries only when one is given.
 * Nothing is kept between calls; the file system holds all the state.
 */
#include "framework/helpers/tmyfile.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString standardFolder(QStandardPaths::StandardLocation location)
{
    // An empty location passes through ForceBackslash unchanged. Adding '/' to it would turn "no
    // such folder" into the root.
    return Tmyfile::ForceBackslash(QStandardPaths::writableLocation(location));
}

void handlePendingEvents()
{
    // Events run only when the caller is on the application object's own thread. A worker thread,
    // or a process without an application object, skips this and goes on.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

} // namespace

QString Tmyfile::f_MojeDokumenty()
{
    return GetSpecialFolderPath(5);
}

QString Tmyfile::f_DaneAplikacji()
{
    return GetSpecialFolderPath(35);
}

QString Tmyfile::f_FolderTemp()
{
    return ForceBackslash(QDir::tempPath());
}

namespace {
// A folder only its owner, this process's user, can enter; lstat so a planted link is caught.
bool isPrivateFolder(const QByteArray &path)
{
    // The mask 077 covers the group and other bits: mode 0700 leaves 0 and passes, while 0750
    // leaves 050 and is refused.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}
} // namespace

QString Tmyfile::PrivateTempFolder(const QString &name)
{
    const QString base = ForceBackslash(QDir::tempPath());
    const QString preferred = base + name + QLatin1Char('-') + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(preferred);
    // mkdir tests and creates in one step, so there is no gap between looking and making. errno
    // must be read straight after it, before another call can change it.
    if (::mkdir(native.constData(), 0700) == 0 || (errno == EEXIST && isPrivateFolder(native)))
        return preferred + QLatin1Char('/');
    // Someone else holds the name: take a fresh one that nobody could have prepared.
    QByteArray pattern = QFile::encodeName(preferred + QStringLiteral("-XXXXXX"));
    // mkdtemp overwrites the X characters in this buffer with the name it chose, so pattern must
    // stay modifiable and is what gets decoded below.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return QFile::decodeName(pattern) + QLatin1Char('/');
}

QString Tmyfile::GetSpecialFolderPath(int FolderIndex)
{
    switch (FolderIndex) {
    case 0:
    case 16:
        return standardFolder(QStandardPaths::DesktopLocation);
    case 2:
    case 11:
        return standardFolder(QStandardPaths::ApplicationsLocation);
    case 5:
        return standardFolder(QStandardPaths::DocumentsLocation);
    case 7: {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // The empty check comes before the suffix is added; otherwise an unknown location would
        // give "/autostart/" at the root.
        return config.isEmpty() ? QString() : config + u"/autostart/"_s;
    }
    case 13:
        return standardFolder(QStandardPaths::MusicLocation);
    case 14:
        return standardFolder(QStandardPaths::MoviesLocation);
    case 20:
        return standardFolder(QStandardPaths::FontsLocation);
    case 26:
    case 28:
    case 35:
        // The root that applications keep their own data folders under, like the Windows one.
        return standardFolder(QStandardPaths::GenericDataLocation);
    case 32:
        return standardFolder(QStandardPaths::GenericCacheLocation);
    case 39:
        return standardFolder(QStandardPaths::PicturesLocation);
    case 40:
        return standardFolder(QStandardPaths::HomeLocation);
    default:
        return {};
    }
}

QString Tmyfile::ForceBackslash(const QString &PathName)
{
    if (PathName.isEmpty() || PathName.endsWith(u'/') || PathName.endsWith(u'\\'))
        return PathName;
    return PathName + u'/';
}

QString Tmyfile::MakeValidFileName(const QString &Str)
{
    QByteArray name = Cp1250::encode(Str);
    for (char &b : name) {
        const bool keep = b == '.' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')
            || b == '_' || b == '~';
        if (!keep)
            b = '_';
    }
    if (name.isEmpty())
        name = "-";
    // The prefix goes on before the cut to 255 bytes, so it counts towards the limit: ".profile"
    // becomes "_.profile". Only ASCII bytes are left by now, so the cut can't split a character
    // and the Latin-1 conversion is exact.
    if (name.startsWith('.'))
        name.prepend('_');
    name.truncate(255);
    return QString::fromLatin1(name);
}

QString Tmyfile::WymienPlikWSciezce(const QString &path, const QString &newfile)
{
    // Only '/' separates here. "/a/b.txt" with "c.txt" gives "/a/c.txt"; without a slash
    // lastIndexOf returns -1, left(0) is empty and newfile stands alone.
    return path.left(path.lastIndexOf(u'/') + 1) + newfile;
}

QString Tmyfile::BajtyToStr(qint64 x)
{
    // A double holds whole numbers exactly up to 2^53, far above ordinary file sizes.
    return FormatFloat(u"#,###,##0"_s, double(x));
}

qint64 Tmyfile::RozmiarPliku(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives 0, the same answer as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

qint64 Tmyfile::RozmiarKatalogu(const QString &dir, bool subdir)
{
    // Links are left out: a link to a parent folder would loop for ever.
    const QDir folder(dir);
    qint64 total = 0;
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        total += file.size();
    if (subdir) {
        const QFileInfoList folders =
            folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo &sub : folders) {
            // The dot rule applies to folders only: a file ".x" is counted through the Hidden
            // filter, while the contents of a folder ".x" are not.
            if (!sub.fileName().startsWith(u'.'))
                total += RozmiarKatalogu(sub.filePath(), true);
        }
    }
    return total;
}

QString Tmyfile::clearableFolder(const QString &StartDir)
{
    if (StartDir.isEmpty())
        return {};
    // Two forms are compared with the root: cleanPath folds "/tmp/.." to "/", and the canonical
    // path exposes a link that leads to "/". The canonical form is empty for a path that doesn't
    // exist, and the absolute one is returned.
    const QString absolute = QDir::cleanPath(QDir(StartDir).absolutePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (absolute == u"/"_s || canonical == u"/"_s)
        return {};
    return absolute;
}

void Tmyfile::KasujzKatalogu(const QString &StartDir)
{
    // The guard comes before any listing: nothing is touched once it refuses.
    const QString folderPath = clearableFolder(StartDir);
    if (folderPath.isEmpty())
        return;
    const QDir folder(folderPath);
    // The list is complete before the first removal, so neither the deletions nor the events
    // handled between them alter what the loop walks over.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        // unlink() removes a link itself, never what it points to, and rmdir() only removes an
        // empty folder (and refuses a link), so nothing outside StartDir can go.
        if (entry.isSymLink() || !entry.isDir()) {
            // isDir() follows links, so isSymLink() has to be asked first; a link to a folder then
            // lands here and not in the rmdir branch.
            QFile::remove(entry.filePath());
            handlePendingEvents();
        } else {
            folder.rmdir(entry.fileName());
        }
    }
}

bool Tmyfile::SetFileDate(const QString &FileName, TDateTime FileDate)
{
    QFile file(FileName);
    // ExistingOnly stops ReadWrite from creating a missing file, so a wrong name gives false and
    // leaves no empty file behind.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    return file.setFileTime(FileDate.toQDateTime(), QFileDevice::FileModificationTime);
}

bool Tmyfile::IniReadBool(const QString &FileName, const QString &Section, const QString &Line)
{
    return TIniFile(FileName).ReadBool(Section, Line, false);
}

int Tmyfile::IniReadInteger(const QString &FileName, const QString &Section, const QString &Line, int wd)
{
    return TIniFile(FileName).ReadInteger(Section, Line, wd);
}

QString Tmyfile::IniReadString(const QString &FileName, const QString &Section, const QString &Line)
{
    return TIniFile(FileName).ReadString(Section, Line, QString());
}

void Tmyfile::IniWriteBool(const QString &FileName, const QString &Section, const QString &Line, bool Value)
{
    // The success flag of TIniFile is not passed on, here or in the two writers below; a caller
    // that must know the outcome has to use TIniFile directly.
    TIniFile(FileName).WriteBool(Section, Line, Value);
}

void Tmyfile::IniWriteInteger(const QString &FileName, const QString &Section, const QString &Line, int Value)
{
    TIniFile(FileName).WriteInteger(Section, Line, Value);
}

void Tmyfile::IniWriteString(const QString &FileName, const QString &Section, const QString &Line, const QString &Value)
{
    TIniFile(FileName).WriteString(Section, Line, Value);
}
