/*
 * Turns what the controls hold into a locate call on FIBDS and shows the outcome as the background
 * colour. The constructor only creates and wires the controls; buduj reads fields_name,
 * max_fields, sl and idx, so these must be set before it runs. The buttons lead to search or
 * moveTo, which move the data set's row and then announce the move. done writes the settings to
 * the section named by idx, so idx has to keep its value from buduj until the box closes.
 */
#include "framework/views/tzr_filtry_findbox1.h"

#include "framework/core/txzerdanplus.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// An index into ComboBox1's items and a case of przygotuj at once, so reordering the items means
// changing both.
constexpr int DefaultKind = 2;

// set_bgr casts abg to this type without a check, so abg must always point to one of these.
class GradientBackground : public QWidget
{
public:
    explicit GradientBackground(QWidget *parent) : QWidget(parent) { setObjectName(u"abg"_s); }

    void setColors(StoredColor::TColor from, StoredColor::TColor to)
    {
        m_from = from;
        m_to = to;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, StoredColor::toQColor(m_from));
        g.setColorAt(1, StoredColor::toQColor(m_to));
        p.fillRect(rect(), g);
    }

private:
    // The same pair as set_bgr's Ready colours, so the box looks ready before set_bgr first runs.
    StoredColor::TColor m_from = 0xEFEFEF;
    StoredColor::TColor m_to = 0xBFBFBF;
};

} // namespace

// Kind 0 and any unknown kind, such as -1 from an empty selection, seek the phrase as typed with
// no further option. With kind 2, ignoreCase on and the phrase "abc", ftxt is "%abc%" and pp holds
// CaseInsensitive and Wildcards.
TZR_Filtry_Findbox1::Search TZR_Filtry_Findbox1::przygotuj(int kind, bool ignoreCase, const QString &phrase)
{
    Search s;
    if (ignoreCase)
        s.pp |= DataSet::CaseInsensitive;
    switch (kind) {
    case 1:
        s.pp |= DataSet::PartialKey;
        s.ftxt = phrase;
        break;
    case 2:
        s.pp |= DataSet::Wildcards;
        s.ftxt = u"%"_s + phrase + u"%"_s;
        break;
    default:
        s.ftxt = phrase;
        break;
    }
    return s;
}

TZR_Filtry_Findbox1::TZR_Filtry_Findbox1(QWidget *parent) : fw::TagDialog(parent)
{
    setObjectName(u"TZR_Filtry_Findbox1"_s);
    setWindowTitle(u"szukaj"_s);
    useToolWindowLook();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setClientSize(300, 150);

    // Created before the other children, so they stack above it.
    abg = new GradientBackground(this);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->setGeometry(8, 8, 284, 22);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems({u"Szukaj całej frazy"_s, u"Szukaj części frazy (od początku)"_s, u"Szukaj podobnej frazy"_s});
    ComboBox1->setGeometry(8, 34, 284, 22);

    CheckBox1 = new QCheckBox(u"Ignoruj wielkość liter"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(8, 60, 284, 18);

    auto *caption = new QLabel(u"szukana fraza"_s, this);
    caption->setObjectName(u"Label1"_s);
    caption->setGeometry(8, 80, 200, 14);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setFrame(false);
    Edit1->setGeometry(8, 96, 265, 20);

    XiButton6 = addButton(this, u"XiButton6"_s, u"...."_s, QRect(252, 96, 21, 20));

    AdvGlowButton1 = addButton(this, u"AdvGlowButton1"_s, u"|<"_s, QRect(8, 122, 40, 22));
    AdvGlowButton2 = addButton(this, u"AdvGlowButton2"_s, u"Poprzedni"_s, QRect(52, 122, 80, 22));
    AdvGlowButton3 = addButton(this, u"AdvGlowButton3"_s, u"Następny"_s, QRect(136, 122, 80, 22));
    AdvGlowButton4 = addButton(this, u"AdvGlowButton4"_s, u">|"_s, QRect(220, 122, 40, 22));
    XiButton3 = addButton(this, u"XiButton3"_s, u"X"_s, QRect(272, 122, 20, 22));
    TZR_VCL::ADVGBStylArray({AdvGlowButton1, AdvGlowButton2, AdvGlowButton3, AdvGlowButton4}, 0);

    // A Found or NotFound colour speaks of the previous input, so changing the column, the kind or
    // the phrase takes it back to Ready.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { set_bgr(Ready); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { set_bgr(Ready); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { set_bgr(Ready); });
    connect(AdvGlowButton1, &fw::TXiButton::clicked, this, [this] { moveTo(true); });
    connect(AdvGlowButton2, &fw::TXiButton::clicked, this, [this] { search(false); });
    connect(AdvGlowButton3, &fw::TXiButton::clicked, this, [this] { search(true); });
    connect(AdvGlowButton4, &fw::TXiButton::clicked, this, [this] { moveTo(false); });
    connect(XiButton6, &fw::TXiButton::clicked, this, &TZR_Filtry_Findbox1::pickPhrase);
    connect(XiButton3, &fw::TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

// Can be null, so callers test it: buduj then falls back to column 0, kind 2 and an empty phrase,
// and done keeps nothing.
TIniFile *TZR_Filtry_Findbox1::ini() const
{
    return m_ini ? m_ini : TXZerdanPlus::instance().CFG.A.AppLIniFile.get();
}

// For idx 7 this is "fbx1_7"; two windows with the same idx would share their settings.
QString TZR_Filtry_Findbox1::section() const
{
    return u"fbx1_"_s + QString::number(idx);
}

void TZR_Filtry_Findbox1::buduj()
{
    ComboBox2->clear();
    // max_fields is the last index, not a count: 3 offers up to four columns, -1 none. An item's
    // position must equal its index in fields, because search looks the field up by it.
    for (int i = 0; i <= max_fields && i < fields_name.size(); ++i)
        ComboBox2->addItem(fields_name.at(i));
    int column = 0;
    int kind = DefaultKind;
    QString phrase;
    if (TIniFile *settings = ini()) {
        column = settings->ReadInteger(section(), u"lf"_s, 0);
        kind = settings->ReadInteger(section(), u"ow"_s, DefaultKind);
        phrase = settings->ReadString(section(), u"fraza"_s, QString());
    }
    // A window may offer fewer columns than when its settings were kept.
    ComboBox2->setCurrentIndex(column >= 0 && column < ComboBox2->count() ? column : 0);
    // A kept kind outside the list, say 5, becomes DefaultKind.
    ComboBox1->setCurrentIndex(kind >= 0 && kind < ComboBox1->count() ? kind : DefaultKind);
    Edit1->setText(phrase);
    XiButton6->setVisible(sl != 0);
    // At 265 wide the edit reaches x = 273 and would run under XiButton6, which starts at 252; at
    // 240 it ends at 248, clear of the button.
    Edit1->resize(sl == 0 ? 265 : 240, Edit1->height());
    // The signals of the controls fire only when a value changes, so this call is what surely
    // clears a colour left from an earlier use.
    set_bgr(Ready);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(Tmysystem::PozycjaXY(QCursor::pos(), size(), screen->size()));
}

// The two arrays follow the order of Background; a number outside 0 to 2 is ignored, which keeps
// the index within them.
void TZR_Filtry_Findbox1::set_bgr(int nr)
{
    static constexpr StoredColor::TColor from[] = {0xEFEFEF, 0xD7FFD7, 0xCACAFF};
    static constexpr StoredColor::TColor to[] = {0xBFBFBF, 0x04FF04, 0x6262FF};
    if (nr < Ready || nr > NotFound)
        return;
    m_bgr = nr;
    static_cast<GradientBackground *>(abg)->setColors(from[nr], to[nr]);
}

// With an empty phrase or no data set nothing changes, not even the colour or the last ftxt and
// pp.
void TZR_Filtry_Findbox1::search(bool forward)
{
    const QString phrase = Edit1->text();
    if (phrase.isEmpty() || !FIBDS)
        return;
    const Search s = przygotuj(ComboBox1->currentIndex(), CheckBox1->isChecked(), phrase);
    ftxt = s.ftxt;
    pp = s.pp;
    const int column = ComboBox2->currentIndex();
    // With no column chosen, or fields shorter than the list, an empty field name goes to the data
    // set.
    const QString field = column >= 0 && column < fields.size() ? fields.at(column) : QString();
    const bool found = forward ? FIBDS->locateNext(field, ftxt, pp) : FIBDS->locatePrior(field, ftxt, pp);
    set_bgr(found ? Found : NotFound);
    if (found)
        FIBDS->announce(DataSet::Change::CurrentRow);
}

// The colour is reset even without a data set, since a jump to an end says nothing about a match.
void TZR_Filtry_Findbox1::moveTo(bool toFirst)
{
    set_bgr(Ready);
    if (!FIBDS)
        return;
    if (toFirst)
        FIBDS->first();
    else
        FIBDS->last();
    FIBDS->announce(DataSet::Change::CurrentRow);
}

void TZR_Filtry_Findbox1::pickPhrase()
{
    if (!m_picker || sl == 0)
        return;
    const QString phrase = m_picker(sl);
    // An empty result leaves the typed phrase alone. A new text resets the colour through
    // textChanged, but no search starts.
    if (!phrase.isEmpty())
        Edit1->setText(phrase);
}

// Settings are kept whatever the result, cancel included. An empty column list writes -1, which
// buduj later reads as column 0.
void TZR_Filtry_Findbox1::done(int result)
{
    if (TIniFile *settings = ini()) {
        settings->WriteInteger(section(), u"lf"_s, ComboBox2->currentIndex());
        settings->WriteInteger(section(), u"ow"_s, ComboBox1->currentIndex());
        settings->WriteString(section(), u"fraza"_s, Edit1->text());
    }
    fw::TagDialog::done(result);
}

// The flag is ignored: each activation, not just the first, puts the focus in the phrase.
void TZR_Filtry_Findbox1::activated(bool)
{
    Edit1->setFocus();
}

void TZR_Filtry_Findbox1::resizeEvent(QResizeEvent *event)
{
    fw::TagDialog::resizeEvent(event);
    // Leaves a one-pixel edge uncovered: a 300 by 150 box gets a 298 by 148 background. It is then
    // lowered to stay behind the controls.
    abg->setGeometry(rect().adjusted(1, 1, -1, -1));
    abg->lower();
}
