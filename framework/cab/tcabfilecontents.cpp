/*
 * Fills and searches the list of files for a cabinet. A file spec is split into folder and mask,
 * the folder is read from disk, and matches are appended through Add with their disk path and
 * archive folder; Size and Date keep their defaults. Nothing removes duplicates, so adding the
 * same spec twice lists its files twice.
 */
#include "framework/cab/tcabfilecontents.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString fileNamePart(const QString &path)
{
    // With no separator both searches give -1, so the cut falls at 0 and the whole text is the
    // name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString folderPart(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    // The slash is kept so that "/a.txt" gives the root "/" and not an empty folder.
    return cut < 0 ? QStringLiteral(".") : path.left(cut + 1);
}

} // namespace

TCABFileEntry &TCABFileContents::Add()
{
    return m_items.emplace_back();
}

TCABFileEntry &TCABFileContents::Insert(int)
{
    return Add();
}

void TCABFileContents::AddRelFolder(const QString &fileSpec, const QString &relativePath)
{
    const QString folder = folderPart(fileSpec);
    const QDir dir(folder);
    const QStringList found = dir.entryList({fileNamePart(fileSpec)},
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : found) {
        TCABFileEntry &e = Add();
        e.Name = dir.filePath(name);
        e.RelPath = relativePath;
    }
}

void TCABFileContents::AddFiles(const QString &fileSpec, const QString &relativePath, bool subDirectory)
{
    const QString folder = folderPart(fileSpec);
    const QString mask = fileNamePart(fileSpec);
    const QDir dir(folder);
    // Linked folders are not entered: a link to a parent would never end.
    const QFileInfoList found = dir.entryInfoList({mask},
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : found) {
        if (fi.isDir()) {
            if (!subDirectory || fi.isSymLink())
                continue;
            // With no relative folder the subfolder's name alone: a leading "\" would make the
            // stored names absolute.
            QString rel = relativePath;
            if (!rel.isEmpty() && !rel.endsWith(QLatin1Char('\\')))
                rel += QLatin1Char('\\');
            AddFiles(dir.filePath(fi.fileName()) + QLatin1Char('/') + mask, rel + fi.fileName(), true);
        } else {
            TCABFileEntry &e = Add();
            e.Name = dir.filePath(fi.fileName());
            e.RelPath = relativePath;
        }
    }
}

bool TCABFileContents::IsInList(const QString &name) const
{
    for (const auto &e : m_items)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TCABFileContents::IsSelected(const QString &name) const
{
    // The first entry with the name decides, even if a later duplicate differs; an unknown name
    // counts as not selected.
    for (const auto &e : m_items)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.Selected;
    return false;
}

void TCABFileContents::SelectAll()
{
    for (auto &e : m_items)
        e.Selected = true;
}

void TCABFileContents::SelectNone()
{
    for (auto &e : m_items)
        e.Selected = false;
}
