// A label that shows the house HTML-label dialect, draws idx:N pictures and reports link clicks.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QList>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

TARVO_WIDGETS_BEGIN

class HtmlLabel : public QWidget
{
    Q_OBJECT

public:
    explicit HtmlLabel(QWidget *parent = nullptr);

    QString HTMLText() const { return m_markup; }
    // Shows markup (the house dialect). Auto-sizing: the label takes the text's natural size and
    // lines break only where the markup breaks them; otherwise the text wraps at the label's width.
    void setHTMLText(const QString &markup);

    bool autoSizing() const { return m_autoSizing; }
    void setAutoSizing(bool on);
    // While auto-sizing, a text wider than width wraps at it (0: never wraps); a window sized
    // to one long help line would otherwise leave the screen.
    void setWrapWidth(int width);

    // The pictures that idx:N tags draw; the text shown is laid out again with them.
    void setImages(const QList<QPixmap> &images);

    QString plainText() const { return m_document.toPlainText(); }
    // The link's name under a point of the label; empty when there is none.
    QString anchorAt(QPoint pos) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void anchorClick(const QString &link);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void relayout();

    QString m_markup;
    QList<QPixmap> m_images;
    QTextDocument m_document;
    bool m_autoSizing = true;
    int m_wrapWidth = 0;
    QString m_pressedAnchor;
};

TARVO_WIDGETS_END
