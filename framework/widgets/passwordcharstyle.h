// Shows an edit's text as a run of one chosen character ('#' in the forms library's password edits).
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QProxyStyle>

class QLineEdit;

TARVO_WIDGETS_BEGIN

class PasswordCharStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit PasswordCharStyle(QChar passwordChar) : m_char(passwordChar) {}

    // Puts the edit into password mode with that character; the style belongs to the edit, and
    // one applied before is freed, so changing the character again and again costs nothing.
    static void apply(QLineEdit &edit, QChar passwordChar);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    QChar m_char;
};

TARVO_WIDGETS_END
