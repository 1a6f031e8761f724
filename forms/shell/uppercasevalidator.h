// Makes an edit upper-case everything typed or set into it, as the password edits do.
#pragma once

#include <QValidator>

class QLineEdit;

namespace qbn {

class UpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    explicit UpperCaseValidator(QObject *parent = nullptr) : QValidator(parent) {}

    // Installs a validator owned by the edit.
    static void apply(QLineEdit &edit);

    State validate(QString &input, int &pos) const override;
};

} // namespace qbn
