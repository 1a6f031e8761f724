// The framework's text memo: fixed-pitch, line-number gutter, right margin, clickable web links.
#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>

class MemoStyler;

class AdvMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int RightMarginColumn = 80;
    static constexpr int TabSize = 4;

    explicit AdvMemo(QWidget *parent = nullptr);

    bool gutterVisible() const { return m_gutterVisible; }
    void setGutterVisible(bool on);
    bool rightMarginVisible() const { return m_rightMargin; }
    void setRightMarginVisible(bool on);

    // With links clickable, a click on a web address (no drag) reports it through urlClick.
    bool urlsClickable() const { return m_urlsClickable; }
    void setUrlsClickable(bool on);

    // The syntax colouring; nullptr removes it. The style is copied.
    void setSyntaxStyles(const MemoStyler *style);
    bool hasSyntaxStyles() const { return m_highlighter; }

    // A menu of the caller's own in place of the standard edit menu; nullptr brings that back.
    // While it is open its "popupComponent" property names this memo.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_popupMenu; }

    // The web address (http://, https://, ftp://, www.) that covers column `column` of `line`.
    static QString urlAt(const QString &line, int column);
    QString urlAtPoint(QPoint viewportPos) const;

    int gutterWidth() const;

Q_SIGNALS:
    void urlClick(const QString &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class AdvMemoGutter;
    void paintGutter(QPaintEvent *event);
    void updateGutterWidth();
    void updateGutter(const QRect &rect, int dy);
    void applyTabSize();

    QWidget *m_gutter = nullptr;
    bool m_gutterVisible = true;
    bool m_rightMargin = true;
    bool m_urlsClickable = false;
    QPointer<QSyntaxHighlighter> m_highlighter;
    QPointer<QMenu> m_popupMenu;
    QString m_pressedUrl;
};
