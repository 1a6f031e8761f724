// The library's HTML list box: a list whose rows are house markup, drawn as rich text.
#pragma once

#include <QListWidget>

namespace qbn {

class HtmlListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit HtmlListBox(QWidget *parent = nullptr);

    // The row under the pointer becomes the current row as the mouse moves.
    void setHotTracking(bool on);
};

} // namespace qbn
