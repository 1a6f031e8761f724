/*
 * Builds the configuration window with its four tabs, loads it once on first activation and stores
 * it on the way out. The supervisor grid is only a view of the configuration, redrawn after an
 * edit made through the services' callback. The machine order is edited in m_list, a working copy
 * that reaches the settings only in FormClose, and every change to it is followed by a redraw of
 * the grid. The drop-down in that grid depends on idsv, which must be filled for the open list
 * before items and supervisors can be matched. Closing runs through done(), which gathers the
 * controls into one form value, applies it to the settings, saves the configuration and then
 * writes the ini file.
 */
#include "station/config/tkonstruktor.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/app/datawipe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The order must match the header and width lists given to makeGrid, since cells are addressed by
// these values. Sg1Columns comes last and so equals the number of columns.
enum Sg1Column { ColSv, ColAktywny, ColNazwa, ColKNazwa, ColOpis, ColTryb, ColWe, Sg1Columns };
enum SggColumn { ColLp, ColSggSv, ColNadzorca, SggColumns };

const QColor ActiveRow(0xFF, 0xFF, 0xFF);
const QColor InactiveRow(0xF0, 0xF0, 0xF0);

// Without the editable flag no editor can open on the cell, yet it can still become current, which
// the double click handler relies on.
QTableWidgetItem *readOnlyItem(const QString &text = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Column "Nadzorca" of the machine list: a drop-down whose button always shows, and whose items
// are made afresh from the supervisors in use each time it opens.
class SupervisorComboDelegate : public QStyledItemDelegate
{
public:
    using Fill = std::function<void(QComboBox &)>;
    using Chosen = std::function<void(int row, int item)>;
    using ItemOf = std::function<int(int row)>;

    // The delegate holds no data of its own: fill makes the items, itemOf tells which item stands
    // for a row's present value, and chosen takes a new pick. fill must run before itemOf, because
    // the item numbers come from the latest filling.
    SupervisorComboDelegate(Fill fill, ItemOf itemOf, Chosen chosen, QObject *parent)
        : QStyledItemDelegate(parent), m_fill(std::move(fill)), m_itemOf(std::move(itemOf)),
          m_chosen(std::move(chosen))
    {
    }

    // The list is filled before the signal is connected. Adding the first item to an empty combo
    // box moves its index from -1 to 0, which would otherwise count as a pick and close the editor
    // at once.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("sggCombo"));
        m_fill(*combo);
        // A pick is taken as soon as it is made, as the list's own drop-down does.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int) {
            // createEditor is const while the signals are not, so the constness has to be cast
            // away to emit them. Committing comes first, as the view needs the editor still open
            // to read the pick from it.
            auto *self = const_cast<SupervisorComboDelegate *>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Placing the current value would otherwise raise currentIndexChanged, and the handler
        // from createEditor would commit and close the editor before the user saw the list.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(m_itemOf(index.row()));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The model is left alone here: m_chosen changes the machine list, whose redraw then
        // updates the cells. A second commit of the same pick does nothing once the list holds it,
        // because the two item numbers are then equal.
        auto *combo = static_cast<QComboBox *>(editor);
        // Leaving the drop-down without a pick changes nothing.
        if (combo->currentIndex() != m_itemOf(index.row()))
            m_chosen(index.row(), combo->currentIndex());
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

    // Draws a closed combo box in each cell without creating a widget for it. Frame and arrow come
    // from the first style call and the text from the second, so their order matters.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionComboBox box;
        box.rect = option.rect;
        box.state = option.state | QStyle::State_Enabled;
        box.currentText = index.data().toString();
        box.frame = false;
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, w);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, w);
    }

private:
    Fill m_fill;
    ItemOf m_itemOf;
    Chosen m_chosen;
};

