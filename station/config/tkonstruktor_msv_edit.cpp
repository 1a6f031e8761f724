/*
 * Builds and runs the modal form that edits one supervisor's record and its picture. The
 * constructor lays out the controls, the first activation fills them from the published snapshot
 * by way of SupervisorEditLogic::Fields, and "OK" reads them back, checks them and publishes a
 * whole new record. The mode box drives the layout: each change of it resizes the work-time and
 * cycle sections. Field edits wait for "OK", while picture changes go to the database at once.
 * Limits, messages and record conversion live in SupervisorEditLogic, so the code here mostly
 * moves values between widgets and that logic.
 */
#include "station/config/tkonstruktor_msv_edit.h"

#include "framework/core/tzr_dialog.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/txibutton.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/config/htmlcombobox.h"
#include "station/config/tftwe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using Logic = SupervisorEditLogic;

namespace {

constexpr StoredColor::TColor FormColour = 0x404080;
constexpr StoredColor::TColor PictureFrameColour = 0x0080FF;
// Height of one control line; placeInGap also centres spin boxes by it.
constexpr int RowHeight = 22;
// The form as laid out.
constexpr int ClientWidth = 786;
// The panels with literal heights take 63 + 252 + 122 and the button bar 36, together 473 of these
// 653 pixels; the other 180 are left to the work-time and cycle sections.
constexpr int ClientHeight = 653;

// The panels have no layout manager, so nothing else would size the label: adjustSize fits it to
// its text, and x, y are panel coordinates of its top left corner.
QLabel *addLabel(QWidget *panel, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, panel);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Bold text is wider than the plain text addLabel measured, so the label is sized a second time;
// without that the end of the title would be cut.
QLabel *addTitle(QWidget *panel, const QString &text, int x, int y)
{
    QLabel *title = addLabel(panel, text, x, y);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->adjustSize();
    return title;
}

// Keeps what was typed even beyond its limits: a plain spin box drops the digit that would pass
// its maximum, so "99" in a box of 1..64 became 9 with nothing said. "OK" names the limits
// instead. The arrows and the wheel stay within them.
class LimitedSpinBox : public QSpinBox
{
public:
    // Five digits: room to type past any limit of the editor's boxes.
    static constexpr int TypedMax = 99999;

    // min and max bind only the arrows and the wheel. value() may lie outside them after typing,
    // so whoever reads the box must check the number itself.
    LimitedSpinBox(QWidget *parent, int min, int max) : QSpinBox(parent), m_min(min), m_max(max)
    {
        // The lower bound is 0 even when min is higher, so a typed 0 in a box of 1..64 also stays
        // and can be reported.
        setRange(0, TypedMax);
    }

    // Clamping the result brings a typed value back in one step: in a box of 1..64 holding 99, one
    // step down gives clamp(98) = 64, and from 0 one step up gives 1.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, m_min, m_max)); }

protected:
    // The base class would judge by 0..TypedMax and leave both arrows live. Here 99 in a box of
    // 1..64 enables only the down arrow, 0 only the up arrow, and 30 both.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() < m_max)
            enabled |= StepUpEnabled;
        if (value() > m_min)
            enabled |= StepDownEnabled;
        return enabled;
    }

private:
    int m_min;
    int m_max;
};

// The object name is more than a label: XiButton6Click finds the box to focus by it, so it must
// match the name SupervisorEditLogic gives for that number. An empty geometry is for boxes that
// placeInGap positions afterwards.
QSpinBox *addSpin(QWidget *panel, const QString &name, int min, int max, const QRect &geometry)
{
    auto *spin = new LimitedSpinBox(panel, min, max);
    spin->setObjectName(name);
    spin->setGeometry(geometry);
    return spin;
}

// The capacity counts QString characters and also cuts text set from code, so a longer stored text
// is shown, and later saved, shortened.
QLineEdit *addEdit(QWidget *panel, const QString &name, int capacity, const QRect &geometry)
{
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setMaxLength(capacity);
    edit->setGeometry(geometry);
    return edit;
}

