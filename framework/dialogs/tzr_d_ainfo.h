// The HTML information box: text with links and inline pictures, answered by OK, Anuluj or a link.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QList>
#include <QPixmap>
#include <QSize>

namespace fw {
class HtmlLabel;
class TXiButton;
}

// Sizeable tool window, white, client 270 x 140. Controls: "HTMLabel1" at (8, 8), "XiButton1"
// ("OK") and "XiButton2" ("Anuluj"), both 97 x 33.
class TZR_D_AINFO : public fw::TagDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignedClient{270, 140};

    explicit TZR_D_AINFO(QWidget *parent = nullptr);

    QString htmli;
    bool use_button_anuluj = false;
    // "OK", "ANULUJ" or the upper-cased name of the link clicked; "" when closed by the border.
    QString resultStr;

    // Shows htmli, sizes the window around it, places the buttons, centres the window; Tag := 0.
    void Build();

    // The form's image list: the pictures imgx0..imgx9 stand for.
    const QList<QPixmap> &ImageList1() const { return m_images; }
    fw::HtmlLabel *label() const { return m_label; }

    // "imgx0".."imgx9" in any letter case become <img "idx:0">..<img "idx:9">.
    static QString expandPictureWords(const QString &html);
    // The client size for a label of size `label`: wider than 210 gives label width + 30,
    // higher than 41 gives label height + 60; otherwise the designed size stays.
    static QSize clientSizeFor(QSize label, QSize designed = DesignedClient);

private:
    void finish(const QString &result);

    QList<QPixmap> m_images;
    fw::HtmlLabel *m_label = nullptr;
    fw::TXiButton *m_ok = nullptr;
    fw::TXiButton *m_cancel = nullptr;
};
