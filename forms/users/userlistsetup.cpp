/*
 * Turns the caller's two parameter blocks into named settings and uses the dictionary part of them
 * to let the operator pick a department.
 */
#include "forms/users/userlistsetup.h"

#include "forms/shell/zr_dll_tools.h"

#include <QStringList>

#include <algorithm>

namespace qbn {

UserListSetup UserListSetup::fromSlots(const TDLL_ParamsEx &first, const TDLL_ParamsEx &second)
{
    UserListSetup s;
    s.caption = PCharToStr(first.s[0]);
    s.w_sl_wname = PCharToStr(first.s[1]);
    s.w_sl_fraza = PCharToStr(first.s[2]);
    s.w_sl_kod = PCharToStr(first.s[3]);
    s.administrator = PCharToStr(first.s[5]);
    s.w_sl = first.i[2];
    s.listau_c = second.i[1];
    // More than the 20 names the block carries would read slots of other meaning.
    s.profil_c = std::clamp<int>(second.i[2], 0, maxProfiles);
    // Names and flags start at slot 1, not 0: right 0 comes from s[1] and b[1], right 29 from
    // s[30] and b[30]. Profile 0 follows at s[31].
    for (int k = 0; k < rightCount; ++k) {
        s.listau_n[k] = PCharToStr(second.s[k + 1]);
        s.listau_mode[k] = second.b[k + 1];
    }
    for (int k = 0; k < maxProfiles; ++k)
        s.profil_n[k] = PCharToStr(second.s[k + 31]);
    return s;
}

QStringList UserListSetup::profiles() const
{
    QStringList names;
    for (int k = 0; k < profil_c; ++k)
        names << profil_n[k];
    return names;
}

UserListSetup::Department UserListSetup::pickDepartment(const QString &connectionName) const
{
    // The parameter block holds bare pointers, so the converted texts need named variables that
    // live until ZDLLDICF1 returns; constData() of a temporary would dangle.
    const QByteArray handle = connectionName.toUtf8();
    const QByteArray wname = w_sl_wname.toUtf8();
    const QByteArray kod = w_sl_kod.toUtf8();
    const QByteArray fraza = w_sl_fraza.toUtf8();
    TDLL_Params p;
    p.s1 = wname.constData();
    p.s2 = kod.constData();
    p.s3 = fraza.constData();
    p.s4 = "";
    p.s5 = "";
    p.i1 = w_sl;
    p.i2 = 0;
    TDLL_IDR r;
    ZDLLDICF1(&r, handle.constData(), p);
    return {r.id, PCharToStr(r.txt1)};
}

} // namespace qbn