// The cells are left without items, and item() returns null for such a cell. The caller must set
// an item in each one before wpisz or showMachineList runs, since both use the pointers unchecked.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers, const QList<int> &widths,
                       int rows)
{
    auto *grid = new QTableWidget(rows, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    // "k.Nazwa" is a column of two pixels, narrower than a header's usual minimum.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
    return grid;
}

// Positions run to 64, so "Lp." must hold two digits and the cell's margins in the grid's font, and
// its header, or the numbers from 10 on turn into an ellipsis.
int positionColumnWidth(const QTableWidget &grid)
{
    // The same margin that Qt's item delegates leave beside the text: the focus frame margin plus
    // one pixel.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int gridLine = grid.showGrid() ? 1 : 0;
    // The margin counts on both sides. With digits 14 pixels wide, a margin of 3 and a grid line,
    // the result is 14 + 6 + 1 = 21.
    const int digits = grid.fontMetrics().horizontalAdvance(QStringLiteral("64")) + 2 * margin + gridLine;
    return std::max(digits, grid.horizontalHeader()->sectionSizeHint(ColLp));
}

// The button group comes back through the reference parameter and belongs to the box, so it lives
// as long as the box does.
QGroupBox *makeRadioGroup(QWidget *parent, const QString &name, const QString &title, const QStringList &items,
                          QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("Items"));
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        radio->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        // The id is the item's index from 0, so checkedId() gives the item number directly, or -1
        // when nothing is checked.
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

void checkItem(QButtonGroup &group, int item)
{
    // An item with no button, such as -1, leaves the group as it was.
    if (QAbstractButton *b = group.button(item))
        b->setChecked(true);
}

} // namespace

TKONSTRUKTOR::TKONSTRUKTOR(const Services &services, QWidget *parent) : TagDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("KONSTRUKTOR"));
    setWindowTitle(QStringLiteral("KONSTRUKTOR"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setClientSize(874, 599);
    centerWhenShown();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->addTab(buildSupervisorsTab(), QStringLiteral("Lista Dedu Nadzorców"));
    AdvPageControl1->addTab(buildMachineListTab(), QStringLiteral("Lista maszyn i urządzeń"));
    AdvPageControl1->addTab(buildSettingsTab(), QStringLiteral("Ustawienia programu"));
    AdvPageControl1->addTab(buildDatabaseTab(), QStringLiteral("Zarządzanie bazą danych"));
    layout->addWidget(AdvPageControl1, 1);

    QWidget *bottom = addPanel(this, QStringLiteral("Panel1"), 35);
    XiButton1 = addButton(bottom, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(12, 6, 75, 25));
    connect(XiButton1, &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton1Click);
    layout->addWidget(bottom);

    FormCreate();
    // In the dialog's font and style, which the grid takes only from here on.
    sgg->ensurePolished();
    // The wider of the two is taken, so the 20 pixels set in makeGrid are the minimum and a larger
    // font can only widen the column.
    sgg->setColumnWidth(ColLp, std::max(sgg->columnWidth(ColLp), positionColumnWidth(*sgg)));
}

TKONSTRUKTOR::~TKONSTRUKTOR() = default;

void TKONSTRUKTOR::FormCreate()
{
    TZR_VCL::ADVTab(AdvPageControl1, 3, true);
}

QWidget *TKONSTRUKTOR::buildSupervisorsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet1"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget *top = addPanel(page, QStringLiteral("Panel2"), 57, 0xFFFFFF);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(8, 4, 8, 4);
    auto *text = new fw::HtmlLabel(top);
    text->setObjectName(QStringLiteral("HTMLabel1"));
    text->setHTMLText(QStringLiteral(
        "Program oparty jest na tzw. <b>Nadzorcach</b> czyli mini programach odpowiedzialnych za obsługę "
        "pojedynczej maszyny czy urządzenia.<br>Do dyspozycji mamy 64 takie podprogramy widoczne w tabeli "
        "poniżej. Kliknij dwukrotnie w wiersz tabeli aby przejść do edycji nadzorcy<br>i ustalić czy ma on być "
        "aktywny, ustalić tryb jego pracy, numer wejścia i inne parametry. "));
    topLayout->addWidget(text);
    layout->addWidget(top);

    sg1 = makeGrid(page, QStringLiteral("sg1"),
                   {QStringLiteral("SV"), QStringLiteral("AKTYWNY"), QStringLiteral("Nazwa maszyny"),
                    QStringLiteral("k.Nazwa"), QStringLiteral("Opis"), QStringLiteral("Tryb pracy"),
                    QStringLiteral("Wejście")},
                   {24, 65, 213, 2, 258, 186, 53}, SupervisorCount);
    // No cell editor may open here, because a double click is meant for the supervisor editor.
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // wpisz writes through item(), so each cell needs its item before the first activation.
    for (int r = 0; r < SupervisorCount; ++r)
        for (int c = 0; c < Sg1Columns; ++c)
            sg1->setItem(r, c, readOnlyItem());
    // The signal's row and column are dropped; sg1DblClick reads the grid's current cell instead.
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { sg1DblClick(); });
    layout->addWidget(sg1, 1);
    return page;
}