QCheckBox *addCheck(QWidget *panel, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// The order of items carries meaning: showFields and readControls exchange the bare index with the
// record's fields, so inserting or reordering items changes what stored values stand for.
HtmlComboBox *addCombo(QWidget *panel, const QString &name, const QStringList &items, const QRect &geometry)
{
    auto *combo = new HtmlComboBox(panel);
    combo->setObjectName(name);
    for (const QString &item : items)
        combo->addHtmlItem(item);
    combo->setGeometry(geometry);
    return combo;
}

// The captions carry a run of blanks where their spin edit stands ("opóźnienia załączenia
// <blanks> sec."); the spin edit goes over the last such run of the caption's text.
void placeInGap(QSpinBox *spin, const QWidget *caption, const QString &text, int textLeft)
{
    // lastIndexOf matches the last three blanks of the run, so adding 3 gives the position just
    // after it, and the loop walks start back over the rest. With five blanks at positions 2..6
    // the match is 4, end is 7 and start goes from 4 to 2. The text must contain at least three
    // blanks in a row.
    const qsizetype end = text.lastIndexOf(u"   "_s) + 3;
    qsizetype start = end - 3;
    while (start > 0 && text.at(start - 1) == u' ')
        --start;
    const QFontMetrics metrics = caption->fontMetrics();
    // Text positions become pixels in the caption's own font, then parent coordinates. The spin
    // box must therefore have the same parent as the caption.
    const int from = caption->x() + textLeft + metrics.horizontalAdvance(text.left(start));
    const int to = caption->x() + textLeft + metrics.horizontalAdvance(text.left(end));
    // Leaves 4 pixels free on each side but never goes below 56: a gap of 120 pixels gives a box
    // 112 wide, while a gap of 50 gives 56 and runs slightly over the text after it.
    const int width = qMax(to - from - 8, 56);
    spin->setGeometry(from + 4, caption->y() + (caption->height() - RowHeight) / 2, width, RowHeight);
    // Sibling widgets stack in order of creation, and addGapCaption makes its label after the spin
    // box; without this the label would lie on top and take the mouse clicks.
    spin->raise();
}

QLabel *addGapCaption(QWidget *panel, const QString &text, QSpinBox *spin, int x, int y)
{
    QLabel *caption = addLabel(panel, text, x, y);
    // With the caption as high as the box, the centring in placeInGap comes out as an offset of 0
    // and both share the same y.
    caption->setFixedHeight(RowHeight);
    placeInGap(spin, caption, text, 0);
    return caption;
}

} // namespace

// The order matters: the panels exist before the build methods fill them, and those set the
// control pointers which showFields and readControls later use without a null check. No record is
// read here; that waits for FormActivate.
TKONSTRUKTOR_MSV_EDIT::TKONSTRUKTOR_MSV_EDIT(const Services &services, int nr, QWidget *parent)
    : TagDialog(parent), m_services(services), m_nr(nr)
{
    setObjectName(u"KONSTRUKTOR_MSV_EDIT"_s);
    setFormColor(FormColour);
    setClientSize(ClientWidth, ClientHeight);
    centerWhenShown();
    Tag = TagCancel;
    // The default chooser captures this, which is sound because the dialog owns the function and
    // calls it only from its own button handler.
    m_pictureChooser = [this] { return fw::getOpenFileName(this, QString(), u"Obrazy BMP (*.bmp)"_s); };

    // The sections scroll on a screen too low for them; the buttons stay at the bottom, in reach.
    auto *sections = new QWidget;
    sections->setObjectName(u"Sections"_s);
    // Kept so that ConfigureScr can reach the layout of the sections.
    m_sections = sections;
    // The controls stand where the form was laid out: narrower, it scrolls rather than cut them.
    sections->setMinimumWidth(ClientWidth);
    auto *sectionsLayout = new QVBoxLayout(sections);
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    sectionsLayout->setSpacing(0);
    QWidget *panel1 = addPanel(sections, u"Panel1"_s, 63, StoredColor::clBtnFace);
    QWidget *panel2 = addPanel(sections, u"Panel2"_s, 252, StoredColor::clBtnFace);
    m_panelWorkTime = addPanel(sections, u"Panel_cp"_s, Logic::SectionHeight, StoredColor::clBtnFace);
    m_panelCycle = addPanel(sections, u"Panel_l"_s, Logic::SectionHeight, StoredColor::clBtnFace);
    QWidget *panelEvents = addPanel(sections, u"Panel_ev"_s, 122, StoredColor::clBtnFace);
    for (QWidget *panel : {panel1, panel2, m_panelWorkTime, m_panelCycle, panelEvents})
        sectionsLayout->addWidget(panel);
    // Collapsed sections leave the events section moved up and the buttons at the bottom.
    sectionsLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"SectionsScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The sections widget was created without a parent; the scroll area takes ownership of it here
    // and deletes it with the form.
    scroll->setWidget(sections);
    QWidget *panel4 = addPanel(this, u"Panel4"_s, 36, StoredColor::clBtnFace);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch gives all spare height to the scroll area, so the button bar keeps its own
    // height below it.
    layout->addWidget(scroll, 1);
    layout->addWidget(panel4);

    buildTop(panel1);
    buildSteering(panel2);
    buildWorkTime(m_panelWorkTime);
    buildCycle(m_panelCycle);
    buildEvents(panelEvents);

    fw::TXiButton *ok = addButton(panel4, u"XiButton6"_s, u"OK"_s, QRect(560, 4, 105, 28));
    fw::TXiButton *cancel = addButton(panel4, u"XiButton7"_s, u"Anuluj"_s, QRect(672, 4, 105, 28));
    connect(ok, &fw::TXiButton::clicked, this, &TKONSTRUKTOR_MSV_EDIT::XiButton6Click);
    connect(cancel, &fw::TXiButton::clicked, this, &TKONSTRUKTOR_MSV_EDIT::XiButton7Click);

    // Connected only after buildTop has created and filled the box, so adding its items does not
    // run ConfigureScr on a half-built form.
    connect(m_mode, &QComboBox::currentIndexChanged, this, &TKONSTRUKTOR_MSV_EDIT::ConfigureScr);
}

// Nothing to free by hand: the controls belong to the widget tree, which Qt deletes, and the
// services are references to objects owned elsewhere.
TKONSTRUKTOR_MSV_EDIT::~TKONSTRUKTOR_MSV_EDIT() = default;

// One number serves as the button's name suffix, its "Tag" property and the help topic, so each
// tag may be used for one button only.
void TKONSTRUKTOR_MSV_EDIT::addHelpButton(QWidget *panel, int tag, const QPoint &at)
{
    fw::TXiButton *button = addButton(panel, u"HelpButton%1"_s.arg(tag), u"?"_s, QRect(at, QSize(20, 20)));
    button->setProperty("Tag", tag);
    connect(button, &fw::TXiButton::clicked, this, [this, tag] { XiButton2Click(tag); });
}

void TKONSTRUKTOR_MSV_EDIT::buildTop(QWidget *panel)
{
    m_use = addCheck(panel, u"CheckBox2"_s, u"Nadzorca AKTYWNY"_s, QRect(8, 7, 170, 20));
    addLabel(panel, u"Tryb pracy"_s, 200, 10);
    // The captions count from 01 but the stored mode is the index, so "02" is mode 1. ConfigureScr
    // picks the section heights by this index.
    m_mode = addCombo(panel, u"HTMLComboBox1"_s,
                      {u"<font color=\"clred\">01</font><ind=\"20\">Licznik cykli i czasu pracy"_s,
                       u"<font color=\"clred\">02</font><ind=\"20\">Licznik czasu pracy"_s,
                       u"<font color=\"clred\">03</font><ind=\"20\">Tylko rejestracja zdarzeń"_s},
                      QRect(270, 6, 300, RowHeight));
    addHelpButton(panel, 1, {576, 7});
    addLabel(panel, u"Nazwa"_s, 8, 37);
    m_nazwa = addEdit(panel, u"Edit1"_s, Logic::NazwaCapacity, QRect(50, 34, 300, RowHeight));
    addLabel(panel, u"Opis"_s, 362, 37);
    m_opis = addEdit(panel, u"Edit6"_s, Logic::OpisCapacity, QRect(392, 34, 360, RowHeight));
    addHelpButton(panel, 2, {758, 35});
}

void TKONSTRUKTOR_MSV_EDIT::buildSteering(QWidget *panel)
{
    addTitle(panel, u"Wejścia sterujące"_s, 8, 4);
    addHelpButton(panel, 3, {230, 2});
    addLabel(panel, u"Wejście glówne"_s, 8, 30);
    m_we = addSpin(panel, u"SpinEdit1"_s, Logic::MainInputMin, Logic::MainInputMax, QRect(110, 27, 56, RowHeight));
    fw::TXiButton *pick = addButton(panel, u"XiButton1"_s, u"K"_s, QRect(170, 27, 24, RowHeight));
    connect(pick, &fw::TXiButton::clicked, this, &TKONSTRUKTOR_MSV_EDIT::XiButton1Click);
    m_notwe = addCheck(panel, u"CheckBox1"_s, u"Zaneguj stan wejścia glównego"_s, QRect(8, 54, 244, 20));

    addTitle(panel, u"Filtry ksztaltujące sygnal wejściowy"_s, 8, 86);
    addHelpButton(panel, 4, {230, 84});
    // These three boxes start with an empty rectangle and must exist before the addGapCaption
    // calls below, which give them their place and width.
    m_topOn = addSpin(panel, u"SpinEdit2"_s, Logic::SpinMin, Logic::SpinMax, {});
    m_topOff = addSpin(panel, u"SpinEdit3"_s, Logic::SpinMin, Logic::SpinMax, {});
    m_tblokada = addSpin(panel, u"SpinEdit4"_s, Logic::SpinMin, Logic::SpinMax, {});
    // The blanks in the caption are layout, not stray text: their width in the label's font sets
    // where the spin box stands and how wide it is.
    addGapCaption(panel, u"opóźnienia załączenia                        sec."_s, m_topOn, 8, 108);
    addGapCaption(panel, u"opóźnienia wyłączenia                       sec."_s, m_topOff, 8, 134);
    addGapCaption(panel, u"blokady                                                  sec."_s, m_tblokada, 8, 160);

    // The signals column reaches from the filters' edge to the picture's frame: the closed
    // colour box needs all of it for "Biały jak pracuje, szary jak minie czas MP" with its bold.
    constexpr int signalsLeft = 256, signalsWidth = 254;
    addTitle(panel, u"Sygnalizatory"_s, signalsLeft, 4);
    addHelpButton(panel, 5, {480, 2});
    addLabel(panel, u"Kolor panelu"_s, signalsLeft, 30);
    m_panelKolor = addCombo(
        panel, u"HTMLComboBox3"_s,
        {u"Zawsze biały"_s,
         u"Biały jak pracuje, <b><font color =\"clsilver\">szary</font></b> jak minie czas MP"_s,
         u"jak wejście=1 <b><font color =\"clred\">Czerwony</font></b>"_s,
         u"jak wejście=1 <b><font color =\"clgreen\">Zielony</font></b>"_s},
        QRect(signalsLeft, 48, signalsWidth, RowHeight));
    m_lampaOff =
        addCheck(panel, u"CheckBox3"_s, u"Ukryj lampę sygnalizacyjną"_s, QRect(signalsLeft, 76, signalsWidth, 20));
    // Kept only to carry the stored flag through unchanged.
    m_kasowanie = addCheck(panel, u"CheckBox4"_s, u"Zezwalaj na kasowanie liczników"_s,
                           QRect(signalsLeft, 100, signalsWidth, 20));
    m_kasowanie->setVisible(false);

    addTitle(panel, u"Grafika"_s, 512, 4);
    addHelpButton(panel, 6, {758, 2});
    QWidget *shape = addPanel(panel, u"Shape1"_s, -1, PictureFrameColour);
    // The frame shows as an even border around the picture: 267 - 251 leaves 8 pixels left and
    // right, 134 - 120 leaves 7 above and below.
    shape->setGeometry(512, 24, 267, 134);
    m_image = new QLabel(shape);
    m_image->setObjectName(u"Image1"_s);
    m_image->setGeometry(8, 7, 251, 120);
    // The label does not scale its pixmap: a smaller picture sits in the top left corner and a
    // larger one is cut off at the right and bottom.
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fw::TXiButton *change = addButton(panel, u"XiButton4"_s, u"Zmień grafikę"_s, QRect(512, 164, 130, 26));
    fw::TXiButton *remove = addButton(panel, u"XiButton5"_s, u"skasuj"_s, QRect(649, 164, 130, 26));
    connect(change, &fw::TXiButton::clicked, this, &TKONSTRUKTOR_MSV_EDIT::XiButton4Click);
    connect(remove, &fw::TXiButton::clicked, this, &TKONSTRUKTOR_MSV_EDIT::XiButton5Click);
}

