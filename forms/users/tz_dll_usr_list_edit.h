// The editor of one ZR_USERS row: add, edit or clone a user with profile, extra rights,
// passwords, status and photo. It writes the row itself; a failed write keeps it open.
#pragma once

#include "forms/users/userlistsetup.h"
#include "forms/users/userstore.h"
#include "framework/widgets/tagdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace qbn {

class TMultiEdit;

class TZ_DLL_USR_List_Edit : public TagDialog
{
    Q_OBJECT

public:
    static const QStringList statusNames;
    static const QString noPasswordText;

    TZ_DLL_USR_List_Edit(const QString &connectionName, const UserListSetup &setup, QWidget *parent = nullptr);

    // Fills the form for `mode` (UserStore::Mode) from row idd (edit, clone).
    void build(int mode, int idd);

    // The row written, 0 after cancel.
    int id_out = 0;
    int mode = 0;
    int idd = 0;
    QString DBHandle;
    bool resetuj_img = false;

protected:
    void activated(bool first) override;

private:
    void passwordClicked();
    void departmentClicked();
    void photoClicked();
    void removePhotoClicked();
    void okClicked();
    void showPassword();
    void showPhoto();
    UserFields fields() const;

    UserListSetup m_setup;
    UserStore m_store;
    // The password: the stored value as read, or a newly typed one.
    PersonPassword pass;
    QString m_storedPassa;
    // The stored profile, written back when the box offers no entry for it.
    int m_storedProfil = 0;
    QString m_storedProfiln;
    // The stored status; one the box has no entry for is written back unless the operator picks
    // an entry (even the one the box happens to show).
    int m_storedStatus = 0;
    bool m_statusPicked = false;
    // The photo's data as stored or loaded, and whether it is to be written.
    QByteArray m_photo;
    bool m_photoChanged = false;
    int m_wId = 0;

    QLabel *LabelMode;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    TMultiEdit *MultiEdit1;
    QLineEdit *Edit5;
    QLineEdit *Edit6;
    QLabel *PassDisplay;
    QLineEdit *Edit7;
    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QComboBox *ComboBox1;
    QListWidget *CheckListBox1;
};

} // namespace qbn