QWidget *TKONSTRUKTOR::buildMachineListTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet2"));
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    QWidget *left = addPanel(page, QStringLiteral("Panel3"));
    left->setFixedWidth(329);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    auto *caption = new QLabel(QStringLiteral("Lista maszyn i urządzeń"), left);
    caption->setAlignment(Qt::AlignCenter);
    leftLayout->addWidget(caption);

    auto *buttons = new QHBoxLayout;
    // Captures the locals by reference, which is fine because it is called only while this
    // function runs. It returns the button so that each call can be connected in the same
    // statement.
    const auto pictureButton = [&](const QString &name, QStyle::StandardPixmap picture, const QString &hint) {
        auto *b = new fw::TXiButton(left);
        b->setObjectName(name);
        b->setGlyph(style()->standardIcon(picture).pixmap(16, 16));
        b->setToolTip(hint);
        b->setFixedSize(33, 25);
        buttons->addWidget(b);
        return b;
    };
    connect(pictureButton(QStringLiteral("XiButton3"), QStyle::SP_ArrowUp, QStringLiteral("Przesuń wyżej")),
            &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton3Click);
    connect(pictureButton(QStringLiteral("XiButton4"), QStyle::SP_ArrowDown, QStringLiteral("Przesuń niżej")),
            &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton4Click);
    connect(pictureButton(QStringLiteral("XiButton5"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Wstaw pozycję")),
            &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton5Click);
    connect(pictureButton(QStringLiteral("XiButton6"), QStyle::SP_TrashIcon, QStringLiteral("Usuń pozycję")),
            &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton6Click);
    auto *all = new fw::TXiButton(left);
    all->setObjectName(QStringLiteral("XiButton7"));
    all->setCaption(QStringLiteral("Wpisz wszytsko"));
    all->setFixedHeight(25);
    connect(all, &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton7Click);
    buttons->addWidget(all, 1);
    leftLayout->addLayout(buttons);

    sgg = makeGrid(left, QStringLiteral("sgg"),
                   {QStringLiteral("Lp."), QStringLiteral("SV"), QStringLiteral("Nadzorca")}, {20, 32, 187},
                   MachineList::Positions);
    // Replaces the row selection set by makeGrid, so that a single cell is selected.
    sgg->setSelectionBehavior(QAbstractItemView::SelectItems);
    // One click on a "Nadzorca" cell opens its list, through the handler below. The view's own
    // click triggers would only start the editor, wanting one click more, and the second click of
    // a double click would land in the open list.
    sgg->setEditTriggers(QAbstractItemView::EditKeyPressed);
    connect(sgg, &QTableWidget::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != ColNadzorca)
            return;
        // An editor may already be open on this cell, for instance after the edit key. indexWidget
        // returns it then, and no second one is started.
        if (!sgg->indexWidget(index))
            sgg->edit(index);
        // The cast also covers a null result, so no list is opened if the editor did not start.
        if (auto *combo = qobject_cast<QComboBox *>(sgg->indexWidget(index)))
            combo->showPopup();
    });
    for (int r = 0; r < MachineList::Positions; ++r) {
        sgg->setItem(r, ColLp, readOnlyItem());
        sgg->setItem(r, ColSggSv, readOnlyItem());
        auto *name = new QTableWidgetItem;
        // Only this column is editable; the position and the SV number follow from the machine
        // list and are written by showMachineList.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        sgg->setItem(r, ColNadzorca, name);
    }
    // The view does not take ownership of a delegate, so sgg is passed as its parent to have it
    // deleted with the grid. Rows count from 0 and list positions from 1, hence row + 1.
    sgg->setItemDelegateForColumn(
        ColNadzorca,
        new SupervisorComboDelegate([this](QComboBox &combo) { fillSupervisorCombo(combo); },
                                    [this](int row) { return comboItemOf(m_list.at(row + 1)); },
                                    [this](int row, int item) { sggComboChange(row, item); }, sgg));
    leftLayout->addWidget(sgg, 1);
    layout->addWidget(left);

    auto *text = new fw::HtmlLabel(page);
    text->setObjectName(QStringLiteral("HTMLabel2"));
    text->setHTMLText(QStringLiteral(
        "Możemy ustalić kolejność wyświetlania nadzorców w tabelce z lewej strony okna głównego<br>dodając w "
        "wybranym przez siebie porządku do listy z lewej strony.<br>Klikając w kolumnę nadzorca pojawi się lista "
        "rozwijana ze wszystkimi <b>aktywnymi</b> nadzorcami.<br>Kursorami możemy zmienić kolejność już dodanych "
        "nadzorców, usunąć z listy, zrobić miejsce<br> na nowego.<br>Możemy też dodać wszystkich  aktywnych "
        "nadzorców w kolejności ich numeracji."));
    layout->addWidget(text, 1, Qt::AlignTop);
    return page;
}

QWidget *TKONSTRUKTOR::buildSettingsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet3"));
    auto *layout = new QHBoxLayout(page);

    auto *left = new QVBoxLayout;
    // The order of these items is fixed by the mapping in ConfigurationSettings: portmodeItem
    // turns the stored value into an index, and FormClose hands the checked index back. Reordering
    // the texts alone would change what a choice means.
    left->addWidget(makeRadioGroup(page, QStringLiteral("RadioGroup1"), QStringLiteral(" Konfiguracja koncentratora"),
                                   {QStringLiteral("Symulator wejść"), QStringLiteral("Koncentrator 16 wejść"),
                                    QStringLiteral("Koncentrator 32 wejścia"), QStringLiteral("Koncentrator 48 wejść"),
                                    QStringLiteral("Koncentrator 64 wejścia")},
                                   m_portmodeGroup));
    QStringList ports;
    // The number of ports comes from the same constant as the mapping, and "COM 1" gets id 0.
    for (int i = 1; i <= ConfigurationSettings::PortItems; ++i)
        ports << QStringLiteral("COM %1").arg(i);
    left->addWidget(makeRadioGroup(page, QStringLiteral("RadioGroup2"), QStringLiteral(" Port RS  "), ports,
                                   m_portGroup));

    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(new QLabel(QStringLiteral("Czas TimeOut                                        sec."), page));
    SpinEdit1 = new QSpinBox(page);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // A spin box runs from 0 to 99 by default and clamps what it is given, so a stored 120 would
    // turn into 99 and be written back on closing. The full int range keeps the ini value as it
    // is.
    SpinEdit1->setRange(INT_MIN, INT_MAX);
    timeoutRow->addWidget(SpinEdit1);
    timeoutRow->addStretch(1);
    left->addLayout(timeoutRow);

    m_lockBox = new QCheckBox(QStringLiteral("Zablokuj tryb konfiguracji"), page);
    m_lockBox->setObjectName(QStringLiteral("CheckBox1"));
    QFont bold = m_lockBox->font();
    bold.setBold(true);
    m_lockBox->setFont(bold);
    left->addWidget(m_lockBox);

    auto *iniNote = new QLabel(QStringLiteral("Te sutawienia dostępne są w pliku TarvoVidaSVSets.ini "), page);
    QFont underlined = iniNote->font();
    underlined.setUnderline(true);
    iniNote->setFont(underlined);
    left->addWidget(iniNote);
    left->addStretch(1);
    layout->addLayout(left);

    auto *line = new QFrame(page);
    line->setFrameShape(QFrame::VLine);
    layout->addWidget(line);

    auto *right = new QVBoxLayout;
    right->addWidget(makeRadioGroup(page, QStringLiteral("RadioGroup3"), QStringLiteral(" Schemat zmian roboczych"),
                                    {QStringLiteral("1 zmiana: 6-14,  2 zmiana 14-22, 3 zmiana 22-6 "),
                                     QStringLiteral("1 zmiana: 7-15,  2 zmiana 15-23, 3 zmiana 23-7")},
                                    m_schemeGroup));
    // box and edit are references to the member pointers, so each call also fills in the two
    // members that FormActivate and FormClose use.
    const auto passwordRow = [&](const QString &boxName, const QString &caption, const QString &editName,
                                 QCheckBox *&box, QLineEdit *&edit) {
        auto *row = new QHBoxLayout;
        box = new QCheckBox(caption, page);
        box->setObjectName(boxName);
        edit = new QLineEdit(page);
        edit->setObjectName(editName);
        edit->setEchoMode(QLineEdit::Password);
        row->addWidget(box);
        row->addWidget(edit);
        right->addLayout(row);
    };
    passwordRow(QStringLiteral("CheckBox2"), QStringLiteral("Haslo zamknięcia programu"), QStringLiteral("Edit1"),
                m_closePasswordBox, m_closePasswordEdit);
    passwordRow(QStringLiteral("CheckBox3"), QStringLiteral("Haslo kasowania liczników"), QStringLiteral("Edit2"),
                m_resetPasswordBox, m_resetPasswordEdit);

    auto *firmaRow = new QHBoxLayout;
    firmaRow->addWidget(new QLabel(QStringLiteral("Nazwa Firmy"), page));
    m_firmaEdit = new QLineEdit(page);
    m_firmaEdit->setObjectName(QStringLiteral("Edit3"));
    m_firmaEdit->setFixedWidth(305);
    firmaRow->addWidget(m_firmaEdit);
    firmaRow->addStretch(1);
    right->addLayout(firmaRow);
    right->addStretch(1);
    layout->addLayout(right, 1);
    return page;
}