// ConfigureScr may collapse this section, but its controls keep their values and readControls
// still reads them, so switching the mode does not lose what was entered.
void TKONSTRUKTOR_MSV_EDIT::buildWorkTime(QWidget *panel)
{
    addTitle(panel, u"Czas pracy,  mikro postoje"_s, 8, 2);
    addHelpButton(panel, 7, {758, 2});
    addLabel(panel, u"Sposób naliczania czasu"_s, 8, 25);
    m_timemode = addCombo(panel, u"HTMLComboBox2"_s,
                          {u"Narasta jak <b>wejście załączone</b>"_s,
                           u"Po impulsie doliczany czas <b><font color =\"clred\">TT</font></b>"_s},
                          QRect(210, 22, 300, RowHeight));
    m_timett = addSpin(panel, u"SpinEdit7"_s, Logic::SpinMin, Logic::SpinMax, {});
    m_mpczas = addSpin(panel, u"SpinEdit8"_s, Logic::SpinMin, Logic::SpinMax, {});
    addGapCaption(panel, u"Czas TT dla trybu doliczania                           sec."_s, m_timett, 8, 44);
    addGapCaption(panel, u"Czas mikro postojów                                       sec."_s, m_mpczas, 8, 66);
}

// Collapsible like the work-time section, and read by readControls in the same way whether it is
// open or not.
void TKONSTRUKTOR_MSV_EDIT::buildCycle(QWidget *panel)
{
    addTitle(panel, u"Licznik cykli"_s, 8, 2);
    addHelpButton(panel, 8, {758, 2});
    addLabel(panel, u"Przelicznik  na impuls (krotność)"_s, 8, 25);
    m_gniazd = addSpin(panel, u"SpinEdit5"_s, Logic::SpinMin, Logic::SpinMax, QRect(210, 22, 60, RowHeight));
    addLabel(panel, u"jednostka"_s, 290, 25);
    m_jednostka = addEdit(panel, u"Edit2"_s, Logic::JednostkaCapacity, QRect(350, 22, 160, RowHeight));
    addLabel(panel, u"Sposób liczenia czasu cyklu "_s, 8, 47);
    m_trybCzasCykl = addCombo(panel, u"HTMLComboBox4"_s,
                              {u"Od załączenia do następnego załączenia"_s, u"Od załączenia do wyłączenia"_s},
                              QRect(210, 44, 300, RowHeight));
    addLabel(panel, u"Podstawa wyznaczenia wydajności"_s, 8, 69);
    m_trybWydajnosc = addCombo(panel, u"HTMLComboBox5"_s,
                               {u"3 minuty"_s, u"6 minut"_s, u"30 minut"_s,
                                u"<font color=\"clRed\">Pomiń wydajność</font>"_s},
                               QRect(210, 66, 300, RowHeight - 1));
    addHelpButton(panel, 9, {516, 66});
}

