// The list of files a cabinet is packed from, or the files found in one.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class TCABFile;

class TCABFileEntry
{
public:
    // Full path of a file to pack, or the name inside the archive.
    QString Name;
    // Folder inside the archive ("\" separated) for a file to pack.
    QString RelPath;
    qint64 Size = 0;
    // Local time, whole seconds.
    QDateTime Date;
    bool DateCorrect = true;
    bool Selected = false;
};

class TCABFileContents
{
public:
    explicit TCABFileContents(TCABFile *owner) : m_owner(owner) {}

    TCABFile *owner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    TCABFileEntry &operator[](int i) { return m_items.at(std::size_t(i)); }
    const TCABFileEntry &operator[](int i) const { return m_items.at(std::size_t(i)); }
    std::vector<TCABFileEntry> &items() { return m_items; }
    const std::vector<TCABFileEntry> &items() const { return m_items; }

    void Clear() { m_items.clear(); }
    // Both append; the reference lives until the list changes.
    TCABFileEntry &Add();
    TCABFileEntry &Insert(int index);

    void AddFolder(const QString &fileSpec) { AddRelFolder(fileSpec, QString()); }
    // Every file (not folder) matching fileSpec ("folder/mask"), stored under relativePath.
    void AddRelFolder(const QString &fileSpec, const QString &relativePath);
    // Every file matching fileSpec under relativePath; with subDirectory, matching subfolders
    // too, each stored under relativePath + "\" + its name.
    void AddFiles(const QString &fileSpec, const QString &relativePath, bool subDirectory);

    bool IsInList(const QString &name) const;
    bool IsSelected(const QString &name) const;
    void SelectAll();
    void SelectNone();

private:
    TCABFile *m_owner;
    std::vector<TCABFileEntry> m_items;
};
