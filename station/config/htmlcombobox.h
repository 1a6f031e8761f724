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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_widestItem = 0;
};
