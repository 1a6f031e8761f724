/*
 * Shows a small modal form for one code, phrase and remarks entry and keeps offering it until the
 * database accepts the text or the user gives up. setup() must run before the form is shown, since
 * the titles decide both which fields appear and which ones accept_() requires.
 * editEntryUntilStored() drives the whole cycle: it fills a form, reads it back after "Tak", asks
 * the caller's function for a statement and runs it.
 */
#include "forms/dict/tzr_dic_f1_edit.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

constexpr int FieldLeft = 100;
constexpr int FieldWidth = 290;
constexpr int RowHeight = 24;
constexpr int FirstRowTop = 10;
// With FirstRowTop 10 the rows start at 10, 36 and 62, which leaves 2 pixels between fields 24
// high.
constexpr int RowStep = 26;

QLabel *addTitle(QWidget *parent, const QString &name, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The title is 86 wide and ends at x = 96, 4 pixels before the field; right alignment keeps
    // its text next to it.
    label->setGeometry(10, top, FieldLeft - 14, RowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *addField(QWidget *parent, const QString &name, int top)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(FieldLeft, top, FieldWidth, RowHeight);
    return edit;
}

} // namespace

TZR_DIC_F1_EDIT::TZR_DIC_F1_EDIT(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_DIC_F1_EDIT"_s);
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(400, 160);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 0);

    Label1 = addTitle(this, u"Label1"_s, FirstRowTop);
    Edit1 = addField(this, u"Edit1"_s, FirstRowTop);
    Label2 = addTitle(this, u"Label2"_s, FirstRowTop + RowStep);
    Edit2 = addField(this, u"Edit2"_s, FirstRowTop + RowStep);
    Label3 = addTitle(this, u"Label3"_s, FirstRowTop + 2 * RowStep);
    Edit3 = addField(this, u"Edit3"_s, FirstRowTop + 2 * RowStep);

    XiButton1 = addButton(this, u"XiButton1"_s, u"Tak"_s, QRect(FieldLeft, 100, 105, 30));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Nie"_s, QRect(FieldLeft + 113, 100, 105, 30));
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DIC_F1_EDIT::accept_);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    // Enter takes the same path as the "Tak" button, so the required fields are checked either
    // way.
    setEnterAction([this] { accept_(); });
    setEscapeAction([this] {
        Edit1->clear();
        closeWithTag(TagCancel);
    });
}

void TZR_DIC_F1_EDIT::setup(const QString &kodTitle, const QString &frazaTitle, const QString &uwagiTitle)
{
    n_kod = kodTitle;
    n_fraza = frazaTitle;
    n_uwagi = uwagiTitle;
    Label1->setText(n_kod);
    Label2->setText(n_fraza);
    Label3->setText(n_uwagi);
    const bool withCode = !n_kod.isEmpty();
    Label1->setVisible(withCode);
    Edit1->setVisible(withCode);
    // The phrase row moves up into the place of the hidden code row, from 36 to 10.
    if (!withCode) {
        Label2->move(Label2->x(), FirstRowTop);
        Edit2->move(Edit2->x(), FirstRowTop);
    }
    const bool withRemarks = !n_uwagi.isEmpty();
    Label3->setVisible(withRemarks);
    Edit3->setVisible(withRemarks);
    // Without the third row the buttons rise from 100 to 60, which is where a phrase row starting
    // at 36 ends (36 + 24).
    if (!withRemarks) {
        XiButton1->move(XiButton1->x(), 60);
        XiButton2->move(XiButton2->x(), 60);
        resize(width(), 130);
    }
}

// Hidden fields are filled too. Remarks whose title is empty therefore come back unchanged from
// remarks(), and an update writes the old value again instead of blanking it.
void TZR_DIC_F1_EDIT::setValues(const QString &code, const QString &phrase, const QString &remarks)
{
    Edit1->setText(code);
    Edit2->setText(phrase);
    Edit3->setText(remarks);
}

QString TZR_DIC_F1_EDIT::code() const
{
    return Edit1->text();
}

QString TZR_DIC_F1_EDIT::phrase() const
{
    return Edit2->text();
}

QString TZR_DIC_F1_EDIT::remarks() const
{
    return Edit3->text();
}

int TZR_DIC_F1_EDIT::run()
{
    FormAtCursor(*this);
    return showModalTag();
}

// The code is required just when its field is shown, the phrase in both cases, and the remarks are
// never checked. A refusal leaves the form open with its text.
void TZR_DIC_F1_EDIT::accept_()
{
    if (!n_kod.isEmpty()) {
        if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
            ZDLLInfo(3, u"Pola KOD i Nawza są wymagane"_s);
            return;
        }
    } else if (Edit2->text().isEmpty()) {
        ZDLLInfo(3, u"Pole NAzwa jest wymagane"_s);
        return;
    }
    closeWithTag(TagOk);
}

// entry is taken by value because it doubles as the memory between rounds: it starts with the
// caller's values and later holds what was typed.
std::optional<qint64> editEntryUntilStored(QWidget *parent, const QString &connectionName, const DictEntry &titles,
                                           DictEntry entry,
                                           const std::function<std::optional<DictStatement>(const DictEntry &)> &write)
{
    for (;;) {
        TZR_DIC_F1_EDIT editor(parent);
        editor.setup(titles.code, titles.phrase, titles.remarks);
        editor.setValues(entry.code, entry.phrase, entry.remarks);
        if (editor.run() != TagDialog::TagOk)
            return std::nullopt;
        // Copied out before the write, since this form is destroyed at the end of the round and
        // the next one is filled from entry.
        entry = {editor.code(), editor.phrase(), editor.remarks()};
        const std::optional<DictStatement> st = write(entry);
        // No statement means nothing to write, and the caller gets the same empty result as after
        // a cancel.
        if (!st)
            return std::nullopt;
        const DictWriteResult w = runDictWrite(connectionName, *st);
        if (w.ok)
            return w.id;
        showWriteFailure(w.error);
    }
}

void showWriteFailure(const QString &error)
{
    // The <br> is markup, while the database's text is escaped so that characters such as '<' or
    // '&' in it appear as they are.
    ZDLLInfo(4, u"Nie udało się zapisać zmian w bazie danych:<br>"_s + error.toHtmlEscaped());
}

} // namespace qbn
