// The two-level dictionary behind ZDLLDICC1: groups on the left, the items of the chosen group on
// the right, each with add, edit and delete; the pick is an item.
#pragma once

#include "forms/dict/dictgrid.h"
#include "framework/widgets/tagdialog.h"

#include <memory>

class QLineEdit;

namespace qbn {

class TVQDBGrid;
class TXiButton;

struct DictGroupsSetup
{
    QString caption;
    // Code title (empty hides the code), group phrase title, item phrase title.
    QString sk;
    QString sx;
    QString sx2;
    int nr = 0;
    int nr2 = 0;
    qint64 find_id = 0;
    bool editPanels = false;
};

class TZR_DIC_C1 : public TagDialog
{
    Q_OBJECT

public:
    // connectionName: the caller's open connection, used and never closed.
    explicit TZR_DIC_C1(const QString &connectionName, QWidget *parent = nullptr);
    ~TZR_DIC_C1() override;

    // Sets the form up and reads the groups, moving to find_id's group when there is one.
    void setup(const DictGroupsSetup &setup);
    // Shows the form at the mouse cursor; TagOk after a pick.
    int run();

    // The pick, after TagOk.
    qint64 id = 0;
    QString groupPhrase;
    QString groupCode;
    QString itemPhrase;

    const DictGrid &groups() const { return *m_groups; }
    const DictGrid &items() const { return *m_items; }

private:
    void loadGroups();
    void loadItems();
    void setupGroupColumns();
    void setupItemColumns();
    void okClicked();
    void addGroup();
    void editGroup();
    void deleteGroup();
    void addItem();
    void editItem();
    void deleteItem();
    void heightClicked();

    QString m_connection;
    int nr = 0;
    int nr2 = 0;
    qint64 find_id = 0;
    QString sx;
    QString sk;
    QString sx2;
    // The group whose items are shown.
    qint64 m_shownGroup = -1;

    QWidget *Panel1;
    TXiButton *XiButton3;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
    QWidget *Panel4;
    TXiButton *XiButton7;
    TXiButton *XiButton8;
    TXiButton *XiButton9;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    TVQDBGrid *XDBGrid1;
    TVQDBGrid *XDBGrid2;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton6;
    std::unique_ptr<DictGrid> m_groups;
    std::unique_ptr<DictGrid> m_items;
};

} // namespace qbn
