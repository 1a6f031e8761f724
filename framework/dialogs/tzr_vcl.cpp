/*
 * Applies the house look and behaviour to standard widgets: memos, tab widgets, buttons, panels,
 * filters, grids and calendars. The helpers keep no state of their own; what must last is stored
 * on the widget as a property or child object, or in the local ini file. Memo styles and panel
 * pictures come from the TZR_F_DataM instance, and without it the memo calls do nothing and the
 * pictures are empty. Filters are saved and loaded by explicit calls, whereas a grid's layout is
 * saved by an event filter that XdbgridLayout attaches.
 */
#include "framework/dialogs/tzr_vcl.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_vclstyle.h"
#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmytime.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/txibutton.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const char *const TagProperty = "Tag";

int tagOf(const QObject *o)
{
    return o->property(TagProperty).toInt();
}

QPixmap panelPicture(bool close)
{
    const TZR_F_DataM *dm = TZR_F_DataM::instance();
    if (!dm)
        return QPixmap();
    return close ? dm->Image_b_close : dm->Image_b_open;
}

TIniFile *localIni()
{
    // Can be null, so each user of it tests the result before reading or writing.
    return TXZerdanPlus::instance().CFG.A.AppLIniFile.get();
}

// Saves a grid's column layout whenever the grid is hidden (its window closes or its page leaves).
class GridLayoutKeeper final : public QObject
{
public:
    // The view is the parent and so frees the keeper, which means m_view stays valid for as long
    // as events arrive.
    GridLayoutKeeper(QTableView *view, const QString &section) : QObject(view), m_view(view), m_section(section)
    {
        // XdbgridLayout finds the keeper by this name. The class has no Q_OBJECT, so findChild
        // cannot tell it from other QObjects by type, and no other direct child of the view may
        // use the name.
        setObjectName(u"gridLayoutKeeper"_s);
        view->installEventFilter(this);
    }

    QString section() const { return m_section; }
    void setSection(const QString &section) { m_section = section; }

    void save() const
    {
        if (TIniFile *ini = localIni())
            ini->WriteString(m_section, u"layout"_s,
                             QString::fromLatin1(m_view->horizontalHeader()->saveState().toBase64()));
    }

    void load() const
    {
        const TIniFile *ini = localIni();
        if (!ini)
            return;
        const QString state = ini->ReadString(m_section, u"layout"_s, QString());
        // With nothing stored the header keeps its present layout.
        if (!state.isEmpty())
            m_view->horizontalHeader()->restoreState(QByteArray::fromBase64(state.toLatin1()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Hide)
            save();
        // The event is passed on, not consumed, so the view still handles its own hiding.
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_view;
    QString m_section;
};

// Qt leaves the cell above the week numbers empty; ours names the column. Every other cell of
// the first row is the calendar's own delegate's.
class WeekColumnHeaderDelegate : public QItemDelegate
{
public:
    WeekColumnHeaderDelegate(QCalendarWidget *calendar, QAbstractItemDelegate *base)
        : QItemDelegate(calendar), m_calendar(calendar), m_base(base)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isCorner(index)) {
            // The base delegate is borrowed from the calendar's view and not owned; it still draws
            // the day names and any other cell of the row.
            m_base->paint(painter, option, index);
            return;
        }
        const QStyleOptionViewItem opt = setOptions(index, option);
        drawBackground(painter, opt, index);
        drawDisplay(painter, opt, opt.rect, u"Ty"_s);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_base->sizeHint(option, index);
    }

private:
    bool isCorner(const QModelIndex &index) const
    {
        // Row 0 holds the day names and column 0 the week numbers only while both headers are on.
        // With either one off, cell (0, 0) is not the corner and goes to the base delegate.
        return index.row() == 0 && index.column() == 0
            && m_calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader
            && m_calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    }

    QCalendarWidget *m_calendar;
    QAbstractItemDelegate *m_base;
};

// Qt's navigation bar moves by months only; a year button sits outside each month arrow.
void addYearButton(QCalendarWidget *pc, bool next)
{
    const QString name = next ? u"nextYearButton"_s : u"prevYearButton"_s;
    // The bar is found by the object name Qt gives it. If it or its box layout is missing, or the
    // button already exists from an earlier call, the calendar is left as it is.
    auto *bar = pc->findChild<QWidget *>(u"qt_calendar_navigationbar"_s);
    auto *layout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (!layout || bar->findChild<QToolButton *>(name))
        return;
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(next ? u"\u00BB"_s : u"\u00AB"_s);
    button->setToolTip(next ? u"Następny rok"_s : u"Poprzedni rok"_s);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The bar is painted in the highlight colour, as the month arrows are.
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, pal.color(QPalette::HighlightedText));
    button->setPalette(pal);
    if (next) {
        layout->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, pc, &QCalendarWidget::showNextYear);
    } else {
        layout->insertWidget(0, button);
        QObject::connect(button, &QToolButton::clicked, pc, &QCalendarWidget::showPreviousYear);
    }
}

} // namespace

