// A drop-down whose items are house markup: the list and the closed box draw the markup, the
// item text is the plain text the user reads.
#pragma once

#include <QComboBox>

class HtmlComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Where each item keeps its markup.
    static constexpr int MarkupRole = Qt::UserRole + 1;

    explicit HtmlComboBox(QWidget *parent = nullptr);

    void addHtmlItem(const QString &markup);

    // The width item index's markup takes where the closed box draws it, and the width it has
    // there (inside the field beside the arrow, two pixels in): the box shows the item whole
    // when the first is no more than the second.
    int itemMarkupWidth(int index) const;
    int markupRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The markup stands this far in from either side of the style's field.
    static constexpr int MarkupInset = 2;

    QRect markupField() const;

    int m_widestItem = 0;
};
