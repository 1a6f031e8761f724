// The auto-login of both users objects: the password kept protected in the settings ini and the
// marker file that lets the older users object use it.
#pragma once

#include <QString>

namespace AutoLogin {

inline const QString Section = QStringLiteral("spec_sys_set");
inline const QString Key = QStringLiteral("dxsk");

// The auto-login password of the settings ini; "" when none is set or the value cannot be read.
// An older value that is not protected holds the Base64 of the password's code-page-1250 text: it
// is decoded strictly (a damaged one is no password) and written back protected at once, so it
// stays readable by anyone only until its first use.
QString readPassword(const QString &settingsIniPath);

// Whether the marker file lets this user's program log in by itself: its one byte is 1, and it
// is a regular file (not a link) of this user that neither the group nor others may write. A
// marker anyone else could write would let them switch the auto-login on.
bool markerAllows(const QString &markerPath);

} // namespace AutoLogin
