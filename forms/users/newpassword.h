// The answer to a newly typed password in the user and person editors.
#pragma once

#include "forms/users/personnelstore.h"

#include <QString>

namespace qbn {

// True when the password may be used; otherwise says why not (error: the database's reason).
bool newPasswordAccepted(PersonnelStore::PasswordCheck check, const QString &error);

} // namespace qbn
