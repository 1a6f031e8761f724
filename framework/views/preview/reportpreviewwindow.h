// The report preview: the laid-out pages on screen, printing, every export format the report
// tool writes and a one-click PDF export, finding a text, the page set-up and the zoom tools.
// Thin over the report tool's pages, ReportPreviewControl and ReportTextSearch; it runs through
// the modal runner, and the save dialog is replaceable, so a test can drive it without blocking.
#pragma once

#include "framework/report/reportexport.h"
#include "framework/report/reportpreviewcontrol.h"
#include "framework/report/reportsearch.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/previewnamespace.h"

#include <QDialog>
#include <QMap>
#include <QPageLayout>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

TARVO_PREVIEW_BEGIN

class ElidedLabel;

class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // Gets the path to export to, given the format and the proposed path; empty cancels.
    using SaveFileAsker = std::function<QString(ExportFormat format, const QString &proposed)>;

    // The table is laid out once here; tool gives the proposed file names and must outlive the window.
    ReportPreviewWindow(const ReportTable &table, TFR_Tool &tool, QWidget *parent = nullptr);
    // Pages laid out by the caller (a report of its own template); the table still feeds the
    // data exports, the pages the preview, the printout and the page exports. Other paper from
    // the page set-up takes these pages scaled to fit (fitPages).
    ReportPreviewWindow(ReportDocument pages, const ReportTable &table, TFR_Tool &tool,
                        QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Shows the window through the modal runner until it closes.
    int run();

    // The toolbar set: 0 every button, 1 all but print, other values change nothing.
    void Sets(quint8 styl);
    void Zoom(bool stat);

    void setSaveFileAsker(SaveFileAsker asker) { m_asker = std::move(asker); }

    // The folder of the last export or file dialog of this run (the file dialogs' own), else
    // the user's home.
    static QString lastExportFolder();
    static void setLastExportFolder(const QString &folder);

    qsizetype pageCount() const { return m_doc.pages.size(); }
    const ReportDocument &document() const { return m_doc; }
    const QPageLayout &pageLayout() const { return m_pageLayout; }
    // Lays the pages out again on this paper (the page set-up's answer).
    void setPageLayout(const QPageLayout &layout);
    const ReportTextSearch &search() const { return m_search; }
    // The page in view, from 1.
    int currentPage();
    // The scale the pages are shown at.
    qreal shownScale() const;
    const ReportPreviewControl &control() const { return m_control; }
    QAction *printAction() const { return m_printAction; }
    QAction *exportAction(ExportFormat format) const { return m_exportActions.value(format); }

    // The extension a format's files get, without the dot.
    static QString extension(ExportFormat format);

    // Exports to the path the asker gives, after asking before an existing file is replaced;
    // false when cancelled, refused or failed (the refusal or failure is shown).
    bool exportAs(ExportFormat format);
    // The file name, without its extension, that an export in `format` proposes: the tool's
    // name for the format; when the report's window gave the tool no name at all, the report's
    // title and the minute (as titleFileName makes them); empty for a format the tool was
    // given no name for while others were.
    QString proposedName(ExportFormat format) const;
    // Writes the shown pages as a PDF, with no dialog, to the last export folder (else the
    // user's home) under the name the save dialog proposes for a PDF; never over an existing
    // file. The path written, empty on failure (shown).
    QString quickExport();
    void print();
    // Asks for paper, orientation and margins and lays the pages out on them.
    void pageSetup();
    // Finds the text of the find box: a new text starts at the page in view, the same text
    // steps on to the next hit (or back with previous). The hit's page is shown, the hit marked.
    void findNext();
    void findPrevious();
    void goToPage(int page);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class PagesView;

    void applyZoom();
    void updateButtons();
    void syncControl();
    void showPageNumber();
    void showHit();
    void showStatus(const QString &text);
    void showError(const QString &error);
    int pageTop(int page) const;
    QString askFileName(ExportFormat format, const QString &proposed);
    // Whether an export may go to path: a folder, pipe, device or socket is refused with the
    // reason, an existing file replaced only after the question. Nothing there is opened.
    bool mayWrite(ExportFormat format, const QString &path);

    ReportTable m_table;
    // The pages as given, or nothing when the table is laid out here.
    std::optional<ReportDocument> m_given;
    ReportDocument m_doc;
    QPageLayout m_pageLayout;
    TFR_Tool &m_tool;
    ReportPreviewControl m_control;
    ReportTextSearch m_search;
    SaveFileAsker m_asker;
    bool m_movingToPage = false;

    QScrollArea *m_scroll = nullptr;
    PagesView *m_pages = nullptr;
    QAction *m_printAction = nullptr;
    QToolButton *m_exportButton = nullptr;
    QAction *m_exportButtonAction = nullptr;
    QAction *m_zoomAction = nullptr;
    QAction *m_quickExportAction = nullptr;
    QAction *m_pageSetupAction = nullptr;
    QAction *m_toolsButtonAction = nullptr;
    QList<QAction *> m_findActions;
    QLineEdit *m_findEdit = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageTotal = nullptr;
    ElidedLabel *m_status = nullptr;
    QList<QAction *> m_navigatorActions;
    QMap<ExportFormat, QAction *> m_exportActions;
};

TARVO_PREVIEW_END
