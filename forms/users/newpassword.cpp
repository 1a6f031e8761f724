/*
 * Asks for a new password in a modal dialog and turns the verdict of a password check into yes or
 * no, with a message on refusal.
 */
#include "forms/users/newpassword.h"

#include "forms/dialogs/tzr_dll_d_pass_set.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/storedpassword.h"

namespace qbn {

QString askNewPassword(QWidget *parent)
{
    TZR_DLL_D_PASS_SET dialog(parent);
    dialog.setup();
    dialog.showModalTag();
    // The closing tag is not consulted: what the dialog holds afterwards decides the result.
    return StoredPassword::typedText(dialog.password());
}

bool newPasswordAccepted(PersonnelStore::PasswordCheck check, const QString &error)
{
    switch (check) {
    case PersonnelStore::PasswordCheck::Taken:
        ZDLLInfo(3, PersonnelStore::passwordTakenText);
        return false;
    case PersonnelStore::PasswordCheck::Failed:
        ZDLLInfo(3, error);
        return false;
    case PersonnelStore::PasswordCheck::Free:
        break;
    }
    return true;
}

} // namespace qbn
