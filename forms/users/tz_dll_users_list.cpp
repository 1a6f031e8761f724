/*
 * Shows the persons who are not blocked and hands one of them back to the caller. The caller runs
 * sort() first, because run() only sizes, places and shows the form. OK and a double click both
 * copy the current row into the public result fields and close with TagOk. Cancel leaves those
 * fields untouched, so the closing tag must be tested before they are used.
 */
#include "forms/users/tz_dll_users_list.h"

#include "forms/dict/dictgrid.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

// The id stays first in the select because okClicked() takes it through firstColumnId(). Sorting
// by the upper-cased surname keeps the case of letters from affecting the order.
const QString TZ_DLL_Users_List::listSql =
    u"select id, nazwisko , imie,funkcja,wydzial from personel where zablokowany=0  \norder by upper(NAZWisko )"_s;

// Empty parts keep their separators: with no first name, four blanks stand between the surname and
// the function.
QString personDescription(const QString &nazwisko, const QString &imie, const QString &funkcja,
                          const QString &wydzial)
{
    return nazwisko + u"  "_s + imie + u"  "_s + funkcja + u"  "_s + wydzial;
}

TZ_DLL_Users_List::TZ_DLL_Users_List(const QString &connectionName, QWidget *parent)
    : TagDialog(parent)
{
    setObjectName(u"Z_DLL_Users_List"_s);
    useLibraryLook();
    resize(700, 400);

    XDBGrid1 = new TVQDBGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    QPalette pal = XDBGrid1->palette();
    pal.setColor(QPalette::Highlight, Qt::blue);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    XDBGrid1->setPalette(pal);
    m_list = std::make_unique<DictGrid>(connectionName, XDBGrid1);

    QWidget *panel = addPanel(this, u"Panel1"_s, 37);
    XiButton1 = addButton(panel, u"XiButton1"_s, u"OK"_s, QRect(4, 4, 80, 29));
    XiButton2 = addButton(panel, u"XiButton2"_s, u"Anuluj"_s, QRect(88, 4, 80, 29));
    XiButton3 = addButton(panel, u"XiButton3"_s, u"^"_s, QRect(172, 4, 29, 29));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(panel);

    connect(XiButton1, &TXiButton::clicked, this, &TZ_DLL_Users_List::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(XiButton3, &TXiButton::clicked, this, &TZ_DLL_Users_List::tallClicked);
    connect(XDBGrid1, &QAbstractItemView::doubleClicked, this, &TZ_DLL_Users_List::okClicked);
}

TZ_DLL_Users_List::~TZ_DLL_Users_List() = default;

bool TZ_DLL_Users_List::sort()
{
    if (!m_list->load({listSql, {}})) {
        ZDLLInfo(3, m_list->lastError());
        return false;
    }
    // Hidden from view only; the pick still needs the id from the loaded data.
    XDBGrid1->Column_Visible(u"id"_s, false);
    XDBGrid1->Column_As_string(u"nazwisko"_s, u"Nazwisko"_s, 169, 0, 0);
    XDBGrid1->Column_As_string(u"imie"_s, u"Imie"_s, 153, 0, 0);
    XDBGrid1->Column_As_string(u"funkcja"_s, u"Funkcja"_s, 175, 0, 0);
    XDBGrid1->Column_As_string(u"wydzial"_s, u"Dział / Wydział"_s, 170, 0, 0);
    XDBGrid1->SetStyl(1, false);
    // The title style is written to the grid's properties, so applyProperties() has to follow the
    // loop.
    for (TXColumn &column : XDBGrid1->properties().Columns) {
        column.Title.FontBold = true;
        column.Title.FontColor = StoredColor::clMaroon;
    }
    XDBGrid1->applyProperties();
    return true;
}

int TZ_DLL_Users_List::run()
{
    // Half of the height left beside the task bar: a 1080 pixel screen with a 40 pixel bar gives
    // 520. The size is set before FormAtCursor(), which then places the form at its final height.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const int taskBar = Tmysystem::GetTaskBarHeight(screen->geometry(), screen->availableGeometry());
        resize(width(), (screen->size().height() - taskBar) / 2);
    }
    FormAtCursor(*this);
    return showModalTag();
}

void TZ_DLL_Users_List::okClicked()
{
    // Clearing first means an empty list returns id 0 and empty texts instead of an earlier pick,
    // though it still closes with TagOk.
    out_id = 0;
    nazwisko = imie = opis = QString();
    if (!m_list->isEmpty()) {
        out_id = static_cast<int>(m_list->firstColumnId());
        nazwisko = m_list->value(u"nazwisko"_s).toString();
        imie = m_list->value(u"imie"_s).toString();
        opis = personDescription(nazwisko, imie, m_list->value(u"funkcja"_s).toString(),
                                 m_list->value(u"wydzial"_s).toString());
    }
    closeWithTag(TagOk);
}

void TZ_DLL_Users_List::tallClicked()
{
    // Uses the screen under the middle of the form; the primary screen steps in when that point
    // lies on none.
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Leaves 50 pixels of the available height free, so 1040 gives a form 990 high, moved up
        // to y = 1.
        resize(width(), screen->availableGeometry().height() - 50);
        move(x(), 1);
    }
}

} // namespace qbn
