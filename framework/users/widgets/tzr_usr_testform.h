// A window that shows and changes the current user's profile and rights in memory, so an
// application's developer can try its rights checks; nothing is written to the database.
#pragma once

#include <QDialog>

class HtmlCheckList;
class QComboBox;
class QPushButton;
class TZR_Usr;

class TZR_USR_TestForm : public QDialog
{
    Q_OBJECT

public:
    explicit TZR_USR_TestForm(TZR_Usr &usr, QWidget *parent = nullptr);

    // Shows the window over the users object, modally.
    static void showFor(TZR_Usr &usr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void okClicked();

    TZR_Usr &m_usr;
    QComboBox *ComboBox1;
    HtmlCheckList *CheckList1;
    QPushButton *XiButton1;
    QPushButton *XiButton2;
    bool m_filled = false;
};
