/*
 * Offers a list of users narrowed by one of two SQL conditions and returns the chosen one, with
 * photos on request. The caller passes captions and conditions to setup(), then calls run(), which
 * loads the data and shows the form. Each load takes the grid off its source, reopens the data set
 * and attaches the grid again. The photo follows the current row, and OK copies that row into the
 * public result fields.
 */
#include "forms/users/tz_dll_usr_get.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/persongrid.h"
#include "forms/users/tz_dll_users_list.h"
#include "forms/users/userphoto.h"
#include "forms/users/userstore.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

TZ_DLL_USR_GET::TZ_DLL_USR_GET(const QString &connectionName, QWidget *parent)
    : TagDialog(parent)
    , m_connection(connectionName)
    , m_store(std::make_unique<UserStore>(connectionName))
    , m_data(connectionName)
    , m_source(m_data)
{
    setObjectName(u"Z_DLL_USR_GET"_s);
    useLibraryLook();
    setClientSize(760, 598);
    centerWhenShown();

    PanelCheck = addPanel(this, u"PanelCheck"_s, 30);
    CheckBox1 = new QCheckBox(PanelCheck);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setGeometry(8, 5, 500, 20);
    // Stays hidden unless setup() is told to use the check box.
    PanelCheck->hide();

    auto *middle = new QWidget(this);
    XDBGrid1 = new TVQDBGrid(middle);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    PanelPhoto = addPanel(middle, u"PanelPhoto"_s, 185, StoredColor::TColor(0x000080));
    PanelPhoto->setFixedWidth(157);
    Image1 = new QLabel(PanelPhoto);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 157, 185);
    Image1->setAlignment(Qt::AlignCenter);
    PanelPhoto->hide();
    auto *middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(XDBGrid1, 1);
    middleLayout->addWidget(PanelPhoto, 0, Qt::AlignTop);

    QWidget *panel = addPanel(this, u"Panel1"_s, 37);
    TXiButton *ok = addButton(panel, u"XiButton1"_s, u"OK"_s, QRect(4, 4, 80, 29));
    TXiButton *cancel = addButton(panel, u"XiButton2"_s, u"Anuluj"_s, QRect(88, 4, 80, 29));
    TXiButton *tall = addButton(panel, u"XiButton3"_s, u"^"_s, QRect(172, 4, 29, 29));
    CheckBox2 = new QCheckBox(u"Pokaż zdjęcia"_s, panel);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    CheckBox2->setGeometry(214, 8, 200, 20);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelCheck);
    layout->addWidget(middle, 1);
    layout->addWidget(panel);

    connect(ok, &TXiButton::clicked, this, &TZ_DLL_USR_GET::okClicked);
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(tall, &TXiButton::clicked, this, &TZ_DLL_USR_GET::tallClicked);
    connect(XDBGrid1, &QAbstractItemView::doubleClicked, this, &TZ_DLL_USR_GET::okClicked);
    connect(CheckBox1, &QCheckBox::toggled, this, &TZ_DLL_USR_GET::load);
    // The panel is shown before showPhoto() is called, since that method returns at once while the
    // panel is hidden.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        PanelPhoto->setVisible(on);
        showPhoto();
    });
}

// The data set and its source are members, destroyed before the base class deletes the child
// widgets. Detaching the grid here keeps it from pointing at a source that is already gone.
TZ_DLL_USR_GET::~TZ_DLL_USR_GET()
{
    XDBGrid1->setSource(nullptr);
}

// Stores the texts and conditions without querying; the new conditions take effect at the next
// load().
void TZ_DLL_USR_GET::setup(const QString &caption, const QString &sqlCommand, const QString &sqlCommand1,
                           const QString &checkCaption, bool useCheck)
{
    setWindowTitle(caption);
    sql_command = sqlCommand;
    sql_command1 = sqlCommand1;
    use_check = useCheck;
    // Holds back the check box's signals until the end of this method, so nothing done to it here
    // can trigger load().
    const QSignalBlocker quiet(CheckBox1);
    CheckBox1->setText(checkCaption);
    PanelCheck->setVisible(useCheck);
}

