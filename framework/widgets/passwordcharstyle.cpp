/*
 * Gives a line edit its own mask character through a proxy style that answers one style hint
 * itself and passes the others on.
 */
#include "framework/widgets/passwordcharstyle.h"

#include <QLineEdit>

TARVO_WIDGETS_BEGIN

void PasswordCharStyle::apply(QLineEdit &edit, QChar passwordChar)
{
    // The old style is freed only once the edit no longer uses it.
    const QList<PasswordCharStyle *> previous =
        edit.findChildren<PasswordCharStyle *>(Qt::FindDirectChildrenOnly);
    auto *style = new PasswordCharStyle(passwordChar);
    // setStyle() takes no ownership; the parent frees the style and lets the next apply() find it.
    style->setParent(&edit);
    edit.setStyle(style);
    // The list was gathered before the new style became a child, so it is spared.
    qDeleteAll(previous);
    edit.setEchoMode(QLineEdit::Password);
}

int PasswordCharStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                 QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return m_char.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TARVO_WIDGETS_END
