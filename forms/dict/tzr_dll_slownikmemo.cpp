/*
 * Lets the user pick a named text from a numbered list, with the names in a grid and the text of
 * the current row beside it, and maintain those texts through a second form. setup() supplies the
 * list number that both reading and inserting use, so it comes before loadList(); run() then
 * returns the picked ID, or 0 after a cancel. Each change is followed by a fresh read of the list.
 * The text pane is refreshed by the grid's selection signal and also directly after loads and
 * cursor moves.
 */
#include "forms/dict/tzr_dll_slownikmemo.h"

#include "forms/dict/tzr_dic_f1_edit.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

TZR_DLL_SlownikMemo_Edit::TZR_DLL_SlownikMemo_Edit(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_SlownikMemo_Edit"_s);
    useLibraryLook();
    resize(590, 479);
    centerWhenShown();
    auto *label = new QLabel(u"Nazwa"_s, this);
    label->setObjectName(u"Label1"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    QWidget *bottom = addPanel(this, u"Panel1"_s, 41);
    XiButton1 = addButton(bottom, u"XiButton1"_s, u"OK"_s, QRect(8, 6, 105, 29));
    XiButton2 = addButton(bottom, u"XiButton2"_s, u"Anuluj"_s, QRect(121, 6, 105, 29));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(bottom);

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_SlownikMemo_Edit::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_SlownikMemo_Edit::setValues(const QString &caption, const QString &name, const QString &text)
{
    setWindowTitle(caption);
    Edit1->setText(name);
    // Set as plain text, so any markup in the stored text is shown and edited literally, and
    // text() returns it in the same form.
    Memo1->setPlainText(text);
}

QString TZR_DLL_SlownikMemo_Edit::name() const
{
    return Edit1->text();
}

QString TZR_DLL_SlownikMemo_Edit::text() const
{
    return Memo1->toPlainText();
}

// The name is the one required field, as it is what the list shows; an empty text is accepted. A
// refusal keeps the form open.
void TZR_DLL_SlownikMemo_Edit::okClicked()
{
    if (Edit1->text().isEmpty()) {
        ZDLLInfo(4, u"Pole nazwa jest wymagane "_s);
        return;
    }
    closeWithTag(TagOk);
}

TZR_DLL_SlownikMemo::TZR_DLL_SlownikMemo(const QString &connectionName, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName)
{
    setObjectName(u"ZR_DLL_SlownikMemo"_s);
    useLibraryLook();
    resize(711, 483);
    centerWhenShown();

    Panel1 = addPanel(this, u"Panel1"_s, 37);
    XiButton3 = addButton(Panel1, u"XiButton3"_s, u"dodaj"_s, QRect(4, 4, 90, 29));
    XiButton4 = addButton(Panel1, u"XiButton4"_s, u"edytuj"_s, QRect(98, 4, 90, 29));
    XiButton5 = addButton(Panel1, u"XiButton5"_s, u"usuń"_s, QRect(192, 4, 90, 29));

    XDBGrid1 = addDictGrid(this, u"XDBGrid1"_s);
    // The list object works on the grid, so the grid has to be created before it.
    m_list = std::make_unique<DictGrid>(m_connection, XDBGrid1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    // The pane is for reading; changes go through the edit form, which writes them to the
    // database.
    Memo1->setReadOnly(true);

    QWidget *bottom = addPanel(this, u"Panel2"_s, 41);
    XiButton1 = addButton(bottom, u"XiButton1"_s, u"OK"_s, QRect(8, 6, 105, 29));
    XiButton2 = addButton(bottom, u"XiButton2"_s, u"Anuluj"_s, QRect(121, 6, 105, 29));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    // The stretch factors 2 and 3 give the names two fifths of the width and the text three
    // fifths.
    middle->addWidget(XDBGrid1, 2);
    middle->addWidget(Memo1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addLayout(middle, 1);
    layout->addWidget(bottom);

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_SlownikMemo::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(XiButton3, &TXiButton::clicked, this, &TZR_DLL_SlownikMemo::addClicked);
    connect(XiButton4, &TXiButton::clicked, this, &TZR_DLL_SlownikMemo::editClicked);
    connect(XiButton5, &TXiButton::clicked, this, &TZR_DLL_SlownikMemo::deleteClicked);
    // Bound to the selection model the grid has now. Giving the grid another model later would
    // replace that object, and the text would stop following the cursor.
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showCurrentText(); });
}

TZR_DLL_SlownikMemo::~TZR_DLL_SlownikMemo() = default;

void TZR_DLL_SlownikMemo::setup(const QString &caption, quint8 listNo, bool editPanel)
{
    setWindowTitle(caption);
    Panel1->setVisible(editPanel);
    sl_nr = listNo;
}

void TZR_DLL_SlownikMemo::loadList()
{
    m_list->load(DictStatements::snippets(sl_nr));
    GridProperties &props = XDBGrid1->properties();
    // Every column but the name is hidden, compared without regard to case because the database
    // may return field names in capitals. The text stays in the loaded row, where
    // showCurrentText() reads it from SX.
    for (TXColumn &column : props.Columns)
        column.Visible = column.FieldName.compare(u"name"_s, Qt::CaseInsensitive) == 0;
    if (props.columnIndex(u"name"_s) >= 0)
        XDBGrid1->Column_As_string(u"name"_s, u"Nazwa"_s, 250, 0, 0);
    XDBGrid1->SetStyl(1, false);
    // Called directly so that the pane matches the new rows even if the reload does not report a
    // change of the current row.
    showCurrentText();
}

void TZR_DLL_SlownikMemo::showCurrentText()
{
    Memo1->setPlainText(m_list->value(u"SX"_s).toString());
}

int TZR_DLL_SlownikMemo::run()
{
    // Cleared first, so a pick from an earlier run cannot remain in the field when this one is
    // cancelled.
    id_out = 0;
    return showModalTag() == TagOk ? static_cast<int>(id_out) : 0;
}

void TZR_DLL_SlownikMemo::okClicked()
{
    // Stored before closing, because run() reads it as soon as the modal call returns.
    id_out = m_list->firstColumnId();
    closeWithTag(TagOk);
}

// Opens the form again after each failed write with the text last typed, until it is stored or
// cancelled. A rowId of 0 inserts into the current list, any other value updates that row. Returns
// the ID of the stored row, or 0 on cancel.
qint64 TZR_DLL_SlownikMemo::editSnippet(qint64 rowId, const QString &caption, const QString &name, const QString &text)
{
    // These copies carry the typed text from one round to the next, as each round builds a new
    // form.
    QString n = name, t = text;
    for (;;) {
        TZR_DLL_SlownikMemo_Edit editor(this);
        editor.setValues(caption, n, t);
        if (editor.showModalTag() != TagOk)
            return 0;
        n = editor.name();
        t = editor.text();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const DictStatement st = rowId == 0 ? DictStatements::insertSnippet(sl_nr, n, t)
                                            : DictStatements::updateSnippet(rowId, n, t);
        const DictWriteResult w = runDictWrite(m_connection, st);
        // Restored before the result is examined, so a failure message does not appear under the
        // wait cursor. Override cursors are stacked, so each one set needs its own restore.
        QApplication::restoreOverrideCursor();
        if (w.ok)
            return rowId == 0 ? w.id : rowId;
        showWriteFailure(w.error);
    }
}

void TZR_DLL_SlownikMemo::addClicked()
{
    const qint64 newId = editSnippet(0, u"Dodaj"_s, QString(), QString());
    loadList();
    // After a cancel newId is 0 and the cursor stays where the reload left it.
    if (newId > 0)
        m_list->moveToId(newId);
    // loadList() showed the text of the row current at that time; the move may have changed the
    // row since.
    showCurrentText();
    XDBGrid1->setFocus();
}

void TZR_DLL_SlownikMemo::editClicked()
{
    if (m_list->isEmpty())
        return;
    // Taken before the reload replaces the rows, so the cursor can return to the same entry even
    // when the edit was cancelled.
    const qint64 rowId = m_list->firstColumnId();
    editSnippet(rowId, u"Edytuj"_s, m_list->value(u"NAME"_s).toString(), m_list->value(u"SX"_s).toString());
    loadList();
    m_list->moveToId(rowId);
    showCurrentText();
}

void TZR_DLL_SlownikMemo::deleteClicked()
{
    if (m_list->isEmpty())
        return;
    // The name is escaped because the question is shown as HTML.
    if (!ZDLLYesNo(u"usunąć "_s + m_list->value(u"NAME"_s).toString().toHtmlEscaped()))
        return;
    const DictWriteResult w = runDictWrite(m_connection, DictStatements::deleteSnippet(m_list->firstColumnId()));
    if (!w.ok)
        showWriteFailure(w.error);
    // Read again whether or not the delete succeeded, which also brings the text pane in line with
    // the remaining rows.
    loadList();
    XDBGrid1->setFocus();
}

} // namespace qbn
