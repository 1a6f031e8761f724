// The information box behind ZDLLd_infobox2: an HTML text with pictures on a plain form.
#pragma once

#include "framework/widgets/tagdialog.h"

namespace qbn {

class HtmlLabel;
class TXiButton;

class TZR_DLL_D_InfoBox : public TagDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignedClient{288, 95};

    // "imgx0".."imgx9" in any letter case become <img "idx:0">..<img "idx:9">.
    static QString expandPictureTags(QString text);

    explicit TZR_DLL_D_InfoBox(QWidget *parent = nullptr);

    // withCancel shows "Anuluj"; formColor 0 keeps the form white.
    void setup(const QString &text, const QString &caption, bool withCancel, StoredColor::TColor formColor);

    // 0 after "OK", Enter or closing; 1 after "Anuluj" (or Esc while "Anuluj" is shown).
    int answer() const { return Tag; }

private:
    HtmlLabel *HTMLabel1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn
