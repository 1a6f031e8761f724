#include "forms/users/tz_dll_usr_list.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/tz_dll_usr_list_edit.h"
#include "forms/users/userphoto.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// Users temporarily blocked stand out in bold blue, those no longer working in bold red.
class StatusRows : public QStyledItemDelegate
{
public:
    StatusRows(QAbstractItemDelegate *gridDelegate, std::function<int(int)> status, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_gridDelegate(gridDelegate)
        , m_status(std::move(status))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int status = m_status(index.row());
        if (status != 1 && status != 2) {
            m_gridDelegate->paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem look(option);
        look.font.setBold(true);
        const auto *grid = qobject_cast<const TVQDBGrid *>(parent());
        const GridProperties &props = grid->properties();
        if (option.state.testFlag(QStyle::State_Selected) || index.column() >= props.Columns.size()) {
            m_gridDelegate->paint(painter, look, index);
            return;
        }
        // The grid draws its own text colour; an unselected row of these is drawn here instead.
        painter->save();
        painter->fillRect(option.rect, DelphiColor::toQColor(props.Columns[index.column()].Color, Qt::white));
        painter->setFont(look.font);
        painter->setPen(status == 1 ? Qt::blue : Qt::red);
        const QRect text = option.rect.adjusted(2, 0, -3, 0);
        painter->drawText(text, int(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt())) | Qt::TextSingleLine,
                          QFontMetrics(look.font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    QAbstractItemDelegate *m_gridDelegate;
    std::function<int(int)> m_status;
};

} // namespace

const QStringList TZ_DLL_USR_List::orderNames = {u"Nazwisko"_s, u"Wydział, Nazwisko"_s, u"Funkcja, Nazwisko"_s,
                                                 u"Numer ID"_s};

TZ_DLL_USR_List::TZ_DLL_USR_List(const QString &connectionName, const UserListSetup &setup, QWidget *parent)
    : TagDialog(parent)
    , m_connection(connectionName)
    , m_setup(setup)
    , m_store(connectionName)
    , m_data(connectionName)
    , m_source(m_data)
{
    setObjectName(u"Z_DLL_USR_List"_s);
    useLibraryLook();
    setWindowTitle(setup.caption);
    setClientSize(856, 671);
    centerWhenShown();
    auto collator = std::make_shared<QCollator>(QLocale(QLocale::Polish, QLocale::Poland));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    m_data.setTextComparison([collator](const QString &a, const QString &b) { return collator->compare(a, b); });

    QWidget *Panel1 = addPanel(this, u"Panel1"_s, 37);
    TXiButton *add = addButton(Panel1, u"XiButton1"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    TXiButton *edit = addButton(Panel1, u"XiButton2"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    TXiButton *clone = addButton(Panel1, u"XiButton3"_s, u"Klonuj"_s, QRect(172, 4, 80, 29));
    TXiButton *remove = addButton(Panel1, u"XiButton4"_s, u"Usuń"_s, QRect(256, 4, 80, 29));
    CheckBox1 = new QCheckBox(u"Tylko pracujący"_s, Panel1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(350, 8, 200, 20);

    QWidget *Panel2 = addPanel(this, u"Panel2"_s, 32);
    auto *sortLabel = new QLabel(u"Sortowanie"_s, Panel2);
    sortLabel->setGeometry(4, 7, 70, 18);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(orderNames);
    ComboBox1->setGeometry(78, 4, 180, 24);
    MultiFiltr1 = new TMultiFiltr(Panel2);
    MultiFiltr1->setObjectName(u"MultiFiltr1"_s);
    MultiFiltr1->setFCaption(u"Wydział"_s);
    MultiFiltr1->setGeometry(270, 2, 560, 28);

    XDBGrid1 = new TVQDBGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    QPalette pal = XDBGrid1->palette();
    pal.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xA0));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    XDBGrid1->setPalette(pal);
    XDBGrid1->setItemDelegate(new StatusRows(XDBGrid1->itemDelegate(), [this](int row) {
        const int col = m_data.fieldIndex(u"status"_s);
        return m_data.isOpen() && col >= 0 && row >= 0 && row < m_data.recordCount() ? m_data.value(row, col).toInt() : 0;
    }, XDBGrid1));

    QWidget *Panel3 = addPanel(this, u"Panel3"_s, 195);
    auto *k1Caption = new QLabel(u"Kontakt 1"_s, Panel3);
    k1Caption->setGeometry(4, 4, 200, 16);
    LabelK1 = new QLabel(Panel3);
    LabelK1->setObjectName(u"LabelK1"_s);
    LabelK1->setGeometry(4, 20, 300, 20);
    auto *k2Caption = new QLabel(u"Kontakt 2"_s, Panel3);
    k2Caption->setGeometry(4, 46, 200, 16);
    LabelK2 = new QLabel(Panel3);
    LabelK2->setObjectName(u"LabelK2"_s);
    LabelK2->setGeometry(4, 62, 300, 20);
    QWidget *photoPanel = addPanel(Panel3, u"Panel4"_s, 185, DelphiColor::TColor(0x000080));
    photoPanel->setGeometry(320, 4, 157, 185);
    Image1 = new QLabel(photoPanel);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 157, 185);
    Image1->setAlignment(Qt::AlignCenter);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(484, 4, 366, 185);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(Panel3);

    connect(add, &TXiButton::clicked, this, [this] { openEditor(UserStore::Add); });
    connect(edit, &TXiButton::clicked, this, [this] { openEditor(UserStore::Edit); });
    connect(clone, &TXiButton::clicked, this, [this] { openEditor(UserStore::Clone); });
    connect(XDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { openEditor(UserStore::Edit); });
    connect(remove, &TXiButton::clicked, this, &TZ_DLL_USR_List::deleteClicked);
    connect(CheckBox1, &QCheckBox::toggled, this, &TZ_DLL_USR_List::load);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TZ_DLL_USR_List::load);
    connect(MultiFiltr1, &TMultiFiltr::OnB1Click, this, &TZ_DLL_USR_List::chooseDepartment);
    connect(MultiFiltr1, &TMultiFiltr::OnB2Click, this, [this] {
        m_department.clear();
        load();
    });
}

TZ_DLL_USR_List::~TZ_DLL_USR_List()
{
    XDBGrid1->setSource(nullptr);
}

void TZ_DLL_USR_List::load()
{
    XDBGrid1->setSource(nullptr);
    m_data.close();
    const bool filtered = !m_department.isEmpty();
    m_data.setSelectSql(UserStore::listSql(CheckBox1->isChecked(), filtered));
    m_data.clearParams();
    if (filtered)
        m_data.setParam(u"gr"_s, m_department);
    if (!m_data.open())
        ZDLLInfo(3, m_data.lastError());
    resort();
}

void TZ_DLL_USR_List::resort()
{
    if (m_data.isOpen()) {
        // Stable sorts, the last key first.
        const int nazwiskoCol = m_data.fieldIndex(u"nazwisko"_s);
        switch (ComboBox1->currentIndex()) {
        case 1:
            m_data.sort(nazwiskoCol);
            m_data.sort(m_data.fieldIndex(u"wydzial"_s));
            break;
        case 2:
            m_data.sort(nazwiskoCol);
            m_data.sort(m_data.fieldIndex(u"funkcja"_s));
            break;
        case 3:
            m_data.sort(m_data.fieldIndex(u"id"_s));
            break;
        default:
            m_data.sort(nazwiskoCol);
            break;
        }
    }
    XDBGrid1->setSource(&m_source);
    if (m_data.isOpen()) {
        static const QStringList shown = {u"id"_s, u"nazwisko"_s, u"imie"_s, u"funkcja"_s, u"wydzial"_s, u"profiln"_s};
        // Passwords and the rest of the row are never shown.
        for (const QString &name : m_data.fieldNames()) {
            if (!shown.contains(name, Qt::CaseInsensitive))
                XDBGrid1->Column_Visible(name, false);
        }
        XDBGrid1->Column_As_string(u"id"_s, u"id"_s, 40, 0, 0);
        XDBGrid1->Column_As_string(u"nazwisko"_s, u"Nazwisko"_s, 170, 0, 0);
        XDBGrid1->Column_As_string(u"imie"_s, u"Imie"_s, 140, 0, 0);
        XDBGrid1->Column_As_string(u"funkcja"_s, u"Funkcja"_s, 160, 0, 0);
        XDBGrid1->Column_As_string(u"wydzial"_s, u"Wydział"_s, 160, 0, 0);
        XDBGrid1->Column_As_string(u"profiln"_s, u"Profil"_s, 140, 0, 0);
        XDBGrid1->SetStyl(1, false);
        XDBGrid1->applyProperties();
        if (m_data.recordCount() > 0)
            XDBGrid1->setCurrentIndex(XDBGrid1->model()->index(0, 1));
    }
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TZ_DLL_USR_List::showCurrent,
            Qt::UniqueConnection);
    showCurrent();
}