void TZ_DLL_USR_GET::load()
{
    // The grid lets go of the source before the data set is closed, so it cannot ask for rows
    // while the data is being replaced.
    XDBGrid1->setSource(nullptr);
    m_data.close();
    // Whether anything follows "where status=0" depends on the first condition alone.
    const QString chosen = use_check && CheckBox1->isChecked() ? sql_command1 : sql_command;
    // With an empty first condition the second is ignored even while the box is ticked, and
    // pickSql() receives an empty text.
    m_data.setSelectSql(UserStore::pickSql(sql_command.isEmpty() ? QString() : chosen));
    if (!m_data.open())
        ZDLLInfo(3, m_data.lastError());
    // Attached again even after a failed open; only the column setup below is skipped then.
    XDBGrid1->setSource(&m_source);
    if (m_data.isOpen()) {
        hideAllButUserColumns(m_data, XDBGrid1);
        XDBGrid1->Column_As_string(u"id"_s, u"id"_s, 50, 0, 0);
        XDBGrid1->Column_As_string(u"nazwisko"_s, u"Nazwisko"_s, 160, 0, 0);
        XDBGrid1->Column_As_string(u"imie"_s, u"Imie"_s, 130, 0, 0);
        XDBGrid1->Column_As_string(u"funkcja"_s, u"Funkcja"_s, 140, 0, 0);
        XDBGrid1->Column_As_string(u"wydzial"_s, u"Wydział"_s, 140, 0, 0);
        XDBGrid1->Column_As_string(u"profiln"_s, u"Profil"_s, 110, 0, 0);
        XDBGrid1->SetStyl(1, false);
        XDBGrid1->applyProperties();
        // Makes the first row current, so there is a person whose photo can be shown before the
        // operator clicks anything.
        if (m_data.recordCount() > 0)
            XDBGrid1->setCurrentIndex(XDBGrid1->model()->index(0, 1));
    }
    // This runs at every load. The unique connection prevents a second link to the same selection
    // model, while a new model still gets its own.
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TZ_DLL_USR_GET::showPhoto,
            Qt::UniqueConnection);
    // Called directly because the first load selects its row before the signal is connected.
    showPhoto();
}

int TZ_DLL_USR_GET::run()
{
    load();
    return showModalTag();
}

void TZ_DLL_USR_GET::showPhoto()
{
    // Avoids reading photos nobody sees. isVisibleTo() asks whether the panel would show with the
    // form, so it also answers correctly before the form itself is on screen.
    if (!PanelPhoto->isVisibleTo(this))
        return;
    const int row = m_data.isOpen() ? XDBGrid1->currentIndex().row() : -1;
    const int col = m_data.fieldIndex(u"id"_s);
    QImage picture;
    // The photo is read only for an existing row with a known id column. In every other case the
    // picture stays null and the label is cleared, so the previous person's photo does not linger.
    if (row >= 0 && row < m_data.recordCount() && col >= 0)
        picture = UserPhoto::image(m_store->photo(m_data.value(row, col).toInt()));
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

void TZ_DLL_USR_GET::okClicked()
{
    // The results are reset first; without a current row the form still closes with TagOk,
    // carrying id 0 and empty texts.
    out_id = 0;
    nazwisko = imie = opis = QString();
    if (const int row = currentPersonRow(m_data, XDBGrid1); row >= 0) {
        auto value = [&](const QString &field) { return m_data.value(row, m_data.fieldIndex(field)); };
        out_id = value(u"id"_s).toInt();
        nazwisko = value(u"nazwisko"_s).toString();
        imie = value(u"imie"_s).toString();
        opis = personDescription(nazwisko, imie, value(u"funkcja"_s).toString(), value(u"wydzial"_s).toString());
    }
    closeWithTag(TagOk);
}

void TZ_DLL_USR_GET::tallClicked()
{
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const int taskBar = Tmysystem::GetTaskBarHeight(screen->geometry(), screen->availableGeometry());
        // The full screen height less the task bar and 10 pixels: 1080 with a 40 pixel bar gives
        // 1030.
        resize(width(), screen->size().height() - taskBar - 10);
        move(x(), 1);
    }
}

} // namespace qbn
