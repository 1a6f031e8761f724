/*
 * Keeps a table of numbered window slots and runs each slot's form as a free window, a modal
 * window or a tab page. SimpleRegister fills a slot with a factory and caption; the show and dock
 * calls then create the form, tag it with its slot number and have it build itself through
 * IZR_WF_Form_Interface. Because of the tag, later calls that get only a widget can find the slot
 * again for results, titles and saved positions. The rest prepares grids and status bars, and
 * gathers export, record editor and id list requests that are filled step by step before use.
 */
#include "framework/windows/tzr_wf.h"

#include "framework/core/izr_wf_form_interface.h"
#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmytime.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"
#include "framework/widgets/tagdialog.h"
#include "framework/widgets/txibutton.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// createForm writes the slot number under this property and slotOf reads it back; a form without
// it belongs to no slot unless it is a TagDialog.
const char *const TagProperty = "Tag";
const char *const ImageIndexProperty = "ImageIndex";
const char *const PageImagesProperty = "TZR_WF_PageImages";
// The title is stored on the grid itself: WC_VGrid sets it and printGrid reads it when the preview
// asks for pages.
const char *const PrintTitleProperty = "TZR_WF_PrintTitle";
const char *const CopyActionName = "WC_VGridCopy";

constexpr StoredColor::TColor GridBandColour = 0xF7E3DB;
constexpr int GridRowHeight = 18;
constexpr int GridRows = 100;
constexpr int GridPrintLeftMargin = 10;

const QString FormSizeKey = u"FormSize"_s;
const QString FormStateKey = u"FormState"_s;

// The states that override a window's own geometry. They are cleared before a size or place is
// set; other state bits, such as the active one, are left alone.
constexpr Qt::WindowStates SizedStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Gives null both for a null form and for one that does not implement the interface, so callers
// need a single test.
IZR_WF_Form_Interface *formInterface(QWidget *form)
{
    return form ? qobject_cast<IZR_WF_Form_Interface *>(form) : nullptr;
}

// BuildForm is the form's own code and may even delete the form, so callers hold it in a QPointer
// and test it again afterwards.
void buildForm(QWidget *form)
{
    if (IZR_WF_Form_Interface *i = formInterface(form))
        i->BuildForm();
}

// Ends a plain widget's modal loop when the widget goes out of sight, whatever closed it.
class HideWatcher : public QObject
{
public:
    // Holds the loop by reference, so the loop must outlive the watcher; runModal declares them in
    // that order.
    explicit HideWatcher(QEventLoop &loop) : m_loop(loop) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        // False lets the hide event go on to the form, which still has to handle it.
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Grid cells may carry HTML; copies and printouts take the text without the tags.
QString plainCell(const QTableWidget &sg, int row, int column)
{
    // A QTableWidget cell that was never filled has no item; it counts as empty text here, so
    // callers need no check of their own.
    const QTableWidgetItem *item = sg.item(row, column);
    if (!item)
        return {};
    return HouseMarkup::plainText(item->text());
}

// Both ends of each range are included. Cells are joined by tabs and rows by line feeds, without a
// trailing one; an empty cell still gets its tab, so columns stay aligned when pasted into a
// spreadsheet.
QString gridText(const QTableWidget &sg, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QStringList rows;
    for (int r = firstRow; r <= lastRow; ++r) {
        QStringList cells;
        for (int c = firstColumn; c <= lastColumn; ++c)
            cells.append(plainCell(sg, r, c));
        rows.append(cells.join(u'\t'));
    }
    return rows.join(u'\n');
}

// Copies only the first selected range, as one rectangle. With nothing selected the clipboard
// keeps what it had.
void copySelection(const QTableWidget &sg)
{
    const QList<QTableWidgetSelectionRange> ranges = sg.selectedRanges();
    if (ranges.isEmpty())
        return;
    const QTableWidgetSelectionRange &r = ranges.first();
    QGuiApplication::clipboard()->setText(
        gridText(sg, r.topRow(), r.bottomRow(), r.leftColumn(), r.rightColumn()));
}

// The grid's printout: the title centred at the top, then the rows up to the last one holding
// text, without borders, 10 points from the left edge.
void printGrid(const QTableWidget &sg, QPrinter *printer)
{
    // Searches upward from the bottom for the last row with text, since WC_VGrid gives each grid
    // 100 rows whether used or not. With text in rows 0 to 2 it stops at 2 and three rows are
    // printed; in an empty grid it ends at -1 and only the title is printed.
    int lastRow = sg.rowCount() - 1;
    for (; lastRow >= 0; --lastRow) {
        bool filled = false;
        for (int c = 0; c < sg.columnCount() && !filled; ++c)
            filled = !plainCell(sg, lastRow, c).isEmpty();
        if (filled)
            break;
    }
    QString html = u"<p align=\"center\"><b>"_s + sg.property(PrintTitleProperty).toString().toHtmlEscaped()
                   + u"</b></p><table border=\"0\" cellspacing=\"0\" cellpadding=\"2\">"_s;
    for (int r = 0; r <= lastRow; ++r) {
        html += u"<tr>"_s;
        // The tags are stripped first and the remaining text is escaped, so a literal less-than
        // sign in a cell prints as itself instead of being read as markup.
        for (int c = 0; c < sg.columnCount(); ++c)
            html += u"<td>"_s + plainCell(sg, r, c).toHtmlEscaped() + u"</td>"_s;
        html += u"</tr>"_s;
    }
    html += u"</table>"_s;
    QTextDocument doc;
    doc.setHtml(html);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(GridPrintLeftMargin);
    doc.rootFrame()->setFrameFormat(frame);
    doc.print(printer);
}

// Matches the whole text exactly, so an action Qt has already translated to another language keeps
// its name.
void renameAction(QPrintPreviewDialog &dialog, const QString &qtText, const QString &text)
{
    for (QAction *action : dialog.findChildren<QAction *>())
        if (action->text() == qtText)
            action->setText(text);
}

// The preview's print button would open Qt's print dialog, whose output file field and "..."
// button read files to tell their type: it opens the one PrintDialog on the preview's printer.
void printThroughPrintDialog(QPrintPreviewDialog &dialog)
{
    // The action as Qt named it, in whatever language its catalogue gave it.
    const QString qtText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *print : dialog.findChildren<QAction *>()) {
        if (print->text() != qtText)
            continue;
        // Must come before the connect below: it drops every connection from this action to the
        // dialog, and the new handler has the dialog as its context object too.
        QObject::disconnect(print, &QAction::triggered, &dialog, nullptr);
        QObject::connect(print, &QAction::triggered, &dialog, [&dialog] {
            fw::PrintDialog printDialog(dialog.printer(), &dialog);
            // When the print dialog is cancelled or the output cannot be used, the preview stays
            // open and nothing is printed.
            if (fw::runModal(printDialog) != QDialog::Accepted || !fw::printOutputUsable(*dialog.printer(), &dialog))
                return;
            if (auto *pages = dialog.findChild<QPrintPreviewWidget *>())
                pages->print();
            dialog.accept();
        });
    }
}

