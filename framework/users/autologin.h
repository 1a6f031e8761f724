// The marker file that lets the older users object use the auto-login password (the password
// itself is AutoLoginPassword's, shared with the forms library's dialog).
#pragma once

#include <QString>

namespace AutoLogin {

// Whether the marker file lets this user's program log in by itself: its one byte is 1, and it
// is a regular file (not a link, FIFO or device) of this user that neither the group nor others
// may write. A marker anyone else could write would let them switch the auto-login on.
bool markerAllows(const QString &markerPath);

} // namespace AutoLogin
