// The administration list of persons behind ZDLLUSER_F1: add, edit, delete, a person's rights,
// and the pick.
#pragma once

#include "forms/users/personnelstore.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/tagdialog.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace qbn {

class TMultiFiltr;
class TVQDBGrid;

class TZ_DLL_User_Form : public TagDialog
{
    Q_OBJECT

public:
    TZ_DLL_User_Form(const QString &connectionName, QWidget *parent = nullptr);
    ~TZ_DLL_User_Form() override;

    void setButtonPanel(bool shown);
    // Reads the list again and sorts it by the chosen order.
    void sort();
    int run();

    int out_id = 0;
    QString nazwisko;
    QString imie;
    QString opis;

private:
    void resort();
    void showCurrent();
    int currentRow() const;
    QVariant current(const QString &field) const;
    bool locate(int id);
    void addClicked();
    void editClicked();
    void deleteClicked();
    void rightsClicked();
    void openRights(int id, const QString &surname, const QString &firstName);
    void okClicked();

    QString m_connection;
    PersonnelStore m_store;
    DataSet m_data;
    DataSetGridSource m_source;
    QWidget *Panel1;
    QCheckBox *CheckBox1;
    QComboBox *ComboBox1;
    TMultiFiltr *MultiFiltr1;
    TVQDBGrid *XDBGrid1;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
};

} // namespace qbn
