// File helpers: special folders, path pieces, valid file names, file and folder sizes, clearing a
// folder, file dates and one-call ini access.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>

class Tmyfile
{
public:
    // Folder results end with '/'; empty when the system knows no such folder.
    static QString f_MojeDokumenty();
    static QString f_DaneAplikacji();
    static QString f_FolderTemp();
    // A scratch folder of this user's own under the system's temporary folder: `name` + "-" +
    // the user id, created owner-only (0700). One that exists but is a link, belongs to another
    // user or is open to others is never used; a fresh unique folder is made instead. Ends
    // with '/'; empty when nothing could be created.
    static QString PrivateTempFolder(const QString &name);
    // By shell folder number: 0 and 16 desktop, 2 and 11 applications menu, 5 documents,
    // 7 autostart, 13 music, 14 videos, 20 fonts, 26, 28 and 35 application data, 32 cache,
    // 39 pictures, 40 home. Any other number gives an empty text.
    static QString GetSpecialFolderPath(int FolderIndex);
    // Appends '/' unless the text is empty or already ends in '/' or '\'.
    static QString ForceBackslash(const QString &PathName);

    // Works on the code page 1250 form: every byte other than . 0-9 A-Z a-z _ ~ becomes '_'
    // (a Polish letter is one byte, so one '_'); "-" for an empty result, "_" before a leading
    // '.', at most 255 bytes.
    static QString MakeValidFileName(const QString &Str);
    static QString WymienPlikWSciezce(const QString &path, const QString &newfile);
    static QString BajtyToStr(qint64 x);

    // Sizes in bytes as 64-bit counts: files and databases past 2 GiB are real on a station.
    static qint64 RozmiarPliku(const QString &path);
    // Symbolic links are neither counted nor followed; sub-folders whose name starts with '.' are skipped.
    static qint64 RozmiarKatalogu(const QString &dir, bool subdir);

    // Deletes the files and empty sub-folders directly in StartDir, skipping names that start with
    // '.'; symbolic links are removed as links, their targets untouched. Reports nothing.
    static void KasujzKatalogu(const QString &StartDir);
    // The folder KasujzKatalogu may clear, or empty when it must refuse: an empty name (which
    // would mean the current folder) or the root.
    static QString clearableFolder(const QString &StartDir);

    static bool SetFileDate(const QString &FileName, TDateTime FileDate);

    static bool IniReadBool(const QString &FileName, const QString &Section, const QString &Line);
    static int IniReadInteger(const QString &FileName, const QString &Section, const QString &Line, int wd);
    static QString IniReadString(const QString &FileName, const QString &Section, const QString &Line);
    static void IniWriteBool(const QString &FileName, const QString &Section, const QString &Line, bool Value);
    static void IniWriteInteger(const QString &FileName, const QString &Section, const QString &Line, int Value);
    static void IniWriteString(
        const QString &FileName, const QString &Section, const QString &Line, const QString &Value);
};