// Writes left, top, right and bottom, where right and bottom are left plus width and top plus
// height. A window at 100,50 sized 800 by 600 gives 100,50,900,650, and WindowPositionLoad gets
// the size back as 900-100 and 650-50.
QString rectText(int left, int top, int width, int height)
{
    return u"%1,%2,%3,%4"_s.arg(left).arg(top).arg(left + width).arg(top + height);
}

// Leaves the maximised, minimised or full-screen state first, so that the size applies to the
// normal window. Centring uses form.size() after the resize, since the form's minimum or maximum
// may have changed the size asked for. A 1280 by 720 form in a work area of 1920 by 1040 starting
// at 0,0 lands at 320,160.
void centreOnScreen(QWidget &form, QSize size)
{
    form.setWindowState(form.windowState() & ~SizedStates);
    form.resize(size);
    QScreen *screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed(QPoint(), form.size());
    placed.moveCenter(screen->availableGeometry().center());
    form.move(placed.topLeft());
}

} // namespace

TZR_WF::TZR_WF(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog) : m_cfg(cfg), m_dialog(std::move(dialog)) {}

// Both lists hold QPointers, so a form or page already freed elsewhere reads as null and deleting
// it does nothing. Docked forms are children of their pages and go with them.
TZR_WF::~TZR_WF()
{
    for (const QPointer<QWidget> &form : m_created)
        delete form.data();
    for (const QPointer<QWidget> &page : m_pages)
        delete page.data();
}

TZR_WF &TZR_WF::instance()
{
    // Created on first use and never deleted, so the destructor does not run at program exit. The
    // dialog is passed as a function, which fetches it at each message rather than here.
    static TZR_WF *const wf =
        new TZR_WF(TXZerdanPlus::instance().CFG, []() -> TZR_Dialog & { return TXZerdanPlus::instance().D(); });
    return *wf;
}

// --- registration ----------------------------------------------------------------------------

void TZR_WF::SimpleRegister(int nr, int w_id, FormFactory fc, const QString &aCaption, int d_width, int d_height)
{
    // A number outside the table is only logged, while a taken slot or a repeated id is reported
    // to the user. In all three cases the table stays unchanged.
    if (!validSlot(nr)) {
        qWarning("TZR_WF: window slot %d is outside 1..%d; not registered", nr, SlotCount);
        return;
    }
    TWindowsArrayRecord &r = L[nr];
    if (r.use) {
        m_dialog().OK_Stop(u"próba zarejestrowania okna w zajetej pozycji listy "_s);
        return;
    }
    // Compares ids in all slots without looking at their use flag, which is why UnregisterAll has
    // to zero the id as well as the flag.
    for (int i = 1; i <= SlotCount; ++i) {
        if (L[i].window_ini_id == w_id) {
            m_dialog().OK_Stop(u"próba zarejestrowania okna o istniejacym ID "_s);
            return;
        }
    }
    r.use = true;
    r.aFormClass = std::move(fc);
    r.Caption = aCaption;
    r.window_ini_id = w_id;
    r.default_height = d_height;
    r.default_width = d_width;
}