int TZ_DLL_USR_List::currentRow() const
{
    const int count = m_data.isOpen() ? m_data.recordCount() : 0;
    if (count == 0)
        return -1;
    const int row = XDBGrid1->currentIndex().row();
    return row >= 0 && row < count ? row : 0;
}

QVariant TZ_DLL_USR_List::current(const QString &field) const
{
    const int row = currentRow();
    const int col = m_data.fieldIndex(field);
    return row < 0 || col < 0 ? QVariant() : m_data.value(row, col);
}

void TZ_DLL_USR_List::showCurrent()
{
    LabelK1->setText(current(u"k1"_s).toString());
    LabelK2->setText(current(u"k2"_s).toString());
    Memo1->setPlainText(current(u"opis"_s).toString());
    const QImage picture = currentRow() < 0 ? QImage() : UserPhoto::image(m_store.photo(current(u"id"_s).toInt()));
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

bool TZ_DLL_USR_List::locate(int id)
{
    const int col = m_data.fieldIndex(u"id"_s);
    for (int row = 0; col >= 0 && row < m_data.recordCount(); ++row) {
        if (m_data.value(row, col).toInt() == id) {
            XDBGrid1->setCurrentIndex(XDBGrid1->model()->index(row, 1));
            return true;
        }
    }
    return false;
}

int TZ_DLL_USR_List::run()
{
    load();
    return showModalTag();
}

void TZ_DLL_USR_List::openEditor(int mode)
{
    if (mode != UserStore::Add && currentRow() < 0)
        return;
    int idOut = 0;
    {
        TZ_DLL_USR_List_Edit editor(m_connection, m_setup, parentWidget());
        editor.build(mode, mode == UserStore::Add ? 0 : current(u"id"_s).toInt());
        editor.showModalTag();
        idOut = editor.id_out;
    }
    if (idOut != 0) {
        load();
        locate(idOut);
    }
}

void TZ_DLL_USR_List::deleteClicked()
{
    if (currentRow() < 0 || !ZDLLYesNo(u"usunąć "_s + current(u"nazwisko"_s).toString()))
        return;
    QString error;
    if (!m_store.remove(current(u"id"_s).toInt(), &error))
        ZDLLInfo(3, error);
    load();
    XDBGrid1->setFocus();
}

void TZ_DLL_USR_List::chooseDepartment()
{
    const UserListSetup::Department picked = m_setup.pickDepartment(m_connection);
    const QString chosen = picked.phrase;
    if (chosen.isEmpty())
        return;
    m_department = chosen;
    MultiFiltr1->set_filtr(chosen.toHtmlEscaped(), static_cast<int>(picked.id));
    load();
}

} // namespace qbn
