// Qt's own texts in Polish: standard buttons, file, print and colour dialogs. The forms library
// runs in the program's application, so one catalogue installed here serves its dialogs too.
#pragma once

#include <QString>

namespace QtTranslation {

// Installs Qt's Polish catalogue (qtbase_pl) from Qt's translations folder on the running
// application, with the print dialog's texts the catalogue lacks; false, with nothing installed,
// when there is no application or no catalogue.
bool installPolish();
// The same from another folder.
bool installPolish(const QString &folder);

// Makes Polish (Poland) the default locale, what Qt's widgets write dates, sizes, month and day
// names in, unless the default is Polish already.
void usePolishLocale();

} // namespace QtTranslation
