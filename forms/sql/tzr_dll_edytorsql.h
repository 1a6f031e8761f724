// The free SQL window behind ZDLLEdytorSQL: two statement editors, each with its own "Wykonaj",
// two date-time parameters, the result grid and the error memo. Every run is its own
// transaction on the caller's connection (SqlWindowRun); nothing runs but on a click.
#pragma once

#include "forms/sql/sqlwindowrun.h"
#include "framework/widgets/tagdialog.h"

class QLabel;
class QPlainTextEdit;

namespace qbn {

class TMultiEdit;
class TVQDBGrid;
class TXiButton;

class TZR_DLL_EdytorSQL : public TagDialog
{
    Q_OBJECT

public:
    // connectionName: the caller's open connection; the window never opens or closes it.
    explicit TZR_DLL_EdytorSQL(const QString &connectionName, QWidget *parent = nullptr);
    ~TZR_DLL_EdytorSQL() override;

    const SqlWindowResult &result() const { return m_result; }

private:
    void execute(const QString &sql);

    QString m_connection;
    SqlWindowResult m_result;
    SqlWindowRows m_rows;

    TVQDBGrid *XDBGrid1;
    TXiButton *XiButton1;
    QPlainTextEdit *AdvMemo1;
    QPlainTextEdit *AdvMemo2;
    TXiButton *XiButton2;
    TXiButton *XiButton3;
    QLabel *Label1;
    TMultiEdit *MultiEdit1;
    TMultiEdit *MultiEdit2;
    QPlainTextEdit *Memo2;
};

} // namespace qbn
