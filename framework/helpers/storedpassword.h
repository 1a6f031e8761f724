// The one stored form of every password: an Argon2id hash of the upper-cased text; older plain values still match.
#pragma once

#include <QByteArray>
#include <QString>

// A stored value is an 8-bit text: empty (no password), a hashed value starting with "$argon2id$",
// or anything else, a plain password kept by an older version (code page 1250).
namespace StoredPassword {

// The password a typed text stands for: leading blanks are dropped, as the logins drop them, so
// the editors check and hash what a login will later compare. Blanks only: empty, no password.
QString typedText(const QString &typed);

// The hashed value of the password: printable ASCII, about 100 characters (well within the 200 of
// the password fields), a fresh random salt each time. An empty password gives the empty value (no password). Throws std::bad_alloc when
// the memory for hashing cannot be had.
QByteArray make(const QString &password);

// Empty stored matches only empty typed; a hashed value matches the text it was made from in any
// letter case; a plain value matches when both are equal after upper-casing. A damaged hashed
// value matches nothing.
bool match(const QString &typed, const QByteArray &stored);

bool isHashed(const QByteArray &stored);

} // namespace StoredPassword
