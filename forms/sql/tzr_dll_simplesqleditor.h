// The one-record editor behind SimpleSQLEditor: up to four typed fields and a long text of one
// row, laid out from the caller's request. "OK" writes through SimpleSQLData and closes only
// after the commit; a failed write shows the database's reason and the form stays open.
#pragma once

#include "forms/sql/simplesqlrequest.h"
#include "framework/widgets/tagdialog.h"

#include <array>

class QLabel;
class QPlainTextEdit;

namespace qbn {

class TMultiEdit;
class TXiButton;

class TZR_DLL_SimpleSQLEditor : public TagDialog
{
    Q_OBJECT

public:
    TZR_DLL_SimpleSQLEditor(const QString &connectionName, const SimpleSQLRequest &request,
                            QWidget *parent = nullptr);

    // Lays the form out from the request; in mode 1 loads the row first. False (with the reason
    // shown) when the row cannot be read.
    bool setup();

    // The id written after "OK"; 0 until a write committed.
    int idd_Out = 0;

private:
    void ok();
    SimpleSQLValues values() const;

    QString m_connection;
    SimpleSQLRequest m_request;

    std::array<QWidget *, 4> Panels{};
    std::array<QLabel *, 4> Labels{};
    std::array<TMultiEdit *, 4> MultiEdits{};
    QWidget *Panel6;
    QLabel *Label6;
    QPlainTextEdit *Memo1;
    QWidget *Panel5;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn
