/*
 * Shows laid-out report pages in a scrolling dialog and sends the same pages to the printer and
 * the PDF and PNG exports; the other exports are written from the table. The window owns the
 * document, PagesView paints it by reference, and m_control holds the zoom mode, the button set
 * and the position. The scroll bars are the source of that position: syncControl copies them into
 * m_control before keys, paging or searching use it, and goToPage moves the bars. New paper
 * replaces the document, so setPageLayout must drop the search hits and rescale the view.
 */
#include "framework/views/preview/reportpreviewwindow.h"

#include "framework/helpers/outputfilecheck.h"
#include "framework/report/reportpainter.h"
#include "framework/report/tfr_tool.h"
#include "framework/widgets/elidedlabel.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TARVO_PREVIEW_BEGIN

namespace {

// In view pixels, not scaled with the zoom. It lies around and between the pages, so setScale,
// pageStep, toView, paintEvent and applyZoom must all reckon with the same value.
constexpr int PageGap = 12;

struct FormatEntry
{
    // Also the key under which the constructor files the menu action in m_exportActions.
    ExportFormat format;
    // Read as UTF-8 when the menu is built.
    const char *title;
};

// Every format the report tool writes, in the order the menu offers them.
constexpr FormatEntry Formats[] = {
    {ExportFormat::Pdf, "PDF"},
    {ExportFormat::Html, "HTML"},
    {ExportFormat::Xlsx, "Arkusz XLSX"},
    {ExportFormat::Xml, "Arkusz XML"},
    {ExportFormat::Rtf, "RTF"},
    {ExportFormat::Png, "Obrazy PNG"},
    {ExportFormat::Text, "Tekst"},
    {ExportFormat::Csv, "CSV"},
    {ExportFormat::Odf, "Dokument ODF"},
};

// Hands the same action back, so that it can be created, named and stored in one expression.
QAction *namedAction(QAction *action, const char *name)
{
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// Paints the pages one under another at the window's scale; only the pages in view are painted.
class ReportPreviewWindow::PagesView : public QWidget
{
public:
    PagesView(const ReportDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc) { setScale(1.0); }

    void setScale(qreal scale)
    {
        // Set before the size is worked out, because pageStep reads it. With pages 1000 units high
        // at scale 0.5 the step is 500 + 12 = 512, and three pages make the widget 3 * 512 + 12 =
        // 1548 high: a gap above each page and one below the last.
        m_scale = scale;
        const int n = int(m_doc.pages.size());
        setFixedSize(int(std::ceil(m_doc.pageSize.width() * scale)) + 2 * PageGap, n * pageStep() + PageGap);
        update();
    }
    // The distance from the top of one page to the top of the next. It is rounded up to whole
    // pixels so that painting, marking and scrolling reach the same page position by integer
    // steps.
    int pageStep() const { return int(std::ceil(m_doc.pageSize.height() * m_scale)) + PageGap; }
    qreal scale() const { return m_scale; }

    // A paper rectangle of page `page` (from 0) in this widget's coordinates.
    QRect toView(qsizetype page, const QRectF &rect) const
    {
        // With a step of 512, page index 1 starts at 12 + 512 = 524; at scale 0.5 a rectangle 100
        // units down that page then begins at 574. The result is widened to whole pixels, so it
        // still covers the whole of the scaled rectangle.
        const QPointF origin(PageGap, PageGap + page * pageStep());
        return QRectF(origin + rect.topLeft() * m_scale, rect.size() * m_scale).toAlignedRect();
    }

    // An empty hit takes the mark away. The hit's page counts from 0 and its rectangle is in paper
    // units, so the mark stays on its text when the scale changes.
    void setMark(std::optional<ReportSearchHit> hit)
    {
        m_mark = std::move(hit);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QSizeF size = m_doc.pageSize * m_scale;
        for (qsizetype i = 0; i < m_doc.pages.size(); ++i) {
            const QRectF target(PageGap, PageGap + i * pageStep(), size.width(), size.height());
            // Pages outside the exposed area cost only this test, which keeps scrolling through a
            // long report quick.
            if (!target.intersects(event->rect()))
                continue;
            painter.save();
            painter.fillRect(target, Qt::white);
            // The calls apply to a point in reverse order: the document's own transform takes it
            // to paper units, the scale to pixels, and the translation to this page's place in the
            // widget. Changing the order would scale the page offset too. The save and restore
            // keep one page's transform from adding to the next.
            painter.translate(target.topLeft());
            painter.scale(m_scale, m_scale);
            painter.setTransform(m_doc.transform, true);
            paintReportPage(painter, m_doc.pages.at(i));
            painter.restore();
        }
        // A mark on a page the document does not have is left unpainted.
        if (m_mark && m_mark->page < m_doc.pages.size()) {
            // Over the text, translucent, so the found text still reads.
            const QRect mark = toView(m_mark->page, m_mark->rect).adjusted(-1, -1, 1, 1);
            painter.fillRect(mark, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(mark);
        }
    }

private:
    // The window's own document, not a copy. setPageLayout assigns new pages into that same
    // object, so the reference holds, but the widget's size is right again only after setScale.
    const ReportDocument &m_doc;
    qreal m_scale = 1.0;
    std::optional<ReportSearchHit> m_mark;
};

// Lays the table out and hands the pages to the other constructor, which does the rest of the
// set-up.
ReportPreviewWindow::ReportPreviewWindow(const ReportTable &table, TFR_Tool &tool, QWidget *parent)
    : ReportPreviewWindow(layoutColumnReport(table), table, tool, parent)
{
    // The other constructor has stored these pages as given ones. Without the reset, setPageLayout
    // would scale them to new paper instead of laying the table out again.
    m_given.reset();
}

// m_given takes its copy before the pages are moved into m_doc; the members are declared in that
// order, and initialisation follows the declarations, not this list. Swapping them in the class
// would leave m_given copying from a moved-from document.
ReportPreviewWindow::ReportPreviewWindow(ReportDocument pages, const ReportTable &table, TFR_Tool &tool,
                                         QWidget *parent)
    : QDialog(parent), m_table(table), m_given(pages), m_doc(std::move(pages)),
      m_pageLayout(defaultReportPageLayout()), m_tool(tool)
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    resize(900, 700);
    // The window takes the focus while the bars, their menu buttons and the scroll area refuse it,
    // so that keys reach keyPressEvent rather than a button or the scroll area.
    setFocusPolicy(Qt::StrongFocus);

    auto *toolbar = new QToolBar(this);
    toolbar->setFocusPolicy(Qt::NoFocus);
    m_printAction = namedAction(toolbar->addAction(QStringLiteral("Drukuj"), this, &ReportPreviewWindow::print),
                                "PrintButton");

    auto *menu = new QMenu(this);
    for (const FormatEntry &f : Formats) {
        const ExportFormat format = f.format;
        QAction *action = menu->addAction(QString::fromUtf8(f.title), this, [this, format] { exportAs(format); });
        m_exportActions.insert(format, action);
    }
    m_exportButton = new QToolButton(toolbar);
    m_exportButton->setText(QStringLiteral("Eksport"));
    m_exportButton->setMenu(menu);
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportButton->setFocusPolicy(Qt::NoFocus);
    m_exportButton->setObjectName(QStringLiteral("ExportButton"));
    // The action that stands for the button in the toolbar is kept, since a widget in a toolbar is
    // shown and hidden through its action. The same holds for the find box, the page number and
    // the tools button.
    m_exportButtonAction = toolbar->addWidget(m_exportButton);
    m_quickExportAction = namedAction(
        toolbar->addAction(QStringLiteral("Szybki eksport PDF"), this, [this] { quickExport(); }), "QuickExportButton");

    m_zoomAction = namedAction(toolbar->addAction(QStringLiteral("Szerokość strony")), "ZoomButton");
    m_zoomAction->setCheckable(true);
    connect(m_zoomAction, &QAction::toggled, this, &ReportPreviewWindow::Zoom);

    // Finding and paging on a row of their own, so neither row runs out of room.
    auto *pagesBar = new QToolBar(this);
    pagesBar->setFocusPolicy(Qt::NoFocus);
    m_findEdit = new QLineEdit(pagesBar);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Szukany tekst"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreviewWindow::findNext);
    m_findActions = {
        pagesBar->addWidget(m_findEdit),
        namedAction(pagesBar->addAction(QStringLiteral("Znajdź"), this, &ReportPreviewWindow::findNext), "FindButton"),
        namedAction(pagesBar->addAction(QStringLiteral("Wstecz"), this, &ReportPreviewWindow::findPrevious),
                    "FindPreviousButton"),
    };

    m_pageSetupAction = namedAction(
        toolbar->addAction(QStringLiteral("Ustawienia strony"), this, &ReportPreviewWindow::pageSetup),
        "PageSetupButton");

    auto *tools = new QMenu(this);
    // The zoom button shows only the page-width mode; another choice unticks it quietly, since
    // its own untick means "100 %".
    const auto zoomTo = [this](auto change) {
        // The scale on screen is taken first, since zooming in or out steps from what the user
        // sees, which may be a fitted scale and not 100 %.
        const qreal shown = shownScale();
        {
            const QSignalBlocker block(m_zoomAction);
            m_zoomAction->setChecked(false);
        }
        change(shown);
        applyZoom();
    };
    namedAction(tools->addAction(QStringLiteral("Cała strona"), this,
                                 [this, zoomTo] { zoomTo([this](qreal) { m_control.zoomWholePage(); }); }),
                "WholePageAction");
    namedAction(tools->addAction(QStringLiteral("Szerokość strony"), this, [this] { Zoom(true); }), "PageWidthAction");
    namedAction(tools->addAction(QStringLiteral("100%"), this, [this] { Zoom(false); }), "ActualSizeAction");
    namedAction(tools->addAction(QStringLiteral("Powiększ"), this,
                                 [this, zoomTo] { zoomTo([this](qreal shown) { m_control.zoomIn(shown); }); }),
                "ZoomInAction");
    namedAction(tools->addAction(QStringLiteral("Pomniejsz"), this,
                                 [this, zoomTo] { zoomTo([this](qreal shown) { m_control.zoomOut(shown); }); }),
                "ZoomOutAction");
    auto *toolsButton = new QToolButton(toolbar);
    toolsButton->setObjectName(QStringLiteral("ToolsButton"));
    toolsButton->setText(QStringLiteral("Narzędzia"));
    toolsButton->setMenu(tools);
    toolsButton->setPopupMode(QToolButton::InstantPopup);
    toolsButton->setFocusPolicy(Qt::NoFocus);
    m_toolsButtonAction = toolbar->addWidget(toolsButton);

    pagesBar->addSeparator();
    m_pageNumber = new QSpinBox(pagesBar);
    m_pageNumber->setObjectName(QStringLiteral("PageNumber"));
    m_pageTotal = new QLabel(pagesBar);
    m_pageTotal->setObjectName(QStringLiteral("PageTotal"));
    // Typing a page number moves the view; showPageNumber blocks this signal when it writes the
    // number back, so the two do not call each other.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    m_navigatorActions = {
        namedAction(pagesBar->addAction(QStringLiteral("Pierwsza"), this, [this] { goToPage(1); }), "FirstPageButton"),
        namedAction(pagesBar->addAction(QStringLiteral("Poprzednia"), this, [this] { goToPage(currentPage() - 1); }),
                    "PriorPageButton"),
        pagesBar->addWidget(m_pageNumber),
        pagesBar->addWidget(m_pageTotal),
        namedAction(pagesBar->addAction(QStringLiteral("Następna"), this, [this] { goToPage(currentPage() + 1); }),
                    "NextPageButton"),
        namedAction(pagesBar->addAction(QStringLiteral("Ostatnia"), this, [this] { goToPage(int(pageCount())); }),
                    "LastPageButton"),
    };

    // A long path or a long searched text is cut, not given room the window's edges need.
    m_status = new ElidedLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_status->setContentsMargins(6, 2, 6, 2);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->hide();

    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pages = new PagesView(m_doc, m_scroll);
    m_scroll->setWidget(m_pages);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(pagesBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    // Keeps the page number in step when the user scrolls. While goToPage moves the bar this must
    // not run, or the page worked out from the bar's position would replace the page chosen.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_movingToPage)
            return;
        syncControl();
        showPageNumber();
    });
    showPageNumber();
    updateButtons();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::run()
{
    return runModal(*this);
}

void ReportPreviewWindow::Sets(quint8 styl)
{
    m_control.Sets(styl);
    updateButtons();
}

void ReportPreviewWindow::Zoom(bool stat)
{
    m_control.Zoom(stat);
    // Ticking the action emits toggled, which calls Zoom again with the same value; that inner
    // call finds the action already in step and goes no further than applyZoom.
    if (m_zoomAction->isChecked() != stat)
        m_zoomAction->setChecked(stat);
    applyZoom();
}

QString ReportPreviewWindow::extension(ExportFormat format)
{
    return exportExtension(format);
}

QString ReportPreviewWindow::lastExportFolder()
{
    return FileDialog::lastFolder();
}

void ReportPreviewWindow::setLastExportFolder(const QString &folder)
{
    FileDialog::setLastFolder(folder);
}

// Runs in a fixed order: propose a name, ask for the path, check the target, write. Cancelling or
// a refused target ends it before anything is written, and the export folder is remembered only
// after a successful write.
bool ReportPreviewWindow::exportAs(ExportFormat format)
{
    const QString name = proposedName(format);
    // An empty name is passed on as an empty proposal rather than as a bare dot and extension.
    const QString proposed = name.isEmpty() ? QString() : name + QLatin1Char('.') + extension(format);
    const QString path = askFileName(format, proposed);
    if (path.isEmpty() || !mayWrite(format, path))
        return false;
    QString error;
    bool ok = false;
    // The page formats reuse the pages on screen rather than laying the table out again.
    if (format == ExportFormat::Pdf)
        ok = exportPdf(m_doc, path, &error);
    else if (format == ExportFormat::Png)
        ok = exportPng(m_doc, path, &error);
    else
        ok = exportReport(format, m_table, path, &error);
    if (ok)
        setLastExportFolder(QFileInfo(path).absolutePath());
    else
        showError(error);
    return ok;
}

QString ReportPreviewWindow::quickExport()
{
    // The name the save dialog proposes for a PDF, so one click and the dialog agree.
    const QString path = TFR_Tool::freeExportPath(ExportFormat::Pdf, lastExportFolder(), proposedName(ExportFormat::Pdf));
    QString error;
    if (!exportPdf(m_doc, path, &error)) {
        showError(error);
        return {};
    }
    // Written without a dialog, so the window says where it went.
    showStatus(QStringLiteral("Zapisano: %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The paper comes from the pages on screen, not from m_pageLayout, which starts as the default
    // layout even when the caller gave pages of another size.
    printer.setPageLayout(paperLayout(m_doc));
    // The pages carry their own margins.
    printer.setFullPage(true);
    PrintDialog dialog(&printer, this);
    // The output is checked only once the dialog is accepted, because the printer or file is
    // chosen there.
    if (runModal(dialog) == QDialog::Accepted && printOutputUsable(printer, this))
        printReport(m_doc, printer);
}

void ReportPreviewWindow::pageSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens on the layout last set, and cancelling leaves the pages as they are.
    printer.setPageLayout(m_pageLayout);
    QPageSetupDialog dialog(&printer, this);
    if (runModal(dialog) == QDialog::Accepted)
        setPageLayout(printer.pageLayout());
}

void ReportPreviewWindow::setPageLayout(const QPageLayout &layout)
{
    if (!layout.isValid())
        return;
    m_pageLayout = layout;
    // Given pages are fitted from the untouched originals each time, so going from one paper to
    // another and back does not add one scaling to another.
    m_doc = m_given ? fitPages(*m_given, layout) : layoutColumnReport(m_table, layout);
    // The hits point into the old pages.
    const QString text = m_search.text();
    m_search.clear();
    m_pages->setMark(std::nullopt);
    // Needed in every zoom mode: the widget's size depends on the page size and the page count,
    // and both may have changed.
    applyZoom();
    showPageNumber();
    if (!text.isEmpty())
        showStatus(QString());
}

void ReportPreviewWindow::findNext()
{
    const QString text = m_findEdit->text();
    // The search takes a page index from 0, so with page 3 in view it starts at index 2. A text
    // that had no hits is searched for again instead of stepping through nothing.
    if (text != m_search.text() || m_search.count() == 0)
        m_search.find(m_doc, text, currentPage() - 1);
    else
        m_search.next();
    showHit();
}

void ReportPreviewWindow::findPrevious()
{
    const QString text = m_findEdit->text();
    if (text != m_search.text() || m_search.count() == 0) {
        // A new text searched backwards starts at the last hit before the page in view.
        m_search.find(m_doc, text, currentPage() - 1);
        // The search first stands at the hit found from the page in view, and one step back gives
        // the hit before it. With hits on pages 1, 4 and 6 and page 3 in view, it goes from the
        // hit on page 4 to the one on page 1.
        if (m_search.count() > 0)
            m_search.previous();
    } else {
        m_search.previous();
    }
    showHit();
}

// Brings the mark, the page, the scroll position and the status line into line with the search's
// current hit; both find methods end here.
void ReportPreviewWindow::showHit()
{
    const std::optional<ReportSearchHit> hit = m_search.current();
    m_pages->setMark(hit);
    if (m_findEdit->text().isEmpty()) {
        showStatus(QString());
        return;
    }
    if (!hit) {
        showStatus(QStringLiteral("Nie znaleziono: %1").arg(m_findEdit->text()));
        return;
    }
    // First the page is brought to the top, then the view scrolls further only if the hit is still
    // outside it.
    goToPage(int(hit->page) + 1);
    const QRect r = m_pages->toView(hit->page, hit->rect);
    // The margins are counted from the hit's centre, so half its size is added to 20 pixels of
    // air. A hit of 60 by 16 gives margins of 50 and 28.
    m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20, r.height() / 2 + 20);
    showStatus(QStringLiteral("%1 z %2").arg(m_search.currentIndex() + 1).arg(m_search.count()));
}

void ReportPreviewWindow::showStatus(const QString &text)
{
    m_status->setText(text);
    // An empty text hides the line, and the layout gives its height back to the pages.
    m_status->setVisible(!text.isEmpty());
}

void ReportPreviewWindow::showError(const QString &error)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
    runModal(box);
}

void ReportPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // The bars may have moved since m_control was last filled, so the key must act on their
    // present position and limits.
    syncControl();
    const int page = m_control.page();
    m_control.PreviewKeyHandler(event->key(), event->modifiers());
    // A key that changes the page goes through goToPage, which also renews the page number; any
    // other result is copied to the scroll bars.
    if (m_control.page() != page) {
        goToPage(m_control.page());
    } else {
        m_scroll->verticalScrollBar()->setValue(m_control.vertical());
        m_scroll->horizontalScrollBar()->setValue(m_control.horizontal());
    }
    // Not consumed: the dialog's own keys (Esc) still work.
    QDialog::keyPressEvent(event);
}

void ReportPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The other modes may depend on the room in the view, so their scale is worked out again; in
    // the default mode a new window size leaves the scale alone.
    if (m_control.zoomMode() != ReportPreviewControl::ZoomMode::Default)
        applyZoom();
}

void ReportPreviewWindow::applyZoom()
{
    // The gaps setScale adds are taken off first. A viewport 824 wide leaves 800, and a page
    // scaled to 800 makes the widget 824 wide again, which just fits without a horizontal bar.
    const QSizeF room(m_scroll->viewport()->width() - 2 * PageGap, m_scroll->viewport()->height() - 2 * PageGap);
    m_pages->setScale(m_control.scaleFor(m_doc.pageSize, room));
}

