// The user card behind ZDLLUSR_UINFO: one user's photo and details.
#pragma once

#include "forms/users/userstore.h"
#include "framework/widgets/tagdialog.h"

class QLabel;

namespace qbn {

class HtmlLabel;

// The card's text in the house markup; the row's texts are escaped.
QString userInfoMarkup(const UserFields &f);

class TZR_DLL_USR_USERINFO : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_USR_USERINFO(QWidget *parent = nullptr);

    // Reads the user; a failed read leaves the card without user data.
    void load(const QString &connectionName, int id);

private:
    QLabel *Image1;
    HtmlLabel *HTMLabel1;
};

} // namespace qbn
