// A folder as a file dialog's detail view shows it at its widest: files whose sizes and dates
// take the most room the default locale writes them in.
#pragma once

#include "tests/support/eventloopwait.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <QTreeView>

namespace filedialogsample {

// Writes the files into folder, each with the extension the dialog's filter shows (sparse, so
// the large ones cost no disk): "1000 bajtów", "14,52 KiB", "1023,99 KiB" and "1023,99 MiB",
// each dated 28 December 2028, 20:48.
inline bool fill(const QString &folder, const QString &extension)
{
    const struct
    {
        const char *name;
        qint64 size;
    } files[] = {{"notatka", 1000},
                 {"Raport_zdarzen_2028_12_28_20_48", 14868},
                 {"zdjecie", 1048570},
                 {"kopia_bazy", 1073736000}};
    const QDateTime stamp(QDate(2028, 12, 28), QTime(20, 48));
    for (const auto &f : files) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(f.name) + u'.' + extension));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(f.size)
            || !file.setFileTime(stamp, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

inline constexpr int FileCount = 4;

// Waits until the dialog's detail view lists the folder's files with their sizes and dates.
inline bool waitListed(QFileDialog &dialog)
{
    return waitFor([&dialog] {
        const auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!view || !view->model())
            return false;
        const QAbstractItemModel &model = *view->model();
        const QModelIndex root = view->rootIndex();
        if (model.rowCount(root) < FileCount)
            return false;
        for (int r = 0; r < model.rowCount(root); ++r) {
            if (model.index(r, 3, root).data().toString().isEmpty())
                return false;
        }
        return true;
    });
}

// Qt's own texts in Polish and the Polish locale, as both programs set them up, for one scope.
class PolishQt
{
public:
    PolishQt()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_installed = m_translator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                      && QCoreApplication::installTranslator(&m_translator);
    }
    ~PolishQt()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
        QLocale::setDefault(m_before);
    }
    PolishQt(const PolishQt &) = delete;
    PolishQt &operator=(const PolishQt &) = delete;
    bool translated() const { return m_installed; }

private:
    QLocale m_before;
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace filedialogsample
