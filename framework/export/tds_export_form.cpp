/*
 * Takes a one-time snapshot of an export request, shows it beside a check list of columns, and
 * sends the ticked columns to a file or the clipboard. The first showing queues FormActivate,
 * which fills m_grid through BuildForm; the table model, the column list and the writers then all
 * work on that one grid by column index. Unticking a column changes its visibility and leaves its
 * data in place. File buttons go through writeFile, which picks and checks the path before running
 * the button's own writer; clipboard buttons bypass it. installExportForm ties the window to the
 * manager.
 */
#include "framework/export/tds_export_form.h"

#include "framework/core/tzr_dialog.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/outputfilecheck.h"
#include "framework/report/tfr_tool.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/flowlayout.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString WriteFailed = QStringLiteral("Nie można zapisać pliku - prawdopodobnie jest używany przez inny program !  ");
const QString HtmlFailed = QStringLiteral("błąd!  ");

// One chooser shared by all export windows, created at first use. An empty function means
// chooseFile opens the file dialog.
TDS_Export_form::SaveFileChooser &chooserSlot()
{
    static TDS_Export_form::SaveFileChooser chooser;
    return chooser;
}

QString fileDialog(QWidget *parent, const TDS_Export_form::SaveRequest &request)
{
    fw::FileDialog d(parent);
    d.setUpSave(request.proposedName, request.filter, request.suffix);
    // The dialog's own overwrite question is switched off here because writeFile asks it;
    // otherwise the operator would be asked twice about one file.
    if (request.ownOverwriteQuestion)
        d.setOption(QFileDialog::DontConfirmOverwrite);
    return d.choose();
}

} // namespace

// The grid's rows over the snapshot; row 0 of the original's string grid is the header here.
class TDS_Export_form::Model : public QAbstractTableModel
{
public:
    // Keeps a reference, not a copy, so the grid must outlive the model's use by the view.
    // BuildForm assigns into the same ExportGrid object, which keeps the reference valid.
    explicit Model(const ExportGrid &grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid) {}

    // Called after the grid has been replaced, so the view drops its cached row and column counts
    // and asks again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // A table has no child rows, so a valid parent gets 0 here and in columnCount.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_grid.rowCount(); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_grid.columnCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_grid.rowCount())
            return {};
        // value() yields a default cell when a row holds fewer cells than the header, where plain
        // indexing would be out of range.
        const fw::SheetCell cell = m_grid.rows[index.row()].value(index.column());
        if (role == Qt::DisplayRole)
            return cell.text;
        if (role == Qt::TextAlignmentRole && cell.number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_grid.header.value(section);
        return {};
    }

private:
    const ExportGrid &m_grid;
};

