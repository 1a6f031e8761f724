// Hands a person picked in a list over to the caller's result record.
#pragma once

#include "forms/shell/resulttext.h"

namespace qbn {

// form: a pick list after TagOk (out_id, nazwisko, imie, opis); the texts stay held in `held`
// until the export's next call.
template <typename PickForm>
void handOverPick(TDLL_USRR *result, ResultTexts3 &held, const PickForm &form)
{
    result->id = form.out_id;
    result->txt1 = held.txt1.set(form.nazwisko);
    result->txt2 = held.txt2.set(form.imie);
    result->txt3 = held.txt3.set(form.opis);
}

} // namespace qbn
