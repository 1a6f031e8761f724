#include "framework/views/preview/reportpreviewwindow.h"

#include "framework/report/reportpainter.h"
#include "framework/report/tfr_tool.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TARVO_PREVIEW_BEGIN

namespace {

constexpr int PageGap = 12;

struct FormatEntry
{
    ExportFormat format;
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

} // namespace

// Paints the pages one under another at the window's scale; only the pages in view are painted.
class ReportPreviewWindow::PagesView : public QWidget
{
public:
    PagesView(const ReportDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc) { setScale(1.0); }

    void setScale(qreal scale)
    {
        m_scale = scale;
        const int n = int(m_doc.pages.size());
        setFixedSize(int(std::ceil(m_doc.pageSize.width() * scale)) + 2 * PageGap, n * pageStep() + PageGap);
        update();
    }
    int pageStep() const { return int(std::ceil(m_doc.pageSize.height() * m_scale)) + PageGap; }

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
            if (!target.intersects(event->rect()))
                continue;
            painter.save();
            painter.fillRect(target, Qt::white);
            painter.translate(target.topLeft());
            painter.scale(m_scale, m_scale);
            paintReportPage(painter, m_doc.pages.at(i));
            painter.restore();
        }
    }

private:
    const ReportDocument &m_doc;
    qreal m_scale = 1.0;
};

ReportPreviewWindow::ReportPreviewWindow(const ReportTable &table, TFR_Tool &tool, QWidget *parent)
    : ReportPreviewWindow(layoutColumnReport(table), table, tool, parent)
{
}

ReportPreviewWindow::ReportPreviewWindow(ReportDocument pages, const ReportTable &table, TFR_Tool &tool,
                                         QWidget *parent)
    : QDialog(parent), m_table(table), m_doc(std::move(pages)), m_tool(tool)
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    resize(900, 700);
    setFocusPolicy(Qt::StrongFocus);

    auto *toolbar = new QToolBar(this);
    toolbar->setFocusPolicy(Qt::NoFocus);
    m_printAction = toolbar->addAction(QStringLiteral("Drukuj"), this, &ReportPreviewWindow::print);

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
    m_exportButtonAction = toolbar->addWidget(m_exportButton);

    m_zoomAction = toolbar->addAction(QStringLiteral("Szerokość strony"));
    m_zoomAction->setCheckable(true);
    connect(m_zoomAction, &QAction::toggled, this, &ReportPreviewWindow::Zoom);

    m_navigatorActions = {
        toolbar->addAction(QStringLiteral("Pierwsza"), this, [this] { goToPage(1); }),
        toolbar->addAction(QStringLiteral("Poprzednia"), this, [this] { syncControl(); goToPage(m_control.page() - 1); }),
        toolbar->addAction(QStringLiteral("Następna"), this, [this] { syncControl(); goToPage(m_control.page() + 1); }),
        toolbar->addAction(QStringLiteral("Ostatnia"), this, [this] { goToPage(int(pageCount())); }),
    };

    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pages = new PagesView(m_doc, m_scroll);
    m_scroll->setWidget(m_pages);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);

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
    if (m_zoomAction->isChecked() != stat)
        m_zoomAction->setChecked(stat);
    applyZoom();
}

QString ReportPreviewWindow::extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Xml: return QStringLiteral("xml");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Png: return QStringLiteral("png");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Odf: return QStringLiteral("odt");
    }
    return {};
}

bool ReportPreviewWindow::exportAs(ExportFormat format)
{
    const QString name = m_tool.fileName(format);
    const QString proposed = name.isEmpty() ? QString() : name + QLatin1Char('.') + extension(format);
    const QString path = askFileName(format, proposed);
    if (path.isEmpty())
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
    if (!ok) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
        runModal(box);
    }
    return ok;
}

void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The pages carry their own margins.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (runModal(dialog) == QDialog::Accepted)
        printReport(m_doc, printer);
}

void ReportPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    syncControl();
    const int page = m_control.page();
    m_control.PreviewKeyHandler(event->key(), event->modifiers());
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
    if (m_control.zoomMode() == ReportPreviewControl::ZoomMode::PageWidth)
        applyZoom();
}

void ReportPreviewWindow::applyZoom()
{
    qreal scale = m_control.zoom();
    if (m_control.zoomMode() == ReportPreviewControl::ZoomMode::PageWidth) {
        const qreal available = m_scroll->viewport()->width() - 2 * PageGap;
        scale = std::max<qreal>(0.1, available / m_doc.pageSize.width());
    }
    m_pages->setScale(scale);
}

void ReportPreviewWindow::updateButtons()
{
    const PreviewButtons b = m_control.buttons();
    m_printAction->setVisible(b.testFlag(PreviewButton::Print));
    m_exportButtonAction->setVisible(b.testFlag(PreviewButton::Export));
    m_zoomAction->setVisible(b.testFlag(PreviewButton::Zoom));
    for (QAction *a : std::as_const(m_navigatorActions))
        a->setVisible(b.testFlag(PreviewButton::Navigator));
}

void ReportPreviewWindow::syncControl()
{
    const QScrollBar *v = m_scroll->verticalScrollBar();
    const QScrollBar *h = m_scroll->horizontalScrollBar();
    m_control.setLimits(v->maximum(), h->maximum(), m_scroll->viewport()->width(), int(pageCount()));
    m_control.setPosition(v->value(), h->value());
    m_control.setPage(v->value() / std::max(1, m_pages->pageStep()) + 1);
}

void ReportPreviewWindow::goToPage(int page)
{
    m_control.setPage(page);
    m_scroll->verticalScrollBar()->setValue(pageTop(m_control.page()));
}

int ReportPreviewWindow::pageTop(int page) const
{
    return (page - 1) * m_pages->pageStep();
}

QString ReportPreviewWindow::askFileName(ExportFormat format, const QString &proposed)
{
    const QString ext = extension(format);
    QString name = proposed;
    if (name.isEmpty() && m_tool.fileName(ExportFormat::Pdf).isEmpty()) {
        // The report's window named no file at all: the report's title and the time, for every
        // format, made on a copy so the tool's names stay as its owner left them.
        TFR_Tool made(m_tool);
        const QString title = m_table.header.trimmed().isEmpty() ? QStringLiteral("raport") : m_table.header;
        name = made.ExportFileNameEx(title, true) + QLatin1Char('.') + ext;
    }
    if (m_asker)
        return m_asker(format, name);
    return getSaveFileName(this, QStringLiteral("Eksport"), name, QStringLiteral("%1 (*.%2)").arg(ext.toUpper(), ext),
                           ext);
}

TARVO_PREVIEW_END
