// The comments report window: the operators' comments for the reports window's range and
// machine, the whole text of the current one in a memo below the list.
#pragma once

#include "station/reports/logreportwindow.h"

class AdvMemo;

class TR_COMMENT : public LogReportWindow
{
    Q_OBJECT

public:
    static constexpr int Slot = 2;
    static inline const QString NoteTitle = QStringLiteral("Komentarz ");

    // Everything given must outlive the window.
    TR_COMMENT(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TZRConfig &cfg,
               const Clock &clock = Clock::system(), QWidget *parent = nullptr);

    AdvMemo *memo() const { return AdvMemo1; }

protected:
    bool openData(DataSet &ds, const LogReport::Filter &filter, QString *message) override;
    void defineColumns(TVelmarDataObject &d) override;
    void styleGrid(fw::TVQDBGrid &grid) override;
    void ds1_scroll(DataSet &ds) override;
    void showEvent(QShowEvent *event) override;

private:
    AdvMemo *AdvMemo1 = nullptr;
    bool first = false;
};