// Only frees the registrations. Forms already open stay in their slots, where WHide and WDestroy
// still reach them, but WShow refuses a slot until it is registered again.
void TZR_WF::UnregisterAll()
{
    for (int i = 1; i <= SlotCount; ++i) {
        L[i].use = false;
        L[i].window_ini_id = 0;
    }
}

// Not a silent test: a false answer has already shown the user an error message.
bool TZR_WF::registered(int nr)
{
    if (validSlot(nr) && L[nr].use)
        return true;
    m_dialog().OK_Stop(u"próba otwarcia niezarejestrowanego okna "_s);
    return false;
}

QWidget *TZR_WF::createForm(int nr)
{
    // The form is created without a parent, so the caller owns it: WShow hands it to m_created,
    // WShowModal frees it by a scope guard and DWDock puts it into a tab page.
    const FormFactory &factory = L[nr].aFormClass;
    QWidget *form = factory ? factory(nullptr) : nullptr;
    if (!form)
        return nullptr;
    form->setProperty(TagProperty, nr);
    if (auto *tagged = qobject_cast<fw::TagDialog *>(form))
        tagged->Tag = nr;
    return form;
}

// Returns 0 for a null form, one without a tag or a tag outside the table, so callers can treat 0
// as no slot. The property is read first and TagDialog's own Tag only when the property holds no
// number.
int TZR_WF::slotOf(const QWidget *form)
{
    if (!form)
        return 0;
    bool ok = false;
    int nr = form->property(TagProperty).toInt(&ok);
    if (!ok) {
        const auto *tagged = qobject_cast<const fw::TagDialog *>(form);
        if (!tagged)
            return 0;
        nr = tagged->Tag;
    }
    return validSlot(nr) ? nr : 0;
}

// --- showing ---------------------------------------------------------------------------------

void TZR_WF::WShow(int nr)
{
    if (!registered(nr))
        return;
    // The form is built only at the first call; later calls show the same instance again. After
    // WDestroy, or after the form was deleted elsewhere, the pointer is null and a new one is
    // created.
    TWindowsArrayRecord &r = L[nr];
    if (!r.aF) {
        QWidget *form = createForm(nr);
        if (!form)
            return;
        r.aF = form;
        // Drops entries of forms that have died since, so the list does not grow with each destroy
        // and show.
        m_created.erase(std::remove(m_created.begin(), m_created.end(), nullptr), m_created.end());
        m_created.emplace_back(form);
        form->setWindowTitle(r.Caption);
        buildForm(form);
    }
    // Tested again because building may have deleted the form.
    if (r.aF)
        r.aF->show();
}

void TZR_WF::WHide(int nr)
{
    if (validSlot(nr) && L[nr].aF)
        L[nr].aF->hide();
}

void TZR_WF::WDestroy(int nr)
{
    if (!validSlot(nr) || !L[nr].aF)
        return;
    // A docked form has a tab page that must go with it, so freeDocked takes over.
    if (L[nr].is_docked) {
        freeDocked(nr);
        return;
    }
    delete L[nr].aF.data();
    L[nr].aF = nullptr;
}

// Creates a new form for each call and deletes it on return, so anything the caller needs must be
// left in the slot record. True means that the form reported a result above 0 through WModalEnd;
// closing it without a report leaves 0 and gives false.
bool TZR_WF::WShowModal(int nr, int command_n1, int command_n2)
{
    if (!validSlot(nr)) {
        // Called only for its error message; the answer is known to be false.
        registered(nr);
        return false;
    }
    TWindowsArrayRecord &r = L[nr];
    // The refusal leaves the open instance's result alone.
    if (r.licznik_instancji >= 1) {
        m_dialog().OK_Note(u"Zbyt wiele kolejno otwartych okien"_s);
        return false;
    }
    // Cleared before the form exists, so a result from an earlier run cannot count for this one.
    r.MResult = 0;
    if (!registered(nr))
        return false;

    QPointer<QWidget> form = createForm(nr);
    if (!form)
        return false;
    // Frees the form on every way out, exceptions included. If the form has already deleted
    // itself, the QPointer is null and nothing happens.
    const auto freeForm = qScopeGuard([&form] { delete form.data(); });

    if (IZR_WF_Form_Interface *i = formInterface(form)) {
        i->BuildForm();
        // The opening command goes out after BuildForm, so the form's contents exist when it
        // arrives. A command_n1 of 0 means no command.
        if (command_n1 != 0 && form)
            i->CommandGetSet(command_n1, command_n2);
    }
    if (!form)
        return false;
    // Set after building, so the registered caption wins over a title the form gave itself; an
    // empty caption leaves the form's own.
    if (!r.Caption.isEmpty())
        form->setWindowTitle(r.Caption);

    ++r.licznik_instancji;
    {
        // The count drops even when the modal run throws; otherwise the slot would refuse to open
        // from then on.
        const auto lower = qScopeGuard([&r] { --r.licznik_instancji; });
        runModal(*form);
    }
    return r.MResult > 0;
}