QWidget *TKONSTRUKTOR::buildDatabaseTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet4"));
    auto *layout = new QVBoxLayout(page);
    m_databaseLabel = new QLabel(page);
    m_databaseLabel->setObjectName(QStringLiteral("Label1"));
    // The database name is shown literally, even if it contains characters that look like markup.
    m_databaseLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_databaseLabel);
    XiButton2 = new fw::TXiButton(page);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Reset wszytskich danych w bazie danych"));
    XiButton2->setColorScheme(fw::csNeoRose);
    XiButton2->setFixedSize(300, 30);
    connect(XiButton2, &fw::TXiButton::clicked, this, &TKONSTRUKTOR::XiButton2Click);
    layout->addWidget(XiButton2);
    layout->addStretch(1);
    return page;
}

void TKONSTRUKTOR::activated(bool)
{
    FormActivate();
}

void TKONSTRUKTOR::FormActivate()
{
    // Loading happens once. Repeating it on a later activation would replace unsaved edits in
    // m_list and the controls with the stored values.
    if (Nofirst)
        return;
    Nofirst = true;
    AdvPageControl1->setCurrentIndex(0);
    wpisz();

    const TPPUstawienia &u = m_services.config.ustawienia();
    // A copy to work on: the order in the settings stays untouched until sgg_save writes this list
    // back.
    m_list = MachineList::fromOrder(u.kolejnosc);
    showMachineList();
    checkItem(*m_schemeGroup, ConfigurationSettings::schemeItem(u.schemat_zmian));
    m_closePasswordBox->setChecked(u.haslo_zamkniecia_on);
    m_resetPasswordBox->setChecked(u.haslo_kasowania_on);
    // The stored passwords are never put into the fields, so whatever FormClose finds there was
    // typed in this window.
    m_closePasswordEdit->clear();
    m_resetPasswordEdit->clear();
    m_firmaEdit->setText(u.firma);

    // Kept beyond the loading, because FormClose passes the values to iniValuesOf together with
    // the form.
    m_loadedIni = readStationIniValues(TIniFile(settingsIniPath()));
    checkItem(*m_portmodeGroup, ConfigurationSettings::portmodeItem(m_loadedIni.portmode));
    checkItem(*m_portGroup, ConfigurationSettings::portItem(m_loadedIni.portnr));
    SpinEdit1->setValue(m_loadedIni.timeout);
    m_lockBox->setChecked(m_loadedIni.zablokuj);
    m_databaseLabel->setText(QStringLiteral("Lokalizacja bazy: ") + m_services.tmdm.databaseName());
}

// Redraws the whole supervisor grid from one snapshot. Supervisors count from 1 and rows from 0,
// so supervisor 64 stands in row 63.
void TKONSTRUKTOR::wpisz()
{
    const auto konfig = m_services.config.snapshot();
    for (int r = 1; r <= SupervisorCount; ++r) {
        const TPPNadzorca &n = (*konfig)[size_t(r)];
        const int row = r - 1;
        const auto set = [&](int column, const QString &text) { sg1->item(row, column)->setText(text); };
        set(ColSv, QString::number(r));
        set(ColAktywny, n.Use ? QStringLiteral("TAK") : QStringLiteral("NIE"));
        if (n.Use) {
            set(ColNazwa, n.nazwa);
            set(ColOpis, n.Opis);
            switch (n.MODE) {
            case 0: set(ColTryb, QStringLiteral("Licznik cykli i czasu pracy")); break;
            case 1: set(ColTryb, QStringLiteral("Licznik czasu pracy")); break;
            case 2: set(ColTryb, QStringLiteral("Tylko rejestracja zdarzeń")); break;
            default: break;
            }
            set(ColWe, QString::number(n.we));
        } else {
            // The cells are reused, so a supervisor that has been switched off must have its old
            // texts cleared.
            for (int c : {ColNazwa, ColOpis, ColTryb, ColWe})
                set(c, QString());
        }
        for (int c = 0; c < Sg1Columns; ++c)
            sg1->item(row, c)->setBackground(n.Use ? ActiveRow : InactiveRow);
    }
}

void TKONSTRUKTOR::sg1DblClick()
{
    // Remembered now and restored with setCurrentCell below, so the user returns to the same cell
    // after the edit.
    const int row = sg1->currentRow();
    const int column = sg1->currentColumn();
    if (row < 0)
        return;
    const int sv = sg1->item(row, ColSv)->text().toInt();
    // The callback may be unset, so it is tested before the call. Only a true result redraws the
    // two grids.
    if (m_services.editSupervisor && m_services.editSupervisor(sv)) {
        wpisz();
        // The order list labels its positions with the names, so a renamed machine shows there too.
        showMachineList();
    }
    sg1->setCurrentCell(row, column < 0 ? 0 : column);
    // This saves the settings as they stand. Changes to the machine order are not among them yet,
    // since m_list is copied over only in FormClose.
    saveConfiguration();
}

// Rebuilds idsv along with the items, so that idsv[item] is the supervisor behind an item. With
// only supervisors 2 and 5 in use, the items are an empty one, then 2 and 5, and idsv starts 0, 2,
// 5.
void TKONSTRUKTOR::fillSupervisorCombo(QComboBox &combo)
{
    const auto konfig = m_services.config.snapshot();
    // Clears what an earlier, longer list left behind; comboItemOf would otherwise find
    // supervisors that have no item now.
    idsv.fill(0);
    combo.clear();
    combo.addItem(QString());
    int item = 0;
    for (int n = 1; n <= SupervisorCount; ++n) {
        if (!(*konfig)[size_t(n)].Use)
            continue;
        // Incremented before use, because index 0 belongs to the empty item and must stay 0.
        idsv[size_t(++item)] = n;
        combo.addItem(MachineList::label(*konfig, n));
    }
}

int TKONSTRUKTOR::comboItemOf(int sv) const
{
    // Must come before the search, since unused entries of idsv are 0 as well. With two
    // supervisors in use, looking for 0 would stop at index 3, an item the list does not have.
    if (sv == 0)
        return 0;
    for (int i = 1; i <= SupervisorCount; ++i)
        if (idsv[size_t(i)] == sv)
            return i;
    // A supervisor no longer in use has no item: nothing is shown as picked, so that even the
    // empty item counts as a pick.
    return -1;
}

void TKONSTRUKTOR::sggComboChange(int row, int itemIndex)
{
    // Keeps the index within idsv; -1 is what a combo box reports when nothing is selected.
    if (itemIndex < 0 || itemIndex > SupervisorCount)
        return;
    // The empty item maps to 0, which stands for a position without a supervisor.
    m_list.set(row + 1, idsv[size_t(itemIndex)]);
    showMachineList();
}

// Redraws all positions from m_list, with labels from the present configuration. An empty position
// shows 0 in the SV column and no name.
void TKONSTRUKTOR::showMachineList()
{
    const auto konfig = m_services.config.snapshot();
    for (int p = 1; p <= MachineList::Positions; ++p) {
        const int sv = m_list.at(p);
        sgg->item(p - 1, ColLp)->setText(QString::number(p));
        sgg->item(p - 1, ColSggSv)->setText(QString::number(sv));
        sgg->item(p - 1, ColNadzorca)->setText(sv != 0 ? MachineList::label(*konfig, sv) : QString());
    }
}

// Positions count from 1, which leaves 0 free to mean that no row is current.
int TKONSTRUKTOR::currentPosition() const
{
    const int row = sgg->currentRow();
    return row >= 0 ? row + 1 : 0;
}

void TKONSTRUKTOR::selectPosition(int position)
{
    const int column = sgg->currentColumn();
    // Keeps the current column, so repeated moves do not shift the cursor sideways; with no
    // current column it goes to the "Nadzorca" cell.
    sgg->setCurrentCell(position - 1, column < 0 ? ColNadzorca : column);
}

// The common frame of the four list buttons. The step gets the current position, changes m_list
// and returns the position to select next; without a current row it is not called at all.
template <typename Step>
void TKONSTRUKTOR::editList(Step step)
{
    const int position = currentPosition();
    if (position == 0)
        return;
    const int now = step(position);
    // Drawn before the selection moves, so the cursor lands on a row that already shows its new
    // content.
    showMachineList();
    selectPosition(now);
}

void TKONSTRUKTOR::XiButton3Click()
{
    editList([this](int p) { return m_list.moveUp(p); });
}

void TKONSTRUKTOR::XiButton4Click()
{
    editList([this](int p) { return m_list.moveDown(p); });
}

void TKONSTRUKTOR::XiButton5Click()
{
    editList([this](int p) { return m_list.insertAt(p); });
}

void TKONSTRUKTOR::XiButton6Click()
{
    editList([this](int p) { return m_list.removeAt(p); });
}