qreal ReportPreviewWindow::shownScale() const
{
    return m_pages->scale();
}

// Shows the actions whose flag is in m_control's present set; it must follow a change to that set,
// as in Sets.
void ReportPreviewWindow::updateButtons()
{
    const PreviewButtons b = m_control.buttons();
    m_printAction->setVisible(b.testFlag(PreviewButton::Print));
    m_exportButtonAction->setVisible(b.testFlag(PreviewButton::Export));
    m_zoomAction->setVisible(b.testFlag(PreviewButton::Zoom));
    m_quickExportAction->setVisible(b.testFlag(PreviewButton::QuickExport));
    m_pageSetupAction->setVisible(b.testFlag(PreviewButton::PageSetup));
    m_toolsButtonAction->setVisible(b.testFlag(PreviewButton::Tools));
    for (QAction *a : std::as_const(m_findActions))
        a->setVisible(b.testFlag(PreviewButton::Find));
    for (QAction *a : std::as_const(m_navigatorActions))
        a->setVisible(b.testFlag(PreviewButton::Navigator));
}

// Copies the bars' limits and position into m_control and works out the page in view. With a step
// of 512, positions 0 to 511 give page 1 and 512 gives page 2, except that the end of the range
// gives the last page.
void ReportPreviewWindow::syncControl()
{
    const QScrollBar *v = m_scroll->verticalScrollBar();
    const QScrollBar *h = m_scroll->horizontalScrollBar();
    m_control.setLimits(v->maximum(), h->maximum(), m_scroll->viewport()->width(), int(pageCount()));
    m_control.setPosition(v->value(), h->value());
    // With nothing to scroll the page stays the one chosen last. At the end of the range the last
    // page is in view even where its top cannot reach the top of the view.
    if (v->maximum() > 0)
        m_control.setPage(v->value() >= v->maximum() ? int(pageCount())
                                                     : v->value() / std::max(1, m_pages->pageStep()) + 1);
}

