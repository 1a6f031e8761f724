// The flat dictionary list behind ZDLLDICF1 and ZDLLDICF1_OLD: the phrases of one dictionary
// (ZR_DICT, the caller's query template or the older SLOWNIK), two filters, add, edit, delete
// and the pick.
#pragma once

#include "forms/dict/dictgrid.h"
#include "forms/dict/dictstatements.h"
#include "framework/widgets/tagdialog.h"

#include <memory>

class QAbstractItemDelegate;
class QLabel;
class QLineEdit;

namespace qbn {

class TVQDBGrid;
class TXiButton;

struct DictListSetup
{
    QString caption;
    // Titles of the code, phrase and remarks columns; an empty code or remarks title hides it.
    QString sk;
    QString sx;
    QString su;
    // Template mode's query (application code only).
    QString templ;
    int nr = 0;
    DictMode mode = DictMode::Table;
    bool editPanel = false;
    bool hideEditButton = false;
};

class TZR_DIC_F1 : public TagDialog
{
    Q_OBJECT

public:
    // connectionName: the caller's open connection, used and never closed.
    explicit TZR_DIC_F1(const QString &connectionName, QWidget *parent = nullptr);
    ~TZR_DIC_F1() override;

    void setup(const DictListSetup &setup);
    // Reads the list with the filters as they stand.
    void loadList();
    // Shows the list at the mouse cursor; TagOk after a pick.
    int run();

    // The pick, after TagOk.
    qint64 id = 0;
    QString chosenPhrase;
    QString chosenCode;

    const DictGrid &list() const { return *m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClicked();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void heightClicked();
    void filterEdited(bool codeField);
    void setupColumns();
    void showCurrentId();
    // The entry editor until its text is stored or it is cancelled: a failed write says why and
    // offers the typed text again. Returns the written row's ID, 0 when cancelled.
    qint64 editEntry(qint64 rowId, const QString &code, const QString &phrase, const QString &remarks);

    QString m_connection;
    bool first = true;
    DictMode mode = DictMode::Table;
    int nr = 0;
    bool fe1 = false;
    bool fe2 = false;
    QString sx;
    QString sk;
    QString su;
    QString m_template;
    bool mflag = false;
    bool old_mode = false;

    QWidget *Panel1;
    TXiButton *XiButton3;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
    QWidget *Panel2;
    QLabel *Label3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    TVQDBGrid *XDBGrid1;
    QWidget *Panel3;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton6;
    QLabel *Label1;
    QLabel *Label2;
    std::unique_ptr<DictGrid> m_list;
    QAbstractItemDelegate *m_boldCells;
};

} // namespace qbn