void TKONSTRUKTOR::XiButton7Click()
{
    // Asked first because the present order is replaced as a whole, with no way back inside this
    // window.
    if (!m_services.dialog.YesNo(QStringLiteral(
            "Czy wpisać kolejno wszytskie zespoły SV?<br><b>UWAGA</B> Cała lista zostanie zmieniona !")))
        return;
    // The temporary from snapshot() lives until the call ends, so the reference passed stays valid
    // throughout. Only the working list changes here.
    m_list.fillWithActive(*m_services.config.snapshot());
    showMachineList();
}

void TKONSTRUKTOR::sgg_save()
{
    // Changes the settings in memory only; saveConfiguration has to follow for the order to be
    // stored.
    m_list.toOrder(m_services.config.ustawienia().kolejnosc);
}

void TKONSTRUKTOR::XiButton1Click()
{
    // Nothing is stored here, because done() takes care of that through FormClose.
    closeForm();
}

void TKONSTRUKTOR::XiButton2Click()
{
    // Gets the same ini path that this window reads and writes, so both work on one file.
    DataWipe({m_services.dialog, m_services.globalVar, m_services.tmdm.connectionName(), settingsIniPath(),
              Tmysystem::MojKatalog(), m_services.recordingsAtWipe})
        .run();
}

// Order matters here: the machine order and the form must both be in the settings before
// saveConfiguration runs.
void TKONSTRUKTOR::FormClose()
{
    // Before the first activation the controls hold nothing worth storing.
    if (!Nofirst)
        return;
    sgg_save();
    ConfigurationSettings::FormValues form;
    // The checked ids are item indexes, or -1 for a group with nothing checked; the conversion to
    // stored values is left to ConfigurationSettings.
    form.schemeItem = m_schemeGroup->checkedId();
    form.closePassword = {m_closePasswordBox->isChecked(), m_closePasswordEdit->text()};
    form.resetPassword = {m_resetPasswordBox->isChecked(), m_resetPasswordEdit->text()};
    form.firma = m_firmaEdit->text();
    form.portmodeItem = m_portmodeGroup->checkedId();
    form.portItem = m_portGroup->checkedId();
    form.timeout = SpinEdit1->value();
    form.zablokuj = m_lockBox->isChecked();
    ConfigurationSettings::applyToSettings(form, m_services.config.ustawienia(), m_services.dialog);
    // A password typed once is not kept around in the window.
    m_closePasswordEdit->clear();
    m_resetPasswordEdit->clear();
    saveConfiguration();

    TIniFile ini(settingsIniPath());
    // The ini file is written separately from the configuration, so one may succeed while the
    // other fails. A failure is reported, but the window closes all the same.
    if (!writeStationIniValues(ini, ConfigurationSettings::iniValuesOf(form, m_loadedIni)))
        m_services.dialog.OK_Info(QStringLiteral("Nie udało się zapisać ustawień w pliku ")
                                  + ini.FileName().toHtmlEscaped());
}

void TKONSTRUKTOR::done(int r)
{
    // Runs before the base class ends the dialog. QDialog's accept() and reject() both lead to
    // done(), so leaving by rejection stores the edits just as OK does.
    FormClose();
    TagDialog::done(r);
}

QString TKONSTRUKTOR::settingsIniPath() const
{
    const TZRConfig &cfg = m_services.cfg;
    // The open ini file's own name takes precedence; the configured path serves when there is no
    // such object.
    return cfg.A.AppIniFile ? cfg.A.AppIniFile->FileName() : cfg.A.SetIniFile;
}

void TKONSTRUKTOR::saveConfiguration()
{
    // Has to come before SaveConfiguration, so that the settings saved are the ones it has already
    // processed. Both callers save through this method and cannot skip the step.
    ConfigurationSettings::hashPlainPasswords(m_services.config.ustawienia());
    // A failed save is only reported; the settings in memory keep their new values. The error text
    // is escaped because these messages may carry markup.
    if (!m_services.tmdm.SaveConfiguration())
        m_services.dialog.OK_Info(QStringLiteral("Nie udało się zapisać konfiguracji: ")
                                  + m_services.tmdm.lastError().toHtmlEscaped());
}
