// The rights catalogue the program hands over with each call of the personnel list, and the
// rights copy buffer; both live in the library between calls.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace qbn {

struct TSet_uprawnienia
{
    quint8 max = 0; // rights in use, 0..30
    std::array<QString, 30> name; // name[k - 1]: right k
    std::array<QString, 4> ccoma; // option lists 1..4, comma texts
    quint8 slownik = 0;
    QString htmlinfo;
};

// The one catalogue: the personnel list's export overwrites it on every call.
TSet_uprawnienia &set_upr();

// One tick per right 1..30, all clear when the library loads, kept across calls.
std::array<bool, 30> &rightsCopyBuffer();

// The entries of a comma text: separated by commas or blanks, an entry with blanks in double
// quotes (a doubled quote inside is one quote). At most ten entries are offered, since an
// option is stored as one digit.
QStringList optionEntries(const QString &commaText);

} // namespace qbn
