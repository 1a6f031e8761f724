// A row of controls that wraps onto further rows where the width runs out, so a window narrower
// than the row (on a small screen) keeps every control in view.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QLayout>
#include <QList>
#include <QStyle>

TARVO_WIDGETS_BEGIN

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in rect, each row's items centred on the row's height, and gives the
    // height taken; only measures when place is false.
    int doLayout(const QRect &rect, bool place) const;
    int gap(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;
};

TARVO_WIDGETS_END
