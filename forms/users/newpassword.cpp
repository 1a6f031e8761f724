#include "forms/users/newpassword.h"

#include "forms/shell/zr_dll_tools.h"

namespace qbn {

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