int ReportPreviewWindow::currentPage()
{
    syncControl();
    return m_control.page();
}

// Takes a page from 1. Syncing comes first, since it sets the page from the bars and would
// otherwise undo the choice.
void ReportPreviewWindow::goToPage(int page)
{
    syncControl();
    m_control.setPage(page);
    const int chosen = m_control.page();
    // The scroll area follows the bar's signal, so it is not blocked; the page chosen is kept
    // even where the bar cannot bring its top to the top of the view.
    m_movingToPage = true;
    // The bar may stop short. With three pages, a step of 512 and a view 600 high, page 3 asks for
    // 1024 but the bar ends at 1548 - 600 = 948; the page number still reads 3.
    m_scroll->verticalScrollBar()->setValue(pageTop(chosen));
    m_movingToPage = false;
    m_control.setPage(chosen);
    m_pages->update();
    // Called here because the scroll handler was held off during the move.
    showPageNumber();
}

void ReportPreviewWindow::showPageNumber()
{
    const QSignalBlocker block(m_pageNumber);
    // The range is set before the value, as a spin box cuts a value to its range. It starts at 1
    // even for a document without pages.
    m_pageNumber->setRange(1, std::max(1, int(pageCount())));
    m_pageTotal->setText(QStringLiteral(" z %1 ").arg(pageCount()));
    m_pageNumber->setValue(m_control.page());
}