void TZR_VCL::ADVMemoSet(AdvMemo *aMemo)
{
    if (TZR_F_DataM *dm = TZR_F_DataM::instance())
        dm->AdvMemoSet(aMemo, true);
}

void TZR_VCL::ADVMemoSetOnlyStyle(AdvMemo *aMemo)
{
    if (TZR_F_DataM *dm = TZR_F_DataM::instance())
        dm->AdvMemoSetOnlyStyle(aMemo, true);
}

void TZR_VCL::ADVTab(QTabWidget *pc, int styl, bool cbacgr)
{
    if (!pc)
        return;
    const TZR_VCLStyle::TabLook look = TZR_VCLStyle::tabLook(styl, cbacgr, TZR_F_DataM::instance() != nullptr);
    pc->setStyleSheet(TZR_VCLStyle::tabStyleSheet(look));
    // Records the style that tabLook returned, not the styl argument.
    pc->setProperty("tabStyle", look.styl);
}

void TZR_VCL::ADVTabHeights(QTabWidget *pc, const QList<int> &heights)
{
    if (!pc)
        return;
    // Without a height for the current page the widget keeps the one it has. The page is read at
    // the call, so a page change needs another call.
    if (const auto h = TZR_VCLStyle::heightFor(pc->currentIndex(), heights))
        pc->setFixedHeight(*h);
}

void TZR_VCL::ADVTabPI(QTabWidget *pc, int nr)
{
    if (!pc)
        return;
    QList<bool> visible;
    // One flag per page, hidden ones included, so that positions in the list equal tab indexes.
    for (int i = 0; i < pc->count(); ++i)
        visible.append(pc->isTabVisible(i));
    if (const auto page = TZR_VCLStyle::pageToSelect(nr, visible))
        pc->setCurrentIndex(*page);
}

void TZR_VCL::ADVGBStyl(fw::TXiButton *b, int styl)
{
    if (!b)
        return;
    b->setColor(fw::TXiButton::ColorBorder, StoredColor::clBlack);
    b->setColor(fw::TXiButton::OverColorFace, 0x0080FF);
    b->setColor(fw::TXiButton::OverColorGrad, 0x80FFFF);
    b->setGradient(true);
    // Any other styl gets the colours and gradient but keeps the button's present layout.
    if (styl == 0) {
        b->setButtonLayout(fw::blGlyphLeft);
        b->setLeftA(true);
    } else if (styl == 1) {
        b->setButtonLayout(fw::blGlyphTop);
        b->setLeftA(false);
    }
}

void TZR_VCL::ADVGBStylArray(const QList<fw::TXiButton *> &buttons, int styl)
{
    for (fw::TXiButton *b : buttons)
        ADVGBStyl(b, styl);
}

void TZR_VCL::LeftPanelButtonSet(int command, fw::TXiButton *aButton, QWidget *acontrol)
{
    if (!aButton)
        return;
    // Command 0 dresses the button, 1 toggles the panel, 2 opens it by itself once, and 3 allows
    // command 2 to do so again.
    switch (command) {
    case 0:
        aButton->setColorScheme(fw::csNeoSilver);
        aButton->setGlyph(panelPicture(true));
        aButton->setFixedWidth(11);
        aButton->setCaption(QString());
        aButton->setCursor(Qt::PointingHandCursor);
        break;
    case 1:
        if (!acontrol)
            return;
        // isHidden() reports the panel's own state, while isVisible() would also be false whenever
        // the surrounding window is not shown. The picture is chosen after the switch, so it
        // matches the new state.
        acontrol->setVisible(acontrol->isHidden());
        aButton->setGlyph(panelPicture(!acontrol->isHidden()));
        break;
    case 2:
        // Tag 0 means the panel has not been opened by this command yet, 10 that it has. After 2
        // (opens) and 1 (operator closes), another 2 leaves it closed; 3 followed by 2 opens it
        // again. Finding the panel already open does not change the tag.
        if (acontrol && acontrol->isHidden() && tagOf(aButton) == 0) {
            acontrol->show();
            aButton->setGlyph(panelPicture(true));
            aButton->setProperty(TagProperty, 10);
        }
        break;
    case 3:
        aButton->setProperty(TagProperty, 0);
        break;
    default:
        break;
    }
}

void TZR_VCL::PanelQuaziWindow(int command, QWidget *aPanel, QWidget *aButton)
{
    if (!aPanel || !aButton)
        return;
    if (command == 0) {
        if (!aPanel->isHidden()) {
            aPanel->hide();
            return;
        }
        QWidget *form = aButton->window();
        // move() counts from the parent's corner, and the position below is worked out in the
        // window's coordinates, so the panel must be a direct child of that window. setParent also
        // hides the panel, hence the show() afterwards.
        if (aPanel->parentWidget() != form)
            aPanel->setParent(form);
        // Puts the panel's top left corner at the button's bottom left corner.
        aPanel->move(aButton->mapTo(form, QPoint(0, aButton->height())));
        aPanel->show();
        aPanel->raise();
    } else if (command == 1) {
        const QPoint cursor = QCursor::pos();
        const auto under = [&cursor](const QWidget *w) {
            // Compared in screen coordinates because panel and button may have different parents.
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(cursor);
        };
        // The button counts as inside: if the panel were hidden while the cursor is on it, a
        // following command 0 would open the panel again instead of closing it.
        if (!under(aPanel) && !under(aButton))
            aPanel->hide();
    }
}

