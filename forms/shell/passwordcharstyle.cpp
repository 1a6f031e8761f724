/*
 * Changes a line edit's masking character by answering one style hint and leaving the others to
 * the base style.
 */
#include "forms/shell/passwordcharstyle.h"

#include <QLineEdit>

namespace qbn {

void PasswordCharStyle::apply(QLineEdit &edit, QChar passwordChar)
{
    auto *style = new PasswordCharStyle(passwordChar);
    // setStyle() takes no ownership, so the edit is made the parent that deletes the style.
    style->setParent(&edit);
    edit.setStyle(style);
    edit.setEchoMode(QLineEdit::Password);
}

int PasswordCharStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                 QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return m_char.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace qbn
