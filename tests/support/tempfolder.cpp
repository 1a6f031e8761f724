/*
 * Gives a test a scratch directory and whole-file access inside it; a failed write throws, a
 * failed read does not.
 */
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/tarvo-test-XXXXXX")) {}

QString TempFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempFolder::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

void TempFolder::write(const QString &name, const QByteArray &content) const
{
    const QString p = filePath(name);
    // QFile creates no folders, so a name like "a/b.txt" needs "a" made first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error("cannot write test file " + p.toStdString());
}

QByteArray TempFolder::read(const QString &name) const
{
    QFile f(filePath(name));
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