void TZR_VCL::MultiFiltrSave(fw::TMultiFiltr *mf, const QString &inikey, const QString &AParams)
{
    TIniFile *ini = localIni();
    if (!mf || !ini)
        return;
    // AParams is the prefix of two keys: "f" gives "f_n" for the text and "f_id" for the number.
    // MultiFiltrLoad builds the same names, so both must change together.
    ini->WriteString(inikey, AParams + u"_n"_s, mf->filterMarkup());
    ini->WriteInteger(inikey, AParams + u"_id"_s, mf->idd());
}

void TZR_VCL::MultiFiltrLoad(fw::TMultiFiltr *mf, const QString &inikey, const QString &AParams)
{
    const TIniFile *ini = localIni();
    if (!mf || !ini)
        return;
    const int id = ini->ReadInteger(inikey, AParams + u"_id"_s, 0);
    const QString text = ini->ReadString(inikey, AParams + u"_n"_s, QString());
    // The panel ignores an empty filter; the stored state is "no filter" then.
    if (id == 0 && text.isEmpty())
        mf->reset_filtr();
    else
        mf->set_filtr(text, id);
}

void TZR_VCL::XdbgridLayout(QTableView *DB, const QString &wid, bool not_load)
{
    if (!DB)
        return;
    // A grid named "grid1" with wid "7" uses section "grid1_7", so the object name must be set
    // before this call and stay the same between runs.
    const QString section = DB->objectName() + u'_' + wid;
    // An existing keeper is moved to the new section; a second one would save the layout twice on
    // each hide.
    auto *keeper = DB->findChild<GridLayoutKeeper *>(u"gridLayoutKeeper"_s, Qt::FindDirectChildrenOnly);
    if (keeper)
        keeper->setSection(section);
    else
        keeper = new GridLayoutKeeper(DB, section);
    // not_load skips only the restoring; the layout is still saved when the grid is hidden.
    if (!not_load)
        keeper->load();
}

void TZR_VCL::ADCalendarSet(QCalendarWidget *pc, bool showToday)
{
    if (!pc)
        return;
    pc->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    pc->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    if (auto *prev = pc->findChild<QToolButton *>(u"qt_calendar_prevmonth"_s))
        prev->setToolTip(u"Poprzedni miesiąc"_s);
    if (auto *next = pc->findChild<QToolButton *>(u"qt_calendar_nextmonth"_s))
        next->setToolTip(u"Następny miesiąc"_s);
    addYearButton(pc, false);
    addYearButton(pc, true);
    if (auto *view = pc->findChild<QTableView *>(u"qt_calendar_calendarview"_s);
        view && !dynamic_cast<WeekColumnHeaderDelegate *>(view->itemDelegateForRow(0)))
        view->setItemDelegateForRow(0, new WeekColumnHeaderDelegate(pc, view->itemDelegate()));

    // The month button and its menu take the names from the locale, in lower case; ours are
    // capitalised, so they are put back after every page change.
    QPointer<QCalendarWidget> guard(pc);
    // The guard becomes null once the calendar is destroyed, and the lambda then does nothing.
    const auto names = [guard] {
        if (!guard)
            return;
        if (auto *month = guard->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s)) {
            month->setText(Tmytime::MiesiacAsString(qBound(1, guard->monthShown(), 12)));
            if (QMenu *menu = month->menu()) {
                const QList<QAction *> actions = menu->actions();
                // Menu positions count from 0 and months from 1, so action 0 gets the name of
                // month 1; the limit of 12 leaves any further actions alone.
                for (int i = 0; i < actions.size() && i < 12; ++i)
                    actions.at(i)->setText(Tmytime::MiesiacAsString(i + 1));
            }
        }
    };
    QObject::connect(pc, &QCalendarWidget::currentPageChanged, pc, names);
    names();

    const QDate today = QDate::currentDate();
    QTextCharFormat mark;
    if (showToday) {
        mark.setFontWeight(QFont::Bold);
        mark.setForeground(QColor(Qt::darkBlue));
        pc->setToolTip(FormatDateTime(u"\"dzisiaj\"  DDD/mm, YYYY"_s, TDateTime::fromQDateTime(QDateTime(today, QTime(0, 0)))));
    } else {
        pc->setToolTip(QString());
    }
    // With showToday false the format is empty, which removes a mark set by an earlier call on the
    // same day.
    pc->setDateTextFormat(today, mark);
}
