// A label that shows the house HTML-label dialect and sizes itself to its text.
#pragma once

#include <QList>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

namespace qbn {

class HtmlLabel : public QWidget
{
    Q_OBJECT

public:
    explicit HtmlLabel(QWidget *parent = nullptr);

    QString HTMLText() const { return m_markup; }
    // Shows markup (the house dialect) and resizes the label to the text's natural size:
    // lines break only where the markup breaks them.
    void setHTMLText(const QString &markup);

    // The pictures that idx:N tags draw; set them before the text.
    void setImages(const QList<QPixmap> &images) { m_images = images; }

    QString plainText() const { return m_document.toPlainText(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_markup;
    QList<QPixmap> m_images;
    QTextDocument m_document;
};

} // namespace qbn
