// The administration list of ZR_USERS behind ZDLLUSR_FL: add, edit, clone and delete users,
// filter by department and working status, four sort orders.
#pragma once

#include "forms/users/userlistsetup.h"
#include "forms/users/userstore.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/tagdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace qbn {

class TMultiFiltr;
class TVQDBGrid;

class TZ_DLL_USR_List : public TagDialog
{
    Q_OBJECT

public:
    TZ_DLL_USR_List(const QString &connectionName, const UserListSetup &setup, QWidget *parent = nullptr);
    ~TZ_DLL_USR_List() override;

    // Reads the list again and sorts it by the chosen order.
    void load();
    int run();

private:
    void resort();
    void showCurrent();
    int currentRow() const;
    QVariant current(const QString &field) const;
    bool locate(int id);
    void openEditor(int mode);
    void deleteClicked();
    void chooseDepartment();

    QString m_connection;
    UserListSetup m_setup;
    UserStore m_store;
    DataSet m_data;
    DataSetGridSource m_source;
    // The department the list is filtered by (the phrase as chosen).
    QString m_department;
    QCheckBox *CheckBox1;
    QComboBox *ComboBox1;
    TMultiFiltr *MultiFiltr1;
    TVQDBGrid *XDBGrid1;
    QLabel *LabelK1;
    QLabel *LabelK2;
    QLabel *Image1;
    QPlainTextEdit *Memo1;
};

} // namespace qbn
