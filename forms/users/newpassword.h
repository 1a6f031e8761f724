// A new password in the user and person editors: asked for, then accepted or refused.
#pragma once

#include "forms/users/personnelstore.h"

#include <QString>

class QWidget;

namespace qbn {

// Asks for a new password twice; the typed text as it is checked and stored, empty when none
// was given.
QString askNewPassword(QWidget *parent);

// True when the password may be used; otherwise says why not (error: the database's reason).
bool newPasswordAccepted(PersonnelStore::PasswordCheck check, const QString &error);

} // namespace qbn
