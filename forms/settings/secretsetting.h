// A protected password in an ini file as a settings dialog shows it and writes it back.
#pragma once

#include <QString>

class ProtectedValue;
class TIniFile;

namespace qbn {

struct SecretSetting
{
    // What the password edit starts with.
    QString shown;
    // Set when the stored value is a protected one that does not open here: the edit starts
    // empty, note says why, and the stored value is kept unless a new password is typed.
    bool unreadable = false;
    QString note;

    static SecretSetting read(const ProtectedValue &protector, const TIniFile &ini, const QString &section,
                              const QString &key);

    // What to store for what the edit holds: keep (write nothing) for an unreadable value left
    // untouched, "" for an empty password, otherwise the protected form; error when protecting
    // failed (then nothing may be written).
    struct Stored
    {
        bool keep = false;
        QString value;
        QString error;
    };
    Stored toStore(const ProtectedValue &protector, const QString &typed, bool edited) const;

    // The message for a password that could not be protected.
    static QString problem(const QString &section, const QString &key, const QString &error);
};

} // namespace qbn
