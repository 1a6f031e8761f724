// A label that shows the maker's web address and opens it on a click.
#pragma once

#include <QLabel>
#include <QString>

#include <functional>

class TVLabelWeb : public QLabel
{
    Q_OBJECT

public:
    explicit TVLabelWeb(QWidget *parent = nullptr);

    // The address to open; also shown as the caption.
    QString flink() const { return m_link; }
    void setLink(const QString &link);

    // Only absolute http and https addresses with a host are opened: the address comes from a
    // settings file, and any other scheme (file:, a program's handler) could start something else.
    static bool isOpenable(const QString &link);

    // How an address is opened; QDesktopServices by default, replaceable for tests.
    using Opener = std::function<bool(const QString &)>;
    static Opener setOpener(Opener opener);

Q_SIGNALS:
    // The label's ordinary click, after the address was handed on.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_link;
};