int ReportPreviewWindow::pageTop(int page) const
{
    // Lands on the gap above the page: with a step of 512, page 2 gives 512 while its paper starts
    // at 524, so the gap stays visible.
    return (page - 1) * m_pages->pageStep();
}

QString ReportPreviewWindow::proposedName(ExportFormat format) const
{
    const QString name = m_tool.fileName(format);
    // The PDF name stands for whether the tool was named at all. If it has one but the name for
    // this format is empty, the empty name is returned; if both are empty, the title is used. A
    // PDF therefore does not stop here with an empty name.
    if (!name.isEmpty() || !m_tool.fileName(ExportFormat::Pdf).isEmpty())
        return name;
    // The report's window named no file at all (no station report does): the report's title and
    // the time, for every format, made on a copy so the tool's names stay as its owner left them.
    TFR_Tool made(m_tool);
    // Only the test trims the header; a title with text in it is passed on unchanged.
    const QString title = m_table.header.trimmed().isEmpty() ? QStringLiteral("raport") : m_table.header;
    return made.titleFileName(title);
}

QString ReportPreviewWindow::askFileName(ExportFormat format, const QString &proposed)
{
    const QString ext = extension(format);
    // When set, the asker replaces the dialog entirely, and its answer still goes through
    // mayWrite.
    if (m_asker)
        return m_asker(format, proposed);
    // The dialog would ask about any name that exists, a pipe's too: mayWrite asks about files.
    FileDialog dialog(this, QStringLiteral("Eksport"));
    dialog.setUpSave(proposed, QStringLiteral("%1 (*.%2)").arg(ext.toUpper(), ext), ext);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.choose();
}

bool ReportPreviewWindow::mayWrite(ExportFormat format, const QString &path)
{
    // A PNG export writes one file per page beside the name chosen.
    const QStringList files = format == ExportFormat::Png ? pngPageFiles(path, pageCount()) : QStringList{path};
    QString existing;
    // All targets are checked before the question, so a refused file ends the export even when an
    // earlier one merely exists. The first existing file is the one named: if pages 2 and 3 of a
    // PNG export exist, the question names page 2's file, and one answer covers both.
    for (const QString &file : files) {
        const OutputFileCheck target = checkOutputFile(file);
        if (target.refused()) {
            showError(target.refusal);
            return false;
        }
        if (target.exists() && existing.isEmpty())
            existing = file;
    }
    if (existing.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(), replaceFileQuestion(existing),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Enter pressed without a choice keeps the existing file; only an explicit yes lets the export
    // go on.
    box.setDefaultButton(QMessageBox::No);
    return runModal(box) == QMessageBox::Yes;
}

TARVO_PREVIEW_END
