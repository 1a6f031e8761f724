// Shows an edit's text as a run of one chosen character ('#' in the library's password edits).
#pragma once

#include <QProxyStyle>

class QLineEdit;

namespace qbn {

class PasswordCharStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit PasswordCharStyle(QChar passwordChar) : m_char(passwordChar) {}

    // Puts the edit into password mode with that character; the style belongs to the edit.
    static void apply(QLineEdit &edit, QChar passwordChar);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    QChar m_char;
};

} // namespace qbn