void TKONSTRUKTOR_MSV_EDIT::buildEvents(QWidget *panel)
{
    addTitle(panel, u"Zdarzenia"_s, 8, 2);
    addHelpButton(panel, 10, {758, 2});

    addLabel(panel, u"Komunikat o zalączeniu"_s, 8, 27);
    m_evTxtOn = addEdit(panel, u"Edit4"_s, Logic::EventTextCapacity, QRect(170, 24, 330, RowHeight));
    m_evon = addCheck(panel, u"CheckBox5"_s, u"do logu lokalnego"_s, QRect(512, 25, 134, 20));
    m_evonDb = addCheck(panel, u"CheckBox8"_s, u"do bazy danych"_s, QRect(650, 25, 130, 20));

    addLabel(panel, u"Komunikat o wylączeniu"_s, 8, 55);
    m_evTxtOff = addEdit(panel, u"Edit5"_s, Logic::EventTextCapacity, QRect(170, 52, 330, RowHeight));
    m_evoff = addCheck(panel, u"CheckBox6"_s, u"do logu lokalnego"_s, QRect(512, 53, 134, 20));
    m_evoffDb = addCheck(panel, u"CheckBox9"_s, u"do bazy danych"_s, QRect(650, 53, 130, 20));

    const QString replayCaption = u"Komunikat o wznowieniu    Czas wznowienia                          sec."_s;
    // The caption has two wide runs of blanks, one after "wznowieniu" and one before "sec.";
    // placeInGap takes the last, which is where the seconds belong.
    m_replayUse = addCheck(panel, u"CheckBox7"_s, replayCaption, QRect(8, 86, 500, RowHeight));
    m_replayTime = addSpin(panel, u"SpinEdit10"_s, Logic::SpinMin, Logic::SpinMax, {});
    // A check box draws its text to the right of the indicator, so the indicator's width and the
    // spacing must be added; with 0, as for labels, the spin box would stand too far left, over
    // the words.
    const int textLeft = m_replayUse->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_replayUse)
        + m_replayUse->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_replayUse);
    placeInGap(m_replayTime, m_replayUse, replayCaption, textLeft);
}

// An empty function is accepted: XiButton4Click then gets an empty path, which counts as a cancel.
void TKONSTRUKTOR_MSV_EDIT::setPictureChooser(std::function<QString()> chooser)
{
    m_pictureChooser = std::move(chooser);
}

void TKONSTRUKTOR_MSV_EDIT::activated(bool first)
{
    if (first)
        FormActivate();
}

// Returns a copy, so changing it leaves the published snapshot untouched. Supervisor numbers index
// the snapshot directly, with 1 at element 1; a number outside 1..SupervisorCount gives a default
// record instead of reading past the array.
TPPNadzorca TKONSTRUKTOR_MSV_EDIT::storedRecord() const
{
    if (m_nr < 1 || m_nr > SupervisorCount)
        return {};
    return (*m_services.config.snapshot())[size_t(m_nr)];
}

void TKONSTRUKTOR_MSV_EDIT::FormActivate()
{
    if (m_nofirst)
        return;
    // A second call would overwrite what the user has typed since, and the method is a public
    // slot, so it keeps its own guard besides the one in activated.
    m_nofirst = true;
    const QByteArray bmp = m_services.tmdm.GetPicture(m_nr);
    // Empty bytes mean that the supervisor has no picture, and the label stays blank.
    if (!bmp.isEmpty())
        showPicture(QImage::fromData(bmp, "BMP"));
    setWindowTitle(Logic::caption(m_nr));
    showFields(Logic::fromRecord(storedRecord()));
    // Needed although the mode box is connected to it: setCurrentIndex signals only a change, so a
    // stored mode equal to the box's current index would leave the sections at their initial
    // heights.
    ConfigureScr();
}

