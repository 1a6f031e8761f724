// Points the library's own value editors (TMultiEdit) at the library's mini calculator, as the
// program's dialog facade does for the program's copy.
#pragma once

namespace qbn {

void useLibraryCalculators();

} // namespace qbn
