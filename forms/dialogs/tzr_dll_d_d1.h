// The message and yes/no box behind ZDLLdialog1 (and the library's own ZDLLYesNo and ZDLLInfo).
#pragma once

#include "framework/widgets/tagdialog.h"

class QLabel;

namespace qbn {

class GradientPanel;
class HtmlLabel;
class TXiButton;

class TZR_DLL_D_D1 : public TagDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignedClient{288, 95};

    // The client size and button top a message of this label size gets: wider than 210 pixels
    // gives label width + widthExtra, higher than 41 gives label height + 60, and the buttons
    // sit buttonGap above the bottom. The information box shares it with its own numbers.
    struct Fit
    {
        QSize client;
        int buttonTop = 0;
    };
    static Fit fitToMessage(QSize label, QSize designed, int widthExtra, int buttonGap);

    explicit TZR_DLL_D_D1(QWidget *parent = nullptr);

    // kind 0 and 1: "Tak" / "Nie" at the cursor; 2 note, 3 information, 4 stop: one "OK", centred;
    // above 4: "Tak" / "Nie", the designed look, not placed. An empty caption shows "?".
    void setup(quint32 kind, const QString &message, const QString &caption);

    // 1 for "Tak", "OK" or Enter; 0 for "Nie", Esc or closing.
    int answer() const { return Tag; }

private:
    GradientPanel *AbGradient1;
    QLabel *Image3;
    QLabel *Image1;
    QLabel *Image4;
    QLabel *Image5;
    HtmlLabel *HTMLabel1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    quint8 t = 0;
};

} // namespace qbn