TDS_Export_form::TDS_Export_form(TDS_Export_set &request, TZR_Dialog &dialog, QWidget *parent)
    : QDialog(parent), m_request(request), m_dialog(dialog)
{
    setObjectName(QStringLiteral("DS_Export_form"));
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    // One row where the window is wide enough; on a narrow screen the buttons wrap onto a second
    // row rather than widen the window past the screen.
    auto *topRow = new fw::FlowLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("Zapisz do"), top));
    const QString captions[] = {QStringLiteral("pliku Excela"), QStringLiteral("pliku CSV"), QStringLiteral("pliku HTML"),
                                QStringLiteral("Schowka"), QStringLiteral("Schowka jako HTML"), QStringLiteral("pliku XML")};
    // Paired by index with captions and the object names: i = 0 gives "pliku Excela", XiButton1
    // and XiButton1Click. A reordering has to touch both arrays.
    void (TDS_Export_form::*handlers[])() = {&TDS_Export_form::XiButton1Click, &TDS_Export_form::XiButton2Click,
                                             &TDS_Export_form::XiButton3Click, &TDS_Export_form::XiButton4Click,
                                             &TDS_Export_form::XiButton5Click, &TDS_Export_form::XiButton6Click};
    for (int i = 0; i < 6; ++i) {
        auto *b = new fw::TXiButton(top);
        b->setObjectName(QStringLiteral("XiButton%1").arg(i + 1));
        b->setCaption(captions[i]);
        // "Schowka jako HTML" needs more than the 110 pixels the others would take.
        b->setMinimumSize(120, 28);
        connect(b, &fw::TXiButton::clicked, this, handlers[i]);
        topRow->addWidget(b);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Z nagłówkiem"), top);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    topRow->addWidget(CheckBox1);

    lp1 = new QListWidget(this);
    lp1->setObjectName(QStringLiteral("lp1"));
    lp1->setMaximumWidth(180);
    // itemChanged reports changes made by code as well as by the operator, which is why BuildForm
    // blocks the list's signals while filling it.
    connect(lp1, &QListWidget::itemChanged, this, &TDS_Export_form::lp1Click);

    m_model = new Model(m_grid, this);
    sg1 = new QTableView(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setModel(m_model);
    sg1->verticalHeader()->setDefaultSectionSize(18);
    sg1->verticalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_loading = new QLabel(QStringLiteral("Wczytuje dane"), this);
    m_loading->setObjectName(QStringLiteral("Panel2"));
    m_loading->setAlignment(Qt::AlignCenter);

    auto *body = new QHBoxLayout;
    body->addWidget(lp1);
    body->addWidget(sg1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(m_loading);
    main->addLayout(body, 1);
    // Wide enough for the commands in one row; a smaller screen takes them in two.
    resize(std::max(900, sizeHint().width()), 560);
}

TDS_Export_form::~TDS_Export_form()
{
    // QDialog's destructor hides the form, and the hidden header still asks the model for its
    // titles: by then the snapshot the model reads is gone, so the view lets go of it first.
    sg1->setModel(nullptr);
}

TDS_Export_form::SaveFileChooser TDS_Export_form::setSaveFileChooser(SaveFileChooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}

void TDS_Export_form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled after the first painting, so the loading panel is seen while a large set is copied.
    if (!first)
        QTimer::singleShot(0, this, &TDS_Export_form::FormActivate);
}

void TDS_Export_form::FormActivate()
{
    if (first)
        return;
    // Set before the filling, so a call arriving during BuildForm returns at once.
    first = true;
    BuildForm();
    m_loading->hide();
}

// The order matters: the snapshot comes first, since the list and the model read it, and the
// column widths come last, since they are measured from the rows the reset model reports.
void TDS_Export_form::BuildForm()
{
    setWindowTitle(m_request.w_name);
    m_grid = ExportGrid::fromRequest(m_request);
    // Without the block, setFlags and setCheckState would each run lp1Click over a half-filled
    // list, with a new item still counting as unticked.
    const QSignalBlocker block(lp1);
    lp1->clear();
    for (const QString &label : m_grid.header) {
        auto *item = new QListWidgetItem(label, lp1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_model->reset();
    // The widths come from the first thousand rows (the header's default precision): a full
    // measure of a large set would cost more than the copy itself.
    sg1->horizontalHeader()->setResizeContentsPrecision(1000);
    sg1->resizeColumnsToContents();
    // Adds 4 pixels of air to the measured width, so a column measured at 60 becomes 64.
    for (int c = 0; c < m_grid.columnCount(); ++c)
        sg1->setColumnWidth(c, sg1->columnWidth(c) + 4);
}

// Applies the whole list rather than the one changed item, so it needs no argument. List row i is
// grid column i because BuildForm adds the items in header order; sorting the list would break
// that.
void TDS_Export_form::lp1Click()
{
    for (int i = 0; i < lp1->count(); ++i) {
        const bool shown = lp1->item(i)->checkState() == Qt::Checked;
        m_grid.setShown(i, shown);
        sg1->setColumnHidden(i, !shown);
    }
}

// Takes the request by value because it fills in proposedName. A title of blanks only is replaced
// by "eksport", and the suffix is added after a dot, as in ".csv".
QString TDS_Export_form::chooseFile(SaveRequest request)
{
    // The window's title and the time, as the reports name their exports.
    const QString title = m_request.w_name.trimmed().isEmpty() ? QStringLiteral("eksport") : m_request.w_name;
    request.proposedName = fw::TFR_Tool().ExportFileNameEx(title, true) + QLatin1Char('.') + request.suffix;
    const QString path = chooserSlot() ? chooserSlot()(this, request) : fileDialog(this, request);
    // Lets the window repaint where the closed dialog stood before the write occupies the event
    // loop.
    if (!path.isEmpty())
        QCoreApplication::processEvents();
    return path;
}

// The common path of the file exports: choose, check the target, ask if needed, write. A cancel
// ends it silently, a refused target shows its reason, and a failed write shows the caller's
// failure text.
void TDS_Export_form::writeFile(const SaveRequest &request, const QString &failure,
                                const std::function<bool(const QString &, QString *)> &write)
{
    const QString path = chooseFile(request);
    if (path.isEmpty())
        return;
    // Judged before the question: a pipe or a folder is no file to replace.
    const OutputFileCheck target = checkOutputFile(path);
    if (target.refused()) {
        m_dialog.OK_Stop(HouseMarkup::escapeOperatorText(target.refusal));
        return;
    }
    // Asked only for requests that switched off the dialog's own question; for the others the file
    // dialog has already dealt with an existing file.
    if (request.ownOverwriteQuestion && target.exists()
        && !m_dialog.YesNo(QStringLiteral("Plik  %1 istnieje ! Zapisać  ?").arg(path)))
        return;
    QString error;
    if (!write(path, &error))
        m_dialog.OK_Stop(failure);
}

void TDS_Export_form::XiButton1Click()
{
    // Read before the file dialog opens, so the file follows the tick as it stood at the click.
    // The lambda may capture by reference because writeFile runs it before returning.
    const bool header = CheckBox1->isChecked();
    // The third value sets ownOverwriteQuestion, so writeFile asks about an existing workbook; the
    // other formats leave it false.
    writeFile({QStringLiteral("Pliki programu Excel (*.xlsx)"), QStringLiteral("xlsx"), true}, WriteFailed,
              [&](const QString &path, QString *error) { return writeGridXlsx(m_grid, path, header, error); });
}

void TDS_Export_form::XiButton2Click()
{
    const bool header = CheckBox1->isChecked();
    writeFile({QStringLiteral("plik CSV (*.csv)"), QStringLiteral("csv")}, WriteFailed,
              [&](const QString &path, QString *error) { return writeGridCsv(m_grid, path, header, error); });
}

void TDS_Export_form::XiButton3Click()
{
    // The header tick is not passed on, because the page always carries its header row.
    writeFile({QStringLiteral("plik html (*.html)"), QStringLiteral("html")}, HtmlFailed,
              [&](const QString &path, QString *error) { return writeGridHtml(m_grid, path, error); });
}

void TDS_Export_form::XiButton4Click()
{
    auto *data = new QMimeData;
    // Takes the header and the shown columns whatever CheckBox1 says. The clipboard becomes the
    // owner of the mime data, so it must not be deleted here.
    data->setText(gridText(m_grid));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TDS_Export_form::XiButton5Click()
{
    // Offers two forms of the same table: a program that understands HTML can paste the table, and
    // one that does not gets the tabbed text.
    auto *data = new QMimeData;
    data->setHtml(QString::fromUtf8(gridHtml(m_grid)));
    data->setText(gridText(m_grid));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TDS_Export_form::XiButton6Click()
{
    // No header choice here either, since the captions become the element names.
    writeFile({QStringLiteral("plik XML (*.xml)"), QStringLiteral("xml")}, WriteFailed,
              [&](const QString &path, QString *error) { return writeGridXml(m_grid, path, error); });
}

// The dialog callable is asked anew for each export, not at installation. The owner is kept as a
// bare pointer, so it must outlive the installed handler.
void installExportForm(TZR_WF &wf, std::function<TZR_Dialog &()> dialog, QWidget *owner)
{
    wf.setExportForm([dialog = std::move(dialog), owner](TDS_Export_set &request) {
        // Lives on the stack: the form holds references to the request and the dialog, and both
        // are needed only until runModal returns.
        TDS_Export_form form(request, dialog(), owner);
        form.setWindowModality(Qt::ApplicationModal);
        fw::runModal(form);
    });
}