// Dialogs have a modal loop of their own. For any other widget a local loop stands in, ended when
// the form is hidden or destroyed.
void TZR_WF::runModal(QWidget &form)
{
    if (auto *dialog = qobject_cast<QDialog *>(&form)) {
        fw::runModal(*dialog);
        return;
    }
    QPointer<QWidget> alive(&form);
    QEventLoop loop;
    HideWatcher watcher(loop);
    // Has to be set before show, since Qt does not apply a changed modality to a window already
    // visible.
    form.setWindowModality(Qt::ApplicationModal);
    form.installEventFilter(&watcher);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form.show();
    // If the form was hidden or deleted while being shown, the quit has already come and is lost
    // on a loop not yet running; entering the loop then would wait forever.
    if (alive && alive->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (alive)
        alive->removeEventFilter(&watcher);
}

int TZR_WF::WShowModalWithSelect(int nr, int find_id, const QString &questions, int command_n1, int command_n2)
{
    // A refused call must not switch the open instance out of its selection mode.
    if (!validSlot(nr) || L[nr].licznik_instancji > 0) {
        WShowModal(nr, command_n1, command_n2);
        return validSlot(nr) ? L[nr].ID_Out : 0;
    }
    TWindowsArrayRecord &r = L[nr];
    // The id to find and the selection mode are set before the form is created, so that it can
    // read them while it builds.
    r.ex_id_find = find_id;
    Mode_Select_set(nr, questions);
    {
        // Ends the selection mode even if the modal run throws. ID_Out is not touched by the
        // reset, so it can still be read below.
        const auto reset = qScopeGuard([this, nr] {
            Mode_Select_res(nr);
            L[nr].ex_id_find = 0;
        });
        WShowModal(nr, command_n1, command_n2);
    }
    return r.ID_Out;
}

void TZR_WF::WModalEnd(QWidget *aF, int mr)
{
    // Only records the result for WShowModal to read; closing the form is left to the caller. A
    // widget without a slot is ignored.
    if (const int nr = slotOf(aF))
        L[nr].MResult = mr;
}

void TZR_WF::Mode_Select_set(int nr, const QString &aCaption)
{
    if (!validSlot(nr))
        return;
    L[nr].Mode_Select = true;
    L[nr].Mode_Select_caption = aCaption;
}

void TZR_WF::Mode_Select_res(int nr)
{
    if (!validSlot(nr))
        return;
    L[nr].Mode_Select = false;
    L[nr].Mode_Select_caption.clear();
}

// --- docking ---------------------------------------------------------------------------------

void TZR_WF::DWDock(int nr, int ico, QTabWidget *pc, const QString &TabCaption)
{
    if (!validSlot(nr) || !pc)
        return;
    TWindowsArrayRecord &r = L[nr];
    // A docked form freed with its page control leaves the flag behind; the slot is free again.
    if (r.is_docked && r.aF)
        return;
    r.is_docked = false;

    QPointer<QWidget> form;
    QPointer<QWidget> page;
    // BuildForm may throw, and a failed creation throws on purpose, so that every failure reaches
    // the one cleanup below.
    try {
        form = createForm(nr);
        if (!form)
            throw std::runtime_error("no form");
        // Stored before building, so messages sent by slot number already reach the form while it
        // builds.
        r.aF = form;
        buildForm(form);
        if (!form)
            throw std::runtime_error("form freed while built");
        const QString caption = TabCaption.isEmpty() ? r.Caption : TabCaption;
        form->setWindowTitle(caption);

        page = new QWidget;
        page->setProperty(ImageIndexProperty, ico);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Turns the form from a top-level window into a plain child of the page; from here on
        // deleting the page deletes the form too.
        form->setParent(page, Qt::Widget);
        layout->addWidget(form);
        const QList<QIcon> images = pc->property(PageImagesProperty).value<QList<QIcon>>();
        // An icon number outside the list gives a tab without an icon.
        const QIcon icon = ico >= 0 && ico < images.size() ? images.at(ico) : QIcon();
        pc->addTab(page, icon, caption);
        form->show();

        // Set only once everything has succeeded, so a slot marked as docked has had both form and
        // page.
        r.is_docked = true;
        r.TabIndex = pc->indexOf(page);
        m_pages[nr] = page;
    } catch (...) {
        r.is_docked = false;
        // The page goes first and takes the form along if it was already inside. The form's
        // QPointer is then null, so the second delete matters only when the failure came earlier.
        delete page.data();
        delete form.data();
        r.aF = nullptr;
    }
}

void TZR_WF::DWUnDock(int nr)
{
    if (validSlot(nr) && L[nr].is_docked)
        freeDocked(nr);
}

// Closes the form first so that its close handling runs while the form and page still exist. The
// deletion follows even if the form refuses to close. Pointers already null are harmless, so this
// also clears a slot whose page was freed with its tab widget.
void TZR_WF::freeDocked(int nr)
{
    TWindowsArrayRecord &r = L[nr];
    if (r.aF)
        r.aF->close();
    delete r.aF.data();
    delete m_pages[nr].data();
    m_pages[nr] = nullptr;
    r.aF = nullptr;
    r.is_docked = false;
}

// Returns the registered id of the window docked at tab actID, or 0 when there is none. With pages
// at 0, 1 and 2, undocking the first moves the others to 0 and 1 while their stored TabIndex stays
// 1 and 2, so the index is asked from the tab widget.
int TZR_WF::FindDockIniID(int actID) const
{
    // Only docked slots whose page still exists (every slot starts with TabIndex 0, docked or
    // not), by the page's current place: undocking another slot moves the tabs after it.
    for (int i = 0; i <= SlotCount; ++i) {
        const TWindowsArrayRecord &r = L[size_t(i)];
        if (!r.use || !r.is_docked || !r.aF || !m_pages[size_t(i)])
            continue;
        QWidget *page = m_pages[size_t(i)];
        int index = -1;
        // QTabWidget keeps its pages inside an inner stacked widget, so the page's direct parent
        // is not the tab widget and the search has to climb.
        for (QWidget *w = page->parentWidget(); w; w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
                index = tabs->indexOf(page);
                break;
            }
        if (index == actID)
            return r.window_ini_id;
    }
    return 0;
}

// Must be called before DWDock, which reads the icons only while adding a tab; tabs already there
// keep theirs.
void TZR_WF::SetPageImages(QTabWidget *pc, const QList<QIcon> &images)
{
    if (pc)
        pc->setProperty(PageImagesProperty, QVariant::fromValue(images));
}

// --- messages --------------------------------------------------------------------------------

int TZR_WF::FMES_Send_Get(QWidget *aForm, int aV1, int aV2)
{
    IZR_WF_Form_Interface *i = formInterface(aForm);
    // -1 stands for no form or a form without the interface, so a form that answers -1 itself
    // cannot be told apart from that.
    return i ? i->CommandGetSet(aV1, aV2) : -1;
}

int TZR_WF::FMES_Send_Get_nr(int nr, int aV1, int aV2)
{
    if (!validSlot(nr) || !L[nr].aF)
        return -1;
    return FMES_Send_Get(L[nr].aF, aV1, aV2);
}

int TZR_WF::FMES_Send_Get_PControl(QTabWidget *aPC, int aV1, int aV2)
{
    // lock_message silences only this route through the current tab; sending by form or by slot
    // still works.
    if (lock_message || !aPC)
        return -1;
    QWidget *page = aPC->currentWidget();
    if (!page)
        return -1;
    // DWDock puts the form directly on the page as its only child widget, so the first direct
    // child is the form.
    return FMES_Send_Get(page->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly), aV1, aV2);
}