// Mirror of readControls: a field added to one must be added to the other, or "OK" would save a
// default in place of the stored value. A number beyond its box's limits is still shown as it is
// up to 99999, because LimitedSpinBox does not narrow its range.
void TKONSTRUKTOR_MSV_EDIT::showFields(const Logic::Fields &f)
{
    m_use->setChecked(f.use);
    m_mode->setCurrentIndex(f.mode);
    m_nazwa->setText(f.nazwa);
    m_opis->setText(f.opis);
    m_we->setValue(f.we);
    m_notwe->setChecked(f.notwe);
    m_topOn->setValue(f.topOn);
    m_topOff->setValue(f.topOff);
    m_tblokada->setValue(f.tblokada);
    m_panelKolor->setCurrentIndex(f.panelKolor);
    m_lampaOff->setChecked(f.lampaOff);
    m_kasowanie->setChecked(f.kasowanie);
    m_timemode->setCurrentIndex(f.timemode);
    m_timett->setValue(f.timett);
    m_mpczas->setValue(f.mpczas);
    m_gniazd->setValue(f.gniazd);
    m_jednostka->setText(f.jednostka);
    m_trybCzasCykl->setCurrentIndex(f.trybCzasCykl);
    m_trybWydajnosc->setCurrentIndex(f.trybWydajnosc);
    m_evon->setChecked(f.evon);
    m_evTxtOn->setText(f.evTxtOn);
    m_evonDb->setChecked(f.evonDb);
    m_evoff->setChecked(f.evoff);
    m_evTxtOff->setText(f.evTxtOff);
    m_evoffDb->setChecked(f.evoffDb);
    m_replayUse->setChecked(f.replayUse);
    m_replayTime->setValue(f.replayTime);
}

// Takes the controls as they stand, without checks; numbers may be out of limits and the name
// unfit, which XiButton6Click settles before anything is saved.
Logic::Fields TKONSTRUKTOR_MSV_EDIT::readControls() const
{
    Logic::Fields f;
    f.use = m_use->isChecked();
    f.mode = m_mode->currentIndex();
    f.nazwa = m_nazwa->text();
    f.opis = m_opis->text();
    f.we = m_we->value();
    f.notwe = m_notwe->isChecked();
    f.topOn = m_topOn->value();
    f.topOff = m_topOff->value();
    f.tblokada = m_tblokada->value();
    f.panelKolor = m_panelKolor->currentIndex();
    f.lampaOff = m_lampaOff->isChecked();
    f.kasowanie = m_kasowanie->isChecked();
    f.timemode = m_timemode->currentIndex();
    f.timett = m_timett->value();
    f.mpczas = m_mpczas->value();
    f.gniazd = m_gniazd->value();
    f.jednostka = m_jednostka->text();
    f.trybCzasCykl = m_trybCzasCykl->currentIndex();
    f.trybWydajnosc = m_trybWydajnosc->currentIndex();
    f.evon = m_evon->isChecked();
    f.evTxtOn = m_evTxtOn->text();
    f.evonDb = m_evonDb->isChecked();
    f.evoff = m_evoff->isChecked();
    f.evTxtOff = m_evTxtOff->text();
    f.evoffDb = m_evoffDb->isChecked();
    f.replayUse = m_replayUse->isChecked();
    f.replayTime = m_replayTime->value();
    return f;
}

// Runs on each change of the mode box and once from FormActivate. Only the heights of the two
// panels change; the values in them are left alone.
void TKONSTRUKTOR_MSV_EDIT::ConfigureScr()
{
    const Logic::SectionHeights heights = Logic::sectionHeights(m_mode->currentIndex());
    m_panelWorkTime->setFixedHeight(heights.workTime);
    m_panelCycle->setFixedHeight(heights.cycle);
    // The events section moves up or down at once, not at the next turn of the event loop: the
    // sections' own layout is not the form's, which a change of their heights sets going.
    m_sections->layout()->activate();
}

