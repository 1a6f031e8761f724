// The rights editor of one person: the 30 rights as a check list, the four option lists and the
// badge code, read from and written to the person's UPRAWNIENIA row.
#pragma once

#include "forms/users/personnelstore.h"
#include "framework/widgets/tagdialog.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;

namespace qbn {

class TXiButton;

class TZ_DLL_User_Uprawnienia : public TagDialog
{
    Q_OBJECT

public:
    // idu: the person whose rights are edited; title: the text of the black title bar.
    TZ_DLL_User_Uprawnienia(const QString &connectionName, int idu, const QString &title,
                            QWidget *parent = nullptr);

    // Check list and options to klucz.
    void koduj();
    // klucz to check list flags and options.
    void dekoduj();

    QString klucz;
    std::array<bool, 30> uprawnienia{};
    int idu = 0;

protected:
    void activated(bool first) override;

private:
    void fill();
    void okClicked();
    void tickAll(bool on);

    PersonnelStore m_store;
    bool first = false;
    std::array<QComboBox *, 4> m_options{};
    QWidget *PanelProfil;
    QListWidget *CheckListBox1;
    QLineEdit *Edit1;
    QLabel *LabelTitle;
    TXiButton *XiButtonInfo;
    QMenu *PopupMenu1;
};

} // namespace qbn