// --- positions -------------------------------------------------------------------------------

QString TZR_WF::positionSection(const QWidget *form, const QString &ex_inikey) const
{
    // A key given by the caller wins over everything, including the switches that disable saved
    // positions. Otherwise the section is the window's registered id, and an empty answer means
    // that nothing is to be saved or loaded.
    if (!ex_inikey.isEmpty())
        return ex_inikey;
    const int nr = slotOf(form);
    if (nr == 0 || L[nr].window_position_disable || global_window_position_disable)
        return {};
    return QString::number(L[nr].window_ini_id);
}

void TZR_WF::WindowPositionSave(QWidget *aF, const QString &ex_inikey)
{
    TIniFile *ini = m_cfg.A.AppLIniFile.get();
    if (!aF || !ini)
        return;
    const QString section = positionSection(aF, ex_inikey);
    if (section.isEmpty())
        return;
    // A child window (a docked form) has no normal geometry of its own.
    QRect normal = aF->normalGeometry();
    if (!normal.isValid())
        normal = aF->geometry();
    const Qt::WindowStates states = aF->windowState();
    // Stored as 1 for minimised, 2 for maximised and 0 otherwise. Loading acts only on 2, so a
    // window saved minimised comes back at its normal size.
    const int state = states.testFlag(Qt::WindowMinimized) ? 1 : states.testFlag(Qt::WindowMaximized) ? 2 : 0;
    ini->WriteString(section, FormSizeKey, rectText(normal.left(), normal.top(), normal.width(), normal.height()));
    ini->WriteInteger(section, FormStateKey, state);
}

// Without a saved size the current rectangle serves as the default and the window keeps its place.
// Text that is not four integers throws EConvertError before the window is touched, so callers
// must be ready for it.
void TZR_WF::WindowPositionLoad(QWidget *aF, const QString &ex_inikey)
{
    TIniFile *ini = m_cfg.A.AppLIniFile.get();
    if (!aF || !ini)
        return;
    const QString section = positionSection(aF, ex_inikey);
    if (section.isEmpty())
        return;
    const QRect now = aF->geometry();
    const QString text =
        ini->ReadString(section, FormSizeKey, rectText(now.left(), now.top(), now.width(), now.height()));
    const QStringList items = text.split(u',');
    int v[4] = {};
    bool ok = items.size() == 4;
    for (int k = 0; ok && k < 4; ++k)
        v[k] = items.at(k).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"window position [%1] FormSize=\"%2\" is not four integers"_s.arg(section, text)
                                .toStdString());
    const bool maximised = ini->ReadInteger(section, FormStateKey, 0) == 2;

    // The order matters: the sized states are dropped so that the rectangle becomes the normal
    // geometry, and maximising comes last, so the user can return to that rectangle.
    aF->setWindowState(aF->windowState() & ~SizedStates);
    aF->setGeometry(QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1])));
    if (maximised)
        aF->setWindowState(aF->windowState() | Qt::WindowMaximized);
}

void TZR_WF::WindowPositionRestore(QWidget *aF)
{
    if (!aF)
        return;
    QSize size = aF->size();
    // A registered width or height of 0 means no default; that dimension keeps its current value.
    if (const int nr = slotOf(aF)) {
        if (L[nr].default_width != 0)
            size.setWidth(L[nr].default_width);
        if (L[nr].default_height != 0)
            size.setHeight(L[nr].default_height);
    }
    centreOnScreen(*aF, size);
}

void TZR_WF::WindowPositionRestoreHD(QWidget *aF)
{
    if (aF)
        centreOnScreen(*aF, QSize(1280, 720));
}

// --- window chrome ---------------------------------------------------------------------------

void TZR_WF::WC_SetCaptions(QWidget *f, QLabel *p)
{
    const int nr = slotOf(f);
    if (nr == 0)
        return;
    const TWindowsArrayRecord &r = L[nr];
    // The label prefers the longer-lived override CaptionEX when it is set, while the window title
    // below uses the registered caption in either case.
    if (p)
        p->setText(r.CaptionEX.isEmpty() ? r.Caption : r.CaptionEX);
    f->setWindowTitle(r.Caption + u"      "_s + m_cfg.S.AppName + caption_company_text
                      + QString::number(Tmytime::Rok(TDateTime::now())));
}

void TZR_WF::WC_SetSelectPanel(int nr, QWidget *aPanel, QLabel *aLabel)
{
    // Shows the state set by Mode_Select_set. A form opened by WShowModalWithSelect has to call
    // this while it is open, as the mode is reset on return.
    if (!validSlot(nr))
        return;
    if (aPanel)
        aPanel->setVisible(L[nr].Mode_Select);
    if (aLabel)
        aLabel->setText(L[nr].Mode_Select_caption);
}

void TZR_WF::WC_MenuButton(fw::TXiButton *b, QWidget *pc, int idx_v, int idx_nv)
{
    if (!pc)
        return;
    // isHidden tells whether the widget itself was hidden, not whether it can be seen, so the
    // switch works even while a parent is out of sight. The button's image is then chosen from the
    // new state.
    pc->setVisible(pc->isHidden());
    if (b)
        b->setImageIndex(pc->isHidden() ? idx_nv : idx_v);
}

void TZR_WF::WC_VGrid(QTableWidget *sg, const QString &aTitle)
{
    if (!sg)
        return;
    sg->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    sg->verticalScrollBar()->setSingleStep(1);
    // Lowers the header's minimum to 18 if it is larger, so that it does not stand above the row
    // height set next.
    sg->verticalHeader()->setMinimumSectionSize(std::min(sg->verticalHeader()->minimumSectionSize(), GridRowHeight));
    sg->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();

    QPalette palette = sg->palette();
    // The current cell is kept, only not painted.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    palette.setColor(QPalette::AlternateBase, StoredColor::toQColor(GridBandColour));
    sg->setPalette(palette);
    sg->setAlternatingRowColors(true);

    // The action is looked up by name so that a second call on the same grid adds no other one;
    // two actions with the same shortcut would be ambiguous and Qt would trigger neither.
    if (!sg->findChild<QAction *>(QLatin1String(CopyActionName), Qt::FindDirectChildrenOnly)) {
        auto *copy = new QAction(sg);
        copy->setObjectName(QLatin1String(CopyActionName));
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(copy, &QAction::triggered, sg, [sg] { copySelection(*sg); });
        sg->addAction(copy);
    }
    sg->setProperty(PrintTitleProperty, aTitle);
    // Sets the count to exactly 100: rows beyond that are removed with their contents, so prepare
    // the grid before filling it.
    sg->setRowCount(GridRows);
}

