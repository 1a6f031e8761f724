// The events report window: the station's event log for the reports window's range and machine,
// with a check box per kind of event and the rows coloured by kind.
#pragma once

#include "station/reports/logreportwindow.h"

#include <QList>
#include <QPixmap>

class QCheckBox;

class TR_EVENT : public LogReportWindow
{
    Q_OBJECT

public:
    static constexpr int Slot = 1;
    static inline const QString OnOffText = QStringLiteral("Zalączenia i wylączenia");
    static inline const QString ResumptionsText = QStringLiteral("Wznowienia");
    static inline const QString ResetsText = QStringLiteral("Kasowanie liczników");
    static inline const QString SystemText = QStringLiteral("Zdarzenia systemowe");

    // Everything given must outlive the window.
    TR_EVENT(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TZRConfig &cfg,
             const Clock &clock = Clock::system(), QWidget *parent = nullptr);

    LogReport::EventKinds kinds() const;
    // The event pictures of the "ico" column: switching on, off, resumption, counter reset,
    // program event.
    const QList<QPixmap> &pictures() const { return m_pictures; }
    // A cell's colours in row of the data set; nothing keeps the grid's own.
    std::optional<LogReport::CellLook> cellLook(int row, bool selected) const;

protected:
    bool openData(DataSet &ds, const LogReport::Filter &filter, QString *message) override;
    void defineColumns(TVelmarDataObject &d) override;
    void styleGrid(fw::TVQDBGrid &grid) override;

private:
    QList<QPixmap> m_pictures;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
};
