// What the user administration list takes from the program's two parameter blocks: profiles,
// the names of the extra rights, the department dictionary and the administrator.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QString>

#include <array>

namespace qbn {

struct UserListSetup
{
    static constexpr int maxProfiles = 20;
    static constexpr int rightCount = 30;

    QString caption;
    // Number of extra rights as handed in; the editor lists all 30 names, empty ones too.
    int listau_c = 0;
    std::array<QString, rightCount> listau_n{};
    // Right k's name shown in red.
    std::array<bool, rightCount> listau_mode{};
    // Number of profiles (0..20) and their names.
    int profil_c = 0;
    std::array<QString, maxProfiles> profil_n{};
    // The department dictionary: its type number, caption and column titles.
    int w_sl = 0;
    QString w_sl_wname;
    QString w_sl_fraza;
    QString w_sl_kod;
    // The administrator's name, for the event-log row of a refused password.
    QString administrator;

    // first: s[0] caption, s[1] dictionary caption, s[2] phrase title, s[3] code title, s[5]
    // administrator, i[2] dictionary type; second: i[1] rights count, i[2] profiles count,
    // s[1..30] right names, s[31..50] profile names, b[1..30] red names. No other slot is read.
    static UserListSetup fromSlots(const TDLL_ParamsEx &first, const TDLL_ParamsEx &second);

    // The profile names offered: the first profil_c.
    QStringList profiles() const;

    // The department dictionary (ZDLLDICF1 over ZR_DICT) on the connection: the entry chosen,
    // id 0 and "" when none was.
    struct Department
    {
        qint64 id = 0;
        QString phrase;
    };
    Department pickDepartment(const QString &connectionName) const;
};

} // namespace qbn