void TZR_WF::WC_VGridMenu(QTableWidget *sg, int command)
{
    if (!sg)
        return;
    switch (command) {
    case 1: {
        QPrintPreviewDialog dialog(sg->window());
        dialog.setWindowTitle(u"Podgląd"_s);
        // Has to run before the renaming below, because it finds the print action by the text Qt
        // gave it.
        printThroughPrintDialog(dialog);
        renameAction(dialog, u"Previous page"_s, u"Previous"_s);
        renameAction(dialog, u"Next page"_s, u"Next"_s);
        renameAction(dialog, u"Print"_s, u"Drukuj"_s);
        if (auto *bar = dialog.findChild<QToolBar *>())
            bar->addAction(u"Zamknij"_s, &dialog, &QDialog::reject);
        dialog.resize(600, 600);
        // A fallback place, kept only when there is no primary screen to centre on.
        dialog.move(660, 300);
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect placed(QPoint(), dialog.size());
            placed.moveCenter(screen->availableGeometry().center());
            dialog.move(placed.topLeft());
        }
        // The preview asks for its pages through this signal, again whenever it has to lay them
        // out anew, so it must be connected before the dialog runs.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, sg,
                         [sg](QPrinter *printer) { printGrid(*sg, printer); });
        if (m_printPreview)
            m_printPreview(dialog);
        else
            dialog.exec();
        break;
    }
    case 2:
        if (sg->rowCount() > 0 && sg->columnCount() > 0)
            QGuiApplication::clipboard()->setText(
                gridText(*sg, 0, sg->rowCount() - 1, 0, sg->columnCount() - 1));
        break;
    case 3:
        // Copies column 1, the second one, of the current row; with no current row or a single
        // column the clipboard is left alone.
        if (sg->currentRow() >= 0 && sg->columnCount() > 1)
            QGuiApplication::clipboard()->setText(plainCell(*sg, sg->currentRow(), 1));
        break;
    default:
        break;
    }
}

void TZR_WF::WC_StatusBarCreate(QStatusBar *sb)
{
    if (!sb)
        return;
    // Makes repeated calls safe to the layout by clearing the old panels, including those from
    // WC_StatusBarAdd, so this has to run before panels are added. removeWidget only hides a
    // panel, hence the delete. The size grip belongs to the status bar and is kept.
    for (QWidget *panel : sb->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QSizeGrip *>(panel))
            continue;
        sb->removeWidget(panel);
        delete panel;
    }
    const QString user = m_userName ? m_userName() : QString();
    // The labels show rich text, so the user and profile names are escaped before being put
    // between the tags.
    const QString texts[2] = {
        u"&nbsp;&nbsp;&nbsp;&nbsp; Zalogowany <b> "_s + HouseMarkup::escapeOperatorText(user)
            + u"</b>&nbsp;&nbsp;&nbsp;&nbsp;"_s,
        u"&nbsp;&nbsp;&nbsp;&nbsp; Profil <b> "_s + HouseMarkup::escapeOperatorText(m_cfg.CS.profil_c_name)
            + u"</b>&nbsp;&nbsp;&nbsp;&nbsp;"_s,
    };
    for (int k = 0; k < 2; ++k) {
        auto *panel = new QLabel(sb);
        panel->setObjectName(u"StatusPanel%1"_s.arg(k));
        panel->setTextFormat(Qt::RichText);
        panel->setText(texts[k]);
        sb->addWidget(panel);
    }
}

QLabel *TZR_WF::WC_StatusBarAdd(QStatusBar *sb, int styl, bool dark, int pwidth)
{
    if (!sb)
        return nullptr;
    // The status bar owns the label. The returned pointer serves to set its text and is dead after
    // the next WC_StatusBarCreate on the same bar.
    auto *panel = new QLabel(sb);
    panel->setTextFormat(Qt::RichText);
    panel->setProperty("PanelStyle", styl);
    panel->setProperty("AppearanceStyle", dark ? 1 : 0);
    if (pwidth > 0)
        panel->setFixedWidth(pwidth);
    sb->addWidget(panel);
    return panel;
}

// --- export request --------------------------------------------------------------------------

void TZR_WF::setDSE(int &idx, const QString &aField, const QString &aLabel, quint8 mode)
{
    // idx moves on only when a field was stored, so a caller can pass the same variable through a
    // row of calls. Past MaxField, further fields are dropped and idx stays put.
    if (idx < 0 || idx > TDS_Export_set::MaxField)
        return;
    TDS_Export_set_field &f = DSE.f[idx];
    f.field = aField;
    f.flabel = aLabel;
    f.mode = mode;
    ++idx;
}

void TZR_WF::DSE_SetString(int &idx, const QString &aField, const QString &aLabel)
{
    setDSE(idx, aField, aLabel, 0);
}

void TZR_WF::DSE_SetInteger(int &idx, const QString &aField, const QString &aLabel)
{
    setDSE(idx, aField, aLabel, 1);
}

void TZR_WF::DSE_SetFloat(int &idx, const QString &aField, const QString &aLabel)
{
    setDSE(idx, aField, aLabel, 2);
}

void TZR_WF::DS_Exporter()
{
    // Hands over DSE as filled so far; without an export form set, the call does nothing.
    if (m_exportForm)
        m_exportForm(DSE);
}

// --- record editor request -------------------------------------------------------------------

