// The editor of one person's data and password. It only collects and checks what is typed; the
// list writes it.
#pragma once

#include "forms/users/personnelstore.h"
#include "framework/widgets/tagdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qbn {

class TXiButton;

class TZ_DLL_User_Form_edit : public TagDialog
{
    Q_OBJECT

public:
    TZ_DLL_User_Form_edit(const QString &caption, QWidget *parent = nullptr);

    // The list's connection, for the password check.
    void setConnection(const QString &connectionName) { DBHandle = connectionName; }
    void setValues(const PersonFields &fields, const QString &storedPassword);
    PersonFields values() const;

    // The stored value as read, or a newly typed password.
    PersonPassword pass;
    QString DBHandle;
    // The person edited (0 while adding), for the event-log row of a refused password.
    int idd = 0;

protected:
    void activated(bool first) override;

private:
    void passwordClicked();
    void okClicked();
    void showPassword();

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLabel *PassDisplay;
    QComboBox *Status;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
};

} // namespace qbn