void TKONSTRUKTOR_MSV_EDIT::XiButton1Click()
{
    TFTwe picker(this);
    // The picker gets the current snapshot together with this supervisor's own number, so it can
    // tell its input from those of the others.
    picker.markTaken(*m_services.config.snapshot(), Nr());
    // Only the spin box changes here; the record gets the new input when the editor itself closes
    // with "OK".
    if (picker.showModalTag() == TagOk)
        m_we->setValue(picker.nrwe());
}

void TKONSTRUKTOR_MSV_EDIT::XiButton2Click(int tag)
{
    m_services.dialog.FastHelp(tag, u"Szybka Pomoc"_s);
}

void TKONSTRUKTOR_MSV_EDIT::showPicture(const QImage &image)
{
    m_image->setPixmap(QPixmap::fromImage(image));
}

// Choose, check, store, show, in that order: a cancel ends silently, a refused file or a failed
// store ends with a message, and in each case the old picture stays on the form.
void TKONSTRUKTOR_MSV_EDIT::XiButton4Click()
{
    const QString path = m_pictureChooser ? m_pictureChooser() : QString();
    if (path.isEmpty())
        return;
    const Logic::Picture picture = Logic::loadPicture(path);
    if (picture.verdict != Logic::PictureVerdict::Accepted) {
        m_services.dialog.OK_Info(Logic::refusal(picture.verdict));
        return;
    }
    // Stored at once: the picture stays whichever button closes the editor.
    if (!m_services.tmdm.SetPicture(m_nr, picture.bmp)) {
        m_services.dialog.OK_Info(Logic::storeFailure(m_services.tmdm.lastError()));
        return;
    }
    // Reached only after the store succeeded, so the form does not show a picture the database
    // lacks.
    showPicture(picture.image);
}

void TKONSTRUKTOR_MSV_EDIT::XiButton5Click()
{
    if (!m_services.dialog.YesNo(u"Usunąć grafikę? "_s))
        return;
    // Storing an empty array is how a picture is removed; FormActivate reads empty bytes back as
    // no picture.
    if (!m_services.tmdm.SetPicture(m_nr, QByteArray())) {
        m_services.dialog.OK_Info(Logic::storeFailure(m_services.tmdm.lastError()));
        return;
    }
    // Cleared last, so a failed removal leaves the picture visible.
    m_image->clear();
}

// Checks run from hard to soft: a number out of limits or a refused name keeps the editor open,
// while warnings can be overruled by answering yes. The configuration is touched only after all of
// them have passed.
void TKONSTRUKTOR_MSV_EDIT::XiButton6Click()
{
    const Logic::Fields fields = readControls();
    // A null pointer means that every number is within its limits; otherwise the box returned
    // supplies both the message and the object name of the control to focus.
    if (const Logic::NumberBox *box = Logic::outOfRange(fields)) {
        m_services.dialog.OK_Info(Logic::rangeRefusal(*box));
        // The search goes through all nested panels. Should no box have that name, the message has
        // still been shown and only the focus stays where it was.
        if (auto *spin = findChild<QSpinBox *>(QLatin1String(box->objectName)))
            spin->setFocus();
        return;
    }
    if (const QString refusal = Logic::nameRefusal(fields); !refusal.isEmpty()) {
        m_services.dialog.OK_Info(refusal);
        m_nazwa->setFocus();
        return;
    }
    const QString warnings = Logic::warnings(fields);
    if (!warnings.isEmpty() && !m_services.dialog.YesNo(Logic::warningQuestion(warnings)))
        return;
    // Built apart and published whole, so the engine never sees half of the edit.
    TPPNadzorca record = storedRecord();
    // The fields are laid over a record read afresh from the configuration, not over one kept
    // since opening, so whatever applyTo does not write keeps its current value.
    Logic::applyTo(fields, record);
    m_services.config.update(m_nr, record);
    closeWithTag(TagOk);
}

// No field needs undoing, since the controls reach the configuration only through XiButton6Click.
void TKONSTRUKTOR_MSV_EDIT::XiButton7Click()
{
    closeWithTag(TagCancel);
}
