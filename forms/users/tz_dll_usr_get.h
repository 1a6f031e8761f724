// The pick list of working users behind ZDLLUSR_GET. Its two SQL conditions come from the
// program and are application constants, appended to the statement as they are: never text an
// operator typed or an ini file holds.
#pragma once

#include "framework/sql/dataset.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/tagdialog.h"

#include <memory>

class QCheckBox;
class QLabel;

namespace qbn {

class TVQDBGrid;
class UserStore;

class TZ_DLL_USR_GET : public TagDialog
{
    Q_OBJECT

public:
    explicit TZ_DLL_USR_GET(const QString &connectionName, QWidget *parent = nullptr);
    ~TZ_DLL_USR_GET() override;

    // sql_command: the condition after "where status=0 "; sql_command1: the one used while the
    // check box is ticked (shown only with use_check).
    void setup(const QString &caption, const QString &sqlCommand, const QString &sqlCommand1,
               const QString &checkCaption, bool useCheck);
    void load();
    int run();

    // The pick after TagOk; on an empty list id 0 and empty texts.
    int out_id = 0;
    QString nazwisko;
    QString imie;
    QString opis;

private:
    void okClicked();
    void tallClicked();
    void showPhoto();

    QString m_connection;
    std::unique_ptr<UserStore> m_store;
    DataSet m_data;
    DataSetGridSource m_source;
    QString sql_command;
    QString sql_command1;
    bool use_check = false;
    QWidget *PanelCheck;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    TVQDBGrid *XDBGrid1;
    QWidget *PanelPhoto;
    QLabel *Image1;
};

} // namespace qbn
