// Secrets kept in ini files that must be read back in the clear: sealed with a per-user key file.
#pragma once

#include <QString>

class TIniFile;

// A protected value is the text "sbox1:" followed by standard Base64 (RFC 4648, "=" padding) of
// a 24-byte random nonce, the 16-byte authenticator and the encrypted UTF-8 text (libsodium's
// XSalsa20-Poly1305 secret box). The marker holds a ':', which Base64 never does, so neither an
// older Base64 value nor a short plain password is taken for a protected one; any other text is an
// older plain value, read as it stands.
//
// The key is 32 random bytes in a key file that only its owner may read (0600). It is made on the
// first protect, never by a read; an existing key file that others may read, that belongs to
// someone else or has the wrong size is refused and left as it is, since values sealed with it
// would otherwise become unreadable or readable by others.
//
// Errors come back in the result, never as exceptions: a failed protect gives no text at all, so
// a caller cannot write the secret in the clear by mistake. The key is read from the file on each
// call and wiped after use; no error text holds the secret.
class ProtectedValue
{
public:
    struct Result
    {
        QString text;
        // Set for an older plain value: the caller writes it protected at its next save.
        bool wasPlain = false;
        // Empty when the call succeeded; otherwise why not, and text is empty.
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    // The key file shared by the program and the forms library of this user:
    // <user config folder>/TarvoVidaSV/protect.key.
    static QString defaultKeyFile();

    explicit ProtectedValue(const QString &keyFile = defaultKeyFile());

    QString keyFile() const { return m_keyFile; }

    // Makes the key file (and its folder, 0700) when there is none yet.
    Result protect(const QString &plain) const;

    // A protected value that does not open with this key (another key, a missing key file, a
    // damaged or cut value) is refused; a text without the marker is returned as it is, with
    // wasPlain set unless it is empty.
    Result unprotect(const QString &stored) const;

    static bool isProtected(const QString &stored);

    // A missing key reads as an empty text. An older plain value is returned with wasPlain set and
    // left in the file as it is until the caller's next save.
    Result readSecret(const TIniFile &ini, const QString &section, const QString &key) const;

    // Writes the protected form; an empty text is written empty (no secret set), with no key file
    // needed. Nothing is written when protecting fails. On success, text holds the written value.
    Result writeSecret(TIniFile &ini, const QString &section, const QString &key, const QString &plain) const;

private:
    QString m_keyFile;
};
