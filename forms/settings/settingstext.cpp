/*
 * Reads and writes the text files behind the settings dialogs. Loading decodes a file and reports
 * through flags whether it was there and readable. The two text savers turn their text into bytes
 * and share saveText, which asks settingsWriteProblem first and then replaces the file through a
 * QSaveFile. writeIniKeys runs the same check before it hands its keys to TIniFile. Write refusals
 * come back as a message built by cannotWrite, and an empty result means success.
 */
#include "forms/settings/settingstext.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/outputfilecheck.h"
#include "framework/helpers/tinifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

QString cannotWrite(const QString &path, const QString &why)
{
    return u"Nie można zapisać pliku [ %1 ]: %2"_s.arg(QDir::toNativeSeparators(path), why);
}

} // namespace

SettingsText loadSettingsText(const QString &path)
{
    SettingsText loaded;
    const QFileInfo info(path);
    // An empty name, a missing file and a folder all come back with exists false and no error, so
    // callers can tell "not found" from "could not be read".
    if (path.isEmpty() || !info.exists() || info.isDir())
        return loaded;
    loaded.exists = true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        loaded.error = u"Nie można odczytać pliku [ %1 ]: %2"_s.arg(QDir::toNativeSeparators(path), f.errorString());
        return loaded;
    }
    loaded.text = Cp1250::decodeText(f.readAll(), &loaded.hadBom);
    return loaded;
}

QString settingsWriteProblem(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return cannotWrite(path, u"brak nazwy pliku"_s);
    if (info.isDir())
        return cannotWrite(path, u"to jest folder"_s);
    if (const OutputFileCheck target = checkOutputFile(path); target.refused())
        return cannotWrite(path, target.reason);
    if (info.exists()) {
        constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // Both tests are needed: mode 0444 has no write bit and is refused even where isWritable()
        // says yes, while a file writable by its owner alone passes the bits and fails
        // isWritable() for another user.
        if (!(info.permissions() & anyWrite) || !info.isWritable())
            return cannotWrite(path, u"plik jest tylko do odczytu"_s);
        return {};
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return cannotWrite(path, u"nie ma folderu %1"_s.arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isWritable())
        return cannotWrite(path, u"folder jest tylko do odczytu"_s);
    return {};
}

namespace {

QString saveText(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    if (const QString problem = settingsWriteProblem(path); !problem.isEmpty())
        return problem;
    // QSaveFile writes to a temporary file and puts it in place in commit(), so a failure before
    // that leaves the old contents untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return cannotWrite(path, f.errorString());
    // The rights are narrowed before the first byte goes out, so the text does not sit in a file
    // others can read.
    if (ownerOnly && !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        const QString why = f.errorString();
        f.cancelWriting();
        return cannotWrite(path, why);
    }
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return cannotWrite(path, why);
    }
    if (!f.commit())
        return cannotWrite(path, f.errorString());
    return {};
}

} // namespace

QString saveSettingsText(const QString &path, const QString &text, bool withBom)
{
    QByteArray bytes = withBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    return saveText(path, bytes, false);
}

QString saveReportText(const QString &path, const QString &text)
{
    return saveText(path, text.toUtf8(), true);
}

QStringList writeIniKeys(const QString &iniPath, const QList<IniKeyWrite> &writes)
{
    // The ini class resolves a relative name against its own folder; check the file it writes.
    TIniFile ini(iniPath);
    if (const QString problem = settingsWriteProblem(ini.FileName()); !problem.isEmpty())
        return {problem};
    // The keys before a failing one stay written: if the second of three fails, the first is in
    // the file and the third is not tried.
    for (const IniKeyWrite &w : writes) {
        if (!ini.WriteString(w.section, w.key, w.value))
            return {cannotWrite(ini.FileName(), u"klucz %1 sekcji [%2]"_s.arg(w.key, w.section))};
    }
    return {};
}

} // namespace qbn
