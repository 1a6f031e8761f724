// The text-snippet list behind ZDLLSlMEMO: the named snippets of one list in SSPEC, with add,
// edit, delete and the pick; and the editor of one snippet.
#pragma once

#include "forms/dict/dictgrid.h"
#include "framework/widgets/tagdialog.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace qbn {

class TVQDBGrid;
class TXiButton;

class TZR_DLL_SlownikMemo_Edit : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_SlownikMemo_Edit(QWidget *parent = nullptr);
    void setValues(const QString &caption, const QString &name, const QString &text);
    QString name() const;
    QString text() const;

private:
    void okClicked();

    QLineEdit *Edit1;
    QPlainTextEdit *Memo1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

class TZR_DLL_SlownikMemo : public TagDialog
{
    Q_OBJECT

public:
    // connectionName: the caller's open connection, used and never closed.
    explicit TZR_DLL_SlownikMemo(const QString &connectionName, QWidget *parent = nullptr);
    ~TZR_DLL_SlownikMemo() override;

    void setup(const QString &caption, quint8 listNo, bool editPanel);
    void loadList();
    // The chosen snippet's ID after "OK", else 0.
    int run();

    const DictGrid &list() const { return *m_list; }

private:
    void okClicked();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void showCurrentText();
    // The editor until the snippet is stored or the editor is cancelled: a failed write says why
    // and offers the typed text again. Returns the written row's ID, 0 when cancelled.
    qint64 editSnippet(qint64 rowId, const QString &caption, const QString &name, const QString &text);

    QString m_connection;
    quint8 sl_nr = 0;
    qint64 id_out = 0;

    QWidget *Panel1;
    TXiButton *XiButton3;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
    TVQDBGrid *XDBGrid1;
    QPlainTextEdit *Memo1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    std::unique_ptr<DictGrid> m_list;
};

} // namespace qbn
