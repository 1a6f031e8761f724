// TDS_Export_form: the data set export window. It copies the export request's rows into its
// grid at the first showing, lets the operator choose the columns, and writes the shown columns
// to a workbook, a CSV, HTML or XML file, or the clipboard.
#pragma once

#include "framework/export/exportgrid.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTableView;
class TZR_Dialog;
class TZR_WF;
struct TDS_Export_set;

class TDS_Export_form : public QDialog
{
    Q_OBJECT

public:
    // What a save dialog offers: its Qt filter ("plik CSV (*.csv)") and default extension.
    struct SaveRequest
    {
        QString filter;
        QString suffix;
        // The window asks about an existing file itself (the workbook); the dialog must not.
        bool ownOverwriteQuestion = false;
        // The file name offered (the window's title and the time, with the extension).
        QString proposedName = {};
    };
    // Asks for the file to write; an empty text is a cancel.
    using SaveFileChooser = std::function<QString(QWidget *parent, const SaveRequest &request)>;

    TDS_Export_form(TDS_Export_set &request, TZR_Dialog &dialog, QWidget *parent = nullptr);
    ~TDS_Export_form() override;

    // Replaces the save dialog of every following export (tests); empty brings back the file
    // dialog. Returns the one replaced.
    static SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);

    // The first call fills the grid from the request and hides the loading panel; later calls do
    // nothing, so the grid stays the snapshot of its first showing.
    void FormActivate();
    void BuildForm();
    void lp1Click();
    void XiButton1Click(); // workbook
    void XiButton2Click(); // CSV
    void XiButton3Click(); // HTML
    void XiButton4Click(); // clipboard, text
    void XiButton5Click(); // clipboard, HTML
    void XiButton6Click(); // XML

    const ExportGrid &grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Model;

    QString chooseFile(SaveRequest request);
    void writeFile(const SaveRequest &request, const QString &failure,
                   const std::function<bool(const QString &path, QString *error)> &write);

    TDS_Export_set &m_request;
    TZR_Dialog &m_dialog;
    ExportGrid m_grid;
    bool first = false;
    Model *m_model = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QListWidget *lp1 = nullptr;
    QTableView *sg1 = nullptr;
    QLabel *m_loading = nullptr;
};

// Installs the export window as the manager's export form: DS_Exporter then shows it modally over
// the request (through the controls' modal runner) and frees it.
void installExportForm(TZR_WF &wf, std::function<TZR_Dialog &()> dialog, QWidget *owner = nullptr);
