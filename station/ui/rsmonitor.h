// The input monitor "Stan wejść koncentratora": the concentrator's received bytes as LED
// rows and the link's counters, refreshed on every watchdog tick of the link.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;
class Trs;

class RsMonitorWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RsMonitorWindow(Trs &rs, QWidget *parent = nullptr);

    // Fills the header labels: the port, the timeout and the configured modules, or the
    // setting that keeps the link off.
    void FormActivate();
    // Shows the counters, the link LED and the ten LED rows.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Label 8's text for a module count; empty for anything but 1..4.
    static QString modulesText(int portmode);
    void BitBtn1Click();

    QPointer<Trs> m_rs;
    QLabel *m_label5;
    QLabel *m_label6;
    QLabel *m_label7;
    QLabel *m_label8;
    QLabel *m_ledLink;
    std::array<std::array<QLabel *, 8>, 10> m_leds{};
};
