// A list of check boxes whose item texts are house markup.
#pragma once

#include <QListWidget>

class HtmlCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit HtmlCheckList(QWidget *parent = nullptr);

    void addHtmlItem(const QString &markup, bool checked);
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    QString itemMarkup(int index) const;

    // Where the markup of an item is kept; its display text is the markup's plain text.
    static constexpr int MarkupRole = Qt::UserRole + 1;
};
