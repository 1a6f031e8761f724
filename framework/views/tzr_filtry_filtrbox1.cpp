/*
 * Lets the user build a filter of up to two conditions, each with a column, an operator and a
 * value, and applies it to the data set in memory. The caller sets the data set, the column lists
 * and max_fields, then calls buduj before showing the box. Choosing a column runs columnChanged,
 * which fits the operators and the editor to the column's kind. Applying checks the numbers,
 * collects the controls into a FiltrExpression, publishes its text and label, and installs its row
 * filter. The box stays open afterwards, so conditions can be changed and applied again.
 */
#include "framework/views/tzr_filtry_filtrbox1.h"

#include "framework/core/txzerdanplus.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

QComboBox *addCombo(QWidget *parent, const QString &name, const QRect &geometry, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(geometry);
    c->addItems(items);
    return c;
}

QLabel *addBracket(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, 8, 22);
    return l;
}

} // namespace

TZR_Filtry_Filtrbox1::TZR_Filtry_Filtrbox1(QWidget *parent) : fw::TagDialog(parent)
{
    setObjectName(u"TZR_Filtry_Filtrbox1"_s);
    setWindowTitle(u"filtr"_s);
    useToolWindowLook();
    setClientSize(470, 150);

    abg = new QWidget(this);
    abg->setObjectName(u"abg"_s);
    abg->setAutoFillBackground(true);

    ComboBox1 = addCombo(this, u"ComboBox1"_s, QRect(8, 8, 44, 22), FiltrExpression::negationItems());
    addBracket(this, u"["_s, 56, 8);
    ComboBox2 = addCombo(this, u"ComboBox2"_s, QRect(66, 8, 150, 22));
    ComboBox3 = addCombo(this, u"ComboBox3"_s, QRect(220, 8, 80, 22));
    MultiEdit1 = new fw::TMultiEdit(this);
    MultiEdit1->setObjectName(u"MultiEdit1"_s);
    MultiEdit1->setGeometry(304, 8, 146, 22);
    addBracket(this, u"]"_s, 454, 8);

    ComboBox4 = addCombo(this, u"ComboBox4"_s, QRect(8, 40, 100, 22), FiltrExpression::joinerItems());

    addBracket(this, u"["_s, 56, 72);
    ComboBox5 = addCombo(this, u"ComboBox5"_s, QRect(66, 72, 150, 22));
    ComboBox6 = addCombo(this, u"ComboBox6"_s, QRect(220, 72, 80, 22));
    MultiEdit2 = new fw::TMultiEdit(this);
    MultiEdit2->setObjectName(u"MultiEdit2"_s);
    MultiEdit2->setGeometry(304, 72, 146, 22);
    addBracket(this, u"]"_s, 454, 72);

    AdvGlowButton1 = addButton(this, u"AdvGlowButton1"_s, u"Filtruj"_s, QRect(8, 112, 100, 26));
    AdvGlowButton2 = addButton(this, u"AdvGlowButton2"_s, u"Usuń filtr"_s, QRect(116, 112, 100, 26));
    // There is nothing to remove until filtruj has applied a filter in this box.
    AdvGlowButton2->setEnabled(false);
    AdvGlowButton3 = addButton(this, u"AdvGlowButton3"_s, u"zamknij"_s, QRect(362, 112, 100, 26));
    TZR_VCL::ADVGBStylArray({AdvGlowButton1, AdvGlowButton2, AdvGlowButton3}, 0);

    Label5 = new QLabel(u"F"_s, this);
    Label5->setObjectName(u"Label5"_s);
    Label5->setVisible(false);

    // The last argument separates the two rows: the first may offer a dictionary button, the
    // second does not, which is why only MultiEdit1 is connected to pickValue.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { columnChanged(ComboBox2, ComboBox3, MultiEdit1, true); });
    connect(ComboBox5, &QComboBox::currentIndexChanged, this,
            [this] { columnChanged(ComboBox5, ComboBox6, MultiEdit2, false); });
    connect(MultiEdit1, &fw::TMultiEdit::OnButtonClick, this, &TZR_Filtry_Filtrbox1::pickValue);
    connect(AdvGlowButton1, &fw::TXiButton::clicked, this, &TZR_Filtry_Filtrbox1::filtruj);
    connect(AdvGlowButton2, &fw::TXiButton::clicked, this, &TZR_Filtry_Filtrbox1::usunFiltr);
    connect(AdvGlowButton3, &fw::TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

TZR_Dialog &TZR_Filtry_Filtrbox1::dialog() const
{
    return m_dialog ? *m_dialog : TXZerdanPlus::instance().D();
}

void TZR_Filtry_Filtrbox1::buduj()
{
    // Clearing and refilling would emit currentIndexChanged and run columnChanged on a half-filled
    // list. With the signals blocked, the two explicit calls further down set up the rows once,
    // when the lists are complete.
    const QSignalBlocker b2(ComboBox2);
    const QSignalBlocker b5(ComboBox5);
    ComboBox2->clear();
    ComboBox5->clear();
    // max_fields is an inclusive last index, and the size check guards against a shorter caption
    // list: with max_fields 2 and two captions the loop stops after index 1.
    for (int i = 0; i <= max_fields && i < fields_name.size(); ++i) {
        ComboBox2->addItem(fields_name.at(i));
        ComboBox5->addItem(fields_name.at(i));
    }
    ComboBox1->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    ComboBox5->setCurrentIndex(0);
    columnChanged(ComboBox2, ComboBox3, MultiEdit1, true);
    columnChanged(ComboBox5, ComboBox6, MultiEdit2, false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(Tmysystem::PozycjaXY(QCursor::pos(), size(), screen->size()));
}

void TZR_Filtry_Filtrbox1::columnChanged(QComboBox *column, QComboBox *ops, fw::TMultiEdit *editor,
                                         bool withDictionary)
{
    // The index is -1 when there are no columns, and the kind list may be shorter than the
    // captions. Both cases hand an empty kind to kindOf instead of reading outside the list.
    const int c = column->currentIndex();
    const FiltrExpression::Kind kind =
        FiltrExpression::kindOf(c >= 0 && c < fields_mode.size() ? fields_mode.at(c) : QString());
    // The mode is set before the value, and the value is reset, so an entry made for the previous
    // column does not carry over to one of another kind.
    switch (kind) {
    case FiltrExpression::Kind::Text:
        editor->setMeMode(fw::meString);
        editor->setvString(QString());
        break;
    case FiltrExpression::Kind::Integer:
        editor->setMeMode(fw::meInteger);
        editor->setvInt(0);
        break;
    case FiltrExpression::Kind::Float:
        editor->setMeMode(fw::meFloat);
        editor->setvFloat(0.0F);
        break;
    }
    // The operator list depends on the kind, so an index kept from the old list could mean a
    // different operator.
    ops->clear();
    ops->addItems(FiltrExpression::operatorItems(kind));
    ops->setCurrentIndex(0);
    if (withDictionary) {
        const int list = c >= 0 && c < fields_sl.size() ? fields_sl.at(c) : 0;
        // The tag carries the dictionary list number to pickValue. A column without an entry in
        // fields_sl gets 0, which also hides the button.
        editor->setTag(list);
        editor->setMeButton(list != 0);
    } else {
        editor->setMeButton(false);
    }
}

FiltrCondition TZR_Filtry_Filtrbox1::condition(const QComboBox *column, const QComboBox *ops,
                                               const fw::TMultiEdit *editor) const
{
    const int c = column->currentIndex();
    FiltrCondition f;
    f.field = c >= 0 && c < fields.size() ? fields.at(c) : QString();
    f.caption = column->currentText();
    f.kind = c >= 0 && c < fields_mode.size() ? fields_mode.at(c) : QString();
    // This is a position in the operator list of the column's kind, so it has a meaning only
    // together with f.kind.
    f.op = ops->currentIndex();
    // The value is taken in all three forms, whatever the kind.
    f.text = editor->Fedit()->text();
    f.intValue = editor->vInt();
    f.floatValue = editor->vFloat();
    return f;
}

FiltrExpression TZR_Filtry_Filtrbox1::expression() const
{
    FiltrExpression e;
    e.negate = ComboBox1->currentIndex() == 1;
    e.first = condition(ComboBox2, ComboBox3, MultiEdit1);
    // With nothing selected the combo box gives -1, which is raised to 0, the first joiner.
    e.joiner = std::max(0, ComboBox4->currentIndex());
    e.second = condition(ComboBox5, ComboBox6, MultiEdit2);
    return e;
}

// Publishes the expression in words without filtering anything: the text goes to the hidden
// label's hint and the database context comment, the label to the sink that the opener installed.
void TZR_Filtry_Filtrbox1::parsuj()
{
    const FiltrExpression e = expression();
    ftxt = e.text();
    Label5->setToolTip(ftxt);
    TmyFibDataBase::setContextComment(ftxt);
    flabel = e.label();
    if (m_labelSink)
        m_labelSink(flabel);
}

// Returns the caption of the first column whose number cannot be read, or an empty string when the
// values are fine.
QString TZR_Filtry_Filtrbox1::badNumber() const
{
    const auto bad = [](const QComboBox *column, const fw::TMultiEdit *editor) {
        return editor->MeMode() != fw::meString && editor->num_error() != 0 ? column->currentText() : QString();
    };
    QString caption = bad(ComboBox2, MultiEdit1);
    // The second value counts only when a joiner after the first entry is chosen, so a bad number
    // in an unused second row does not block the filter.
    if (caption.isEmpty() && ComboBox4->currentIndex() > 0)
        caption = bad(ComboBox5, MultiEdit2);
    return caption;
}

void TZR_Filtry_Filtrbox1::filtruj()
{
    if (!FIBDS)
        return;
    // Checked before parsuj and setFilter, so after a bad number the data set, the label and the
    // context comment stay as they were.
    const QString bad = badNumber();
    if (!bad.isEmpty()) {
        dialog().OK_Stop(u"Wartość warunku \"%1\" nie jest liczbą. Filtr nie został zmieniony."_s.arg(bad));
        return;
    }
    parsuj();
    // The condition is installed first, then switched on, and announced last, so whoever reacts to
    // the announcement sees the new rows.
    FIBDS->setFilter(expression().rowFilter());
    FIBDS->setFiltered(true);
    FIBDS->announce(DataSet::Change::Rows);
    AdvGlowButton2->setEnabled(true);
}

void TZR_Filtry_Filtrbox1::usunFiltr()
{
    if (FIBDS) {
        // Only the data set's filter is switched off. The controls keep their conditions, so the
        // same filter can be applied again.
        FIBDS->setFiltered(false);
        FIBDS->announce(DataSet::Change::Rows);
    }
    AdvGlowButton2->setEnabled(false);
}

void TZR_Filtry_Filtrbox1::pickValue()
{
    // The picker gives text, so it is used for text columns alone; a numeric column with a list
    // number opens nothing.
    if (!m_picker || MultiEdit1->Tag() == 0 || MultiEdit1->MeMode() != fw::meString)
        return;
    const QString phrase = m_picker(MultiEdit1->Tag());
    // An empty phrase, as after a cancelled pick, keeps the value already typed.
    if (!phrase.isEmpty())
        MultiEdit1->setvString(phrase);
}

void TZR_Filtry_Filtrbox1::resizeEvent(QResizeEvent *event)
{
    fw::TagDialog::resizeEvent(event);
    // Leaves a border of one pixel on each side: a box of 470 by 150 gives a background of 468 by
    // 148.
    abg->setGeometry(rect().adjusted(1, 1, -1, -1));
    // The background is a sibling of the controls, so it has to stay at the bottom of the stack or
    // it would cover them.
    abg->lower();
}
