// The person administration's parameters, as the tests through the library and inside it pass them.
#pragma once

#include "forms/shell/qbnforms.h"

namespace peopletest {

// The person administration with three rights and its button panel shown.
inline TDLL_ParamsEx personnelParams()
{
    TDLL_ParamsEx p;
    p.s[0] = "Personel";
    p.i[0] = 3;
    p.s[1] = "Prawo A";
    p.s[2] = "Prawo B";
    p.s[3] = "Prawo C";
    p.b[0] = true;
    return p;
}

} // namespace peopletest
