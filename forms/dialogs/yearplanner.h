// A whole year of days on one grid (a row per month, a column per day): a click picks a day, a
// drag in range mode marks a range of days.
#pragma once

#include "forms/dialogs/datedialoglogic.h"

#include <QWidget>

#include <optional>

namespace qbn {

class YearPlanner : public QWidget
{
    Q_OBJECT

public:
    explicit YearPlanner(QWidget *parent = nullptr);

    int year() const { return m_year; }
    void setYear(int year);
    // Off: a press picks one day and dragging changes nothing.
    bool rangeMode() const { return m_rangeMode; }
    void setRangeMode(bool on) { m_rangeMode = on; }

    // Marks one day, as a click on it would.
    void select(DateDialogLogic::PlannerCell cell);
    // The marked days in date order; nothing until a day is marked.
    std::optional<DateDialogLogic::Range> selection() const;
    // The cell's rectangle, for the pointer.
    QRect cellRect(DateDialogLogic::PlannerCell cell) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::optional<DateDialogLogic::PlannerCell> cellAt(QPoint point) const;
    int headerWidth() const;
    int cellWidth() const;
    int cellHeight() const;

    int m_year = 2000;
    bool m_rangeMode = false;
    std::optional<DateDialogLogic::PlannerCell> m_anchor;
    std::optional<DateDialogLogic::PlannerCell> m_end;
};

} // namespace qbn
