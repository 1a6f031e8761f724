// The report preview: the laid-out pages on screen, printing, and every export format the report
// tool writes. Thin over the report tool's pages and ReportPreviewControl; it runs through the
// modal runner, and the save dialog is replaceable, so a test can drive it without blocking.
#pragma once

#include "framework/report/reportexport.h"
#include "framework/report/reportpreviewcontrol.h"
#include "framework/report/tfr_tool.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QAction;
class QScrollArea;
class QToolButton;

class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // Gets the path to export to, given the format and the proposed path; empty cancels.
    using SaveFileAsker = std::function<QString(fw::ExportFormat format, const QString &proposed)>;

    // The table is laid out once here; tool gives the proposed file names and must outlive the window.
    ReportPreviewWindow(const fw::ReportTable &table, fw::TFR_Tool &tool, QWidget *parent = nullptr);
    // A report with pages of its own layout; the data exports still write the table.
    ReportPreviewWindow(const fw::ReportTable &table, fw::ReportDocument pages, fw::TFR_Tool &tool,
                        QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Shows the window through the modal runner until it closes.
    int run();

    // The toolbar set: 0 every button, 1 all but print, other values change nothing.
    void Sets(quint8 styl);
    void Zoom(bool stat);

    void setSaveFileAsker(SaveFileAsker asker) { m_asker = std::move(asker); }

    qsizetype pageCount() const { return m_doc.pages.size(); }
    const fw::ReportPreviewControl &control() const { return m_control; }
    QAction *printAction() const { return m_printAction; }
    QAction *exportAction(fw::ExportFormat format) const { return m_exportActions.value(format); }

    // The extension a format's files get, without the dot.
    static QString extension(fw::ExportFormat format);

    // Exports to the path the asker gives; false when cancelled or failed (the failure is shown).
    bool exportAs(fw::ExportFormat format);
    void print();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class PagesView;

    void applyZoom();
    void updateButtons();
    void syncControl();
    void goToPage(int page);
    int pageTop(int page) const;
    QString askFileName(fw::ExportFormat format, const QString &proposed);

    fw::ReportTable m_table;
    fw::ReportDocument m_doc;
    fw::TFR_Tool &m_tool;
    fw::ReportPreviewControl m_control;
    SaveFileAsker m_asker;

    QScrollArea *m_scroll = nullptr;
    PagesView *m_pages = nullptr;
    QAction *m_printAction = nullptr;
    QToolButton *m_exportButton = nullptr;
    QAction *m_exportButtonAction = nullptr;
    QAction *m_zoomAction = nullptr;
    QList<QAction *> m_navigatorActions;
    QMap<fw::ExportFormat, QAction *> m_exportActions;
};