void TZR_WF::SSQLEdit_reset()
{
    // Call this before filling a new request: SSQLEdit does not clear the fields after use, so
    // entries left over from the last request would be sent again.
    SSQLE.table.clear();
    SSQLE.MemoName.clear();
    SSQLE.MemoField.clear();
    SSQLE.aCaption.clear();
    SSQLE.Master_id = 0;
    SSQLE.Mode = 0;
    for (int k = 1; k <= 4; ++k)
        SSQLE.ME[k] = TSimpleSQLEdit_r{QString(), QString(), 0, u"Tak"_s, u"Nie"_s, 0, false};
}

TSimpleSQLEdit_r *TZR_WF::editorField(int nr)
{
    // Null for a number outside the array, which makes the add methods below ignore such a field.
    return nr >= 0 && nr < int(SSQLE.ME.size()) ? &SSQLE.ME[nr] : nullptr;
}

void TZR_WF::SSQLEdit_Add_Str(int nr, const QString &aField, const QString &aName, int fLenght)
{
    if (TSimpleSQLEdit_r *f = editorField(nr)) {
        f->aName = aName;
        f->aField = aField;
        f->Mode = 0;
        f->fLength = fLenght;
    }
}

void TZR_WF::SSQLEdit_Add_DT(int nr, bool useTime, const QString &aField, const QString &aName, bool /*not_null*/,
                             bool dt_mode)
{
    if (TSimpleSQLEdit_r *f = editorField(nr)) {
        f->aName = aName;
        f->aField = aField;
        // The field kinds are 0 for text, 1 for yes or no, 2 for date with time and 3 for date
        // alone.
        f->Mode = useTime ? 2 : 3;
        f->dt_d = dt_mode;
    }
}

void TZR_WF::SSQLEdit_Add_Bool(int nr, const QString &aField, const QString &aName, const QString &t_yes,
                               const QString &t_no)
{
    if (TSimpleSQLEdit_r *f = editorField(nr)) {
        f->aName = aName;
        f->aField = aField;
        f->Mode = 1;
        f->B_Yes = t_yes;
        f->b_No = t_no;
    }
}

void TZR_WF::SSQLEdit_Add_Memo(const QString &aField, const QString &aName)
{
    SSQLE.MemoName = aName;
    SSQLE.MemoField = aField;
}

int TZR_WF::SSQLEdit(int mode, int idd, int master_id, const QString &aTable, const QString &aCaption,
                     const QString &MasterIdField)
{
    TDLL_CallTexts texts;
    TDLL_ParamsEx p;
    TDLL_ParamsEx_Init(p);
    p.i[0] = idd;
    p.i[1] = mode;
    p.i[2] = master_id;
    p.s[1] = texts(aTable);
    // Editing keeps the record's own master id.
    p.s[2] = texts(mode == 1 ? QString() : MasterIdField);
    p.s[3] = texts(SSQLE.MemoName);
    p.s[4] = texts(SSQLE.MemoField);
    p.s[5] = texts(aCaption);
    // Each field has its own block of ten slots: field 1 starts at 10, field 2 at 20. For field 2
    // the kind goes to i[20], the length to i[21] and the four texts to s[20] to s[23]. Slots
    // below 10 carry the record's own data.
    for (int k = 1; k <= 4; ++k) {
        const TSimpleSQLEdit_r &f = SSQLE.ME[k];
        p.i[10 * k] = static_cast<std::int32_t>(f.Mode);
        p.i[10 * k + 1] = f.fLength;
        // b[10k] is the editor's not-null wish, which no caller here asks for; the empty start of a
        // new row's date goes one slot on.
        p.b[10 * k + 1] = f.dt_d;
        p.s[10 * k] = texts(f.aName);
        p.s[10 * k + 1] = texts(f.aField);
        p.s[10 * k + 2] = texts(f.B_Yes);
        p.s[10 * k + 3] = texts(f.b_No);
    }
    const TDLL_DBHandle db = texts.database(m_cfg.DB.BaseDataBase);
    // An editor set on this object replaces the standard one and gets the same handle and
    // parameters.
    if (m_sqlEditor)
        return m_sqlEditor(db, p);
    return SimpleSQLEditor(db, p);
}

// --- id list ---------------------------------------------------------------------------------

void TZR_WF::GetIdToIDList(const DataSet &DS, const QString &L_field, bool no_test)
{
    // Starts from an empty list, so a data set without an ID column leaves no ids from an earlier
    // call behind.
    ID_LIST = TIDList{};
    const int testColumn = DS.fieldIndex(L_field);
    const int idColumn = DS.fieldIndex(u"ID"_s);
    if (idColumn >= 0) {
        for (int row = 0; row < DS.recordCount(); ++row)
            if (no_test || DS.value(row, testColumn).toInt() != 0)
                ID_LIST.t_id.append(DS.value(row, idColumn).toInt());
    }
    ID_LIST.count = static_cast<qint32>(ID_LIST.t_id.size());
    // False for an empty list, so use alone tells whether there are ids to work with.
    ID_LIST.use = ID_LIST.count > 0;
}
