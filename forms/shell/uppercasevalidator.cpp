#include "forms/shell/uppercasevalidator.h"

#include <QLineEdit>

namespace qbn {

void UpperCaseValidator::apply(QLineEdit &edit)
{
    edit.setValidator(new UpperCaseValidator(&edit));
}

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    // Upper-casing can change the length ("ß" -> "SS"); the edit keeps the cursor in range.
    input = input.toUpper();
    return Acceptable;
}

} // namespace qbn
