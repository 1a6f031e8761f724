// A temporary folder for one test, removed with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempFolder
{
public:
    TempFolder();
    bool isValid() const { return m_dir.isValid(); }
    // Folder path with a trailing slash.
    QString path() const;
    QString filePath(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
