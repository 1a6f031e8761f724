// Which of many stored passwords a typed text matches. Salted hashes cannot be looked up, so
// every candidate is verified, on all cores, in the order the caller gives.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace StoredPassword {

// The index of the first stored value, in list order, that matches the typed text (match
// rule of StoredPassword::match), or -1 when none does. Empty stored values (no password) are
// never a match. Verification runs on up to `threads` workers (0: one per core) and stops
// as soon as no earlier value can still match, so the answer is the same as a plain loop's.
// A verification that throws (no memory for hashing) is rethrown here.
qsizetype firstMatch(const QString &typed, const QList<QByteArray> &stored, int threads = 0);

} // namespace StoredPassword
