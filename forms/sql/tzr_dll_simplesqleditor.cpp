/*
 * Edits one record in a form laid out from a SimpleSQLRequest: up to four short fields and an
 * optional long text. The constructor only creates the widgets, so setup() has to run before the
 * form is shown: it hides unused panels, sets each editor's mode and, in mode 1, loads the row.
 * Panel, label, editor and value number k all belong to request field k. On OK the edits are
 * collected by values(), checked in ok() and passed to SimpleSQLData::write; the id and the OK tag
 * are set only when that succeeds.
 */
#include "forms/sql/tzr_dll_simplesqleditor.h"

#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// With everything visible the heights add up to the client height set in the constructor: 27 + 28
// + 29 + 27 = 111, plus 224 and 33 gives 368.
constexpr int RowHeights[] = {27, 28, 29, 27};
constexpr int LongTextHeight = 224;
constexpr int ButtonRowHeight = 33;
constexpr int EditorLeft = 150;

// Picks an editor width in steps from the permitted text length: 10 characters give 100, 11 give
// 160, 25 give 230. Without a limit, or above 30, the designed width stays.
int textEditorWidth(int maxLength, int designed)
{
    if (maxLength <= 0)
        return designed;
    if (maxLength <= 10)
        return 100;
    if (maxLength <= 20)
        return 160;
    if (maxLength <= 30)
        return 230;
    return designed;
}

bool isDateKind(const SimpleSQLField &f)
{
    return f.kind == SimpleSQLField::DateTime || f.kind == SimpleSQLField::Date;
}

} // namespace

