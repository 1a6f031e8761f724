/*
 * Registers two callbacks with the users class: one opens the test window, the other builds the
 * captions from the dictionary entry whose number it is given.
 */
#include "framework/users/widgets/userswindows.h"

#include "framework/users/tzr_usr.h"
#include "framework/users/widgets/tzr_usr_testform.h"
#include "framework/views/tzr_dictionary.h"

void installUsersWindows()
{
    TZR_Usr::setTesterWindow(&TZR_USR_TestForm::showFor);
    TZR_Usr::instance().setDictionaryCaptions([](int nr) {
        const TRZ_DICT_SET_D &d = TZR_DICTIONARY::instance().S.D[nr];
        return TZR_Usr::DictionaryCaptions{d.name, d.c_name, d.c_k_name};
    });
}