TZR_DLL_SimpleSQLEditor::TZR_DLL_SimpleSQLEditor(const QString &connectionName, const SimpleSQLRequest &request,
                                                 QWidget *parent)
    : TagDialog(parent), m_connection(connectionName), m_request(request)
{
    setObjectName(u"ZR_DLL_SimpleSQLEditor"_s);
    useLibraryLook();
    setClientSize(574, 368);
    centerWhenShown();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // All four rows are created whatever the request holds, so setup() and values() can index the
    // arrays without null checks. Object names count from 1: index 0 is Panel1.
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        Panels[k] = addPanel(this, u"Panel"_s + n, RowHeights[k]);
        Labels[k] = new QLabel(Panels[k]);
        Labels[k]->setObjectName(u"Label"_s + n);
        Labels[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is 138 wide and ends at 142, which leaves 8 pixels before the editors at 150.
        Labels[k]->setGeometry(4, 2, EditorLeft - 12, RowHeights[k] - 4);
        MultiEdits[k] = new TMultiEdit(Panels[k]);
        MultiEdits[k]->setObjectName(u"MultiEdit"_s + n);
        MultiEdits[k]->setGeometry(EditorLeft, 2, 400, RowHeights[k] - 4);
        layout->addWidget(Panels[k]);
    }
    Panel6 = addPanel(this, u"Panel6"_s, LongTextHeight);
    Label6 = new QLabel(Panel6);
    Label6->setObjectName(u"Label6"_s);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label6->setGeometry(4, 4, EditorLeft - 12, 20);
    Memo1 = new QPlainTextEdit(Panel6);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(EditorLeft, 2, 410, LongTextHeight - 4);
    layout->addWidget(Panel6);
    Panel5 = addPanel(this, u"Panel5"_s, ButtonRowHeight);
    XiButton1 = addButton(Panel5, u"XiButton1"_s, u"OK"_s, QRect(EditorLeft, 2, 100, 29));
    XiButton2 = addButton(Panel5, u"XiButton2"_s, u"Anuluj"_s, QRect(EditorLeft + 110, 2, 100, 29));
    layout->addWidget(Panel5);

    connect(XiButton1, &TXiButton::clicked, this, [this] { ok(); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

bool TZR_DLL_SimpleSQLEditor::setup()
{
    setWindowTitle(m_request.caption);
    const bool adding = m_request.mode == 0;
    // Starts with the button row and grows by each visible part: fields 0 and 1 without a long
    // text give 33 + 27 + 28 = 88.
    int height = ButtonRowHeight;
    for (int k = 0; k < 4; ++k) {
        const auto &f = m_request.fields[k];
        // A hidden panel takes no room in the box layout, so the remaining rows close up.
        Panels[k]->setVisible(f.has_value());
        if (!f)
            continue;
        height += RowHeights[k];
        Labels[k]->setText(f->label);
        TMultiEdit *e = MultiEdits[k];
        switch (f->kind) {
        case SimpleSQLField::YesNo:
            e->setMeMode(meBool);
            e->setMeOnTxt(f->yesText);
            e->setMeOffTxt(f->noText);
            e->resize(100, e->height());
            // The starting value for a new record; in mode 1 the loaded value replaces it further
            // down.
            e->setvBool(false);
            break;
        case SimpleSQLField::DateTime:
        case SimpleSQLField::Date: {
            const bool withTime = f->kind == SimpleSQLField::DateTime;
            e->setMeMode(withTime ? meDateTime : meDate);
            e->setMeButtonD(true);
            e->resize(withTime ? 200 : 150, e->height());
            // Only a new record whose field does not ask for an empty start gets the current time.
            // Otherwise the editor begins empty, so a date left untouched is written as null by
            // values().
            const TDateTime start = adding && !f->startEmpty ? TDateTime::now() : TDateTime();
            if (withTime)
                e->setvDateTime(start);
            else
                e->setvDate(start);
            break;
        }
        // Every kind that is neither yes/no nor a date is edited as a string, but only Text with a
        // positive maxLength gets a length limit and a width to match.
        default:
            e->setMeMode(meString);
            e->setMeButton(false);
            e->setdbi_notnull(f->notNull);
            if (f->kind == SimpleSQLField::Text && f->maxLength > 0) {
                e->Fedit()->setMaxLength(f->maxLength);
                e->resize(textEditorWidth(f->maxLength, e->width()), e->height());
            }
            break;
        }
    }
    Panel6->setVisible(m_request.hasLongText());
    if (m_request.hasLongText()) {
        height += LongTextHeight;
        Label6->setText(m_request.longTextLabel);
    }
    setClientSize(width(), height);

    // Only mode 1 reads an existing row; in other modes the form keeps the starting values set
    // above.
    if (m_request.mode != 1)
        return true;
    // Loading comes after the editors have their modes, because each value goes in through the
    // setter of that mode.
    const SimpleSQLData::Loaded loaded = SimpleSQLData::load(m_connection, m_request);
    if (!loaded.ok) {
        ZDLLInfo(3, loaded.error);
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        const auto &f = m_request.fields[k];
        if (!f)
            continue;
        TMultiEdit *e = MultiEdits[k];
        const QVariant &v = loaded.values[k];
        if (f->kind == SimpleSQLField::YesNo) {
            e->setvBool(v.toBool());
        } else if (isDateKind(*f)) {
            // A null in the database is mapped to an empty TDateTime explicitly, so no conversion
            // from an invalid QDateTime takes place.
            const TDateTime t = v.isNull() ? TDateTime() : TDateTime::fromQDateTime(v.toDateTime());
            if (f->kind == SimpleSQLField::DateTime)
                e->setvDateTime(t);
            else
                e->setvDate(t);
        } else {
            e->setvString(v.toString());
        }
    }
    Memo1->setPlainText(loaded.longText);
    return true;
}

// Collects the editors into values with the request's indexes. A field absent from the request
// leaves its slot untouched, so positions never shift.
SimpleSQLValues TZR_DLL_SimpleSQLEditor::values() const
{
    SimpleSQLValues v;
    for (int k = 0; k < 4; ++k) {
        const auto &f = m_request.fields[k];
        if (!f)
            continue;
        const TMultiEdit *e = MultiEdits[k];
        if (f->kind == SimpleSQLField::YesNo) {
            v[k] = e->vBool();
        } else if (isDateKind(*f)) {
            const TDateTime t = f->kind == SimpleSQLField::DateTime ? e->vDateTime() : e->vDate();
            // Zero days stands for an empty date. It becomes a null that still carries the
            // QDateTime type, so ok() sees it as missing and the write gets a typed null.
            v[k] = t.days() == 0.0 ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(t.toQDateTime());
        } else {
            v[k] = e->vString();
        }
    }
    return v;
}

// Checks, writes, then closes. The first failure shows its message and returns, leaving the form
// open with the user's input intact.
void TZR_DLL_SimpleSQLEditor::ok()
{
    const SimpleSQLValues v = values();
    const int first = m_request.firstField();
    for (int k = 0; k < 4; ++k) {
        const auto &f = m_request.fields[k];
        // The field given by firstField() is required even without notNull; the others only with
        // it. Yes/no fields are skipped because they hold a value in either state.
        if (!f || (k != first && !f->notNull) || f->kind == SimpleSQLField::YesNo)
            continue;
        // Both tests are needed: an empty date arrives as a null, while an empty text is a
        // non-null value whose string is empty.
        if (v[k].isNull() || v[k].toString().isEmpty()) {
            ZDLLInfo(3, u"Pole "_s + f->label + u" jest wymagane"_s);
            return;
        }
    }
    const SimpleSQLData::Written written = SimpleSQLData::write(m_connection, m_request, v, Memo1->toPlainText());
    if (!written.ok) {
        // Escaping keeps characters such as < in the database's message from being taken for
        // markup.
        ZDLLInfo(3, u"Nie zapisano zmian: "_s + written.error.toHtmlEscaped());
        return;
    }
    // Set before closing, so the id is in place when the modal call returns to the caller.
    idd_Out = written.id;
    closeWithTag(TagOk);
}

} // namespace qbn
