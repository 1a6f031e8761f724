/*
 * Builds the about box at a fixed size and fills in its changing lines. The constructor lays out
 * the artwork, the product name, the installation's texts and the close button, but leaves the
 * version and start labels empty. fill writes those two from the start time and the link settings,
 * so it has to run before the box has anything to say there. The text itself comes from two static
 * functions that need no window.
 */
#include "station/ui/tinfo.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "station/engine/stationdata.h"
#include "station/ui/tvlabelweb.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

Tinfo::Tinfo(const InstallationTexts &texts, QWidget *parent) : fw::TagDialog(parent)
{
    setObjectName(QStringLiteral("info"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(573, 284);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(8, 14, 256, 256);
    picture->setAlignment(Qt::AlignCenter);
    // The artwork is the installation's; without it the place keeps the product's colour.
    const QPixmap art(texts.picture);
    if (!art.isNull())
        picture->setPixmap(art.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        picture->setStyleSheet(QStringLiteral("background-color: #404080;"));

    // A child of the picture label, so its geometry counts from the picture's corner and the name
    // lies over the artwork or the plain colour.
    auto *product = new QLabel(QStringLiteral("Tarvo Dedu"), picture);
    product->setObjectName(QStringLiteral("Label1"));
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(32);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    product->setGeometry(0, 100, 256, 48);
    product->setAlignment(Qt::AlignCenter);

    m_web = new TVLabelWeb(this);
    m_web->setObjectName(QStringLiteral("VLabelWeb1"));
    m_web->setLink(texts.www);
    m_web->setGeometry(280, 20, 280, 22);

    auto *notice = new QLabel(texts.notice, this);
    notice->setObjectName(QStringLiteral("Label2"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setGeometry(280, 50, 280, 70);

    auto *company = new QLabel(texts.company, this);
    company->setObjectName(QStringLiteral("Label3"));
    company->setTextFormat(Qt::PlainText);
    company->setWordWrap(true);
    company->setGeometry(280, 122, 280, 36);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Label4"));
    m_version->setGeometry(280, 162, 280, 18);

    m_html = new fw::HtmlLabel(this);
    m_html->setObjectName(QStringLiteral("HTMLabel1"));
    m_html->setAutoSizing(false);
    m_html->setGeometry(280, 184, 280, 56);

    auto *close = new fw::TXiButton(this);
    close->setObjectName(QStringLiteral("XiButton1"));
    close->setCaption(QStringLiteral("Zamknij"));
    close->setGeometry(470, 246, 90, 28);
    connect(close, &fw::TXiButton::clicked, this, [this] { closeWithTag(TagOk); });

    // Both centres are relative to their own rectangles, so the difference is the top left corner.
    // On a 1920 x 1080 work area at the origin that is (959, 539) - (286, 141) = (673, 398).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Rewrites both labels whole, so a repeated call replaces the earlier text and adds nothing to it.
void Tinfo::fill(TDateTime start, const TGlobalVar &globalVar)
{
    m_version->setText(versionText());
    m_html->setHTMLText(startHtml(start, globalVar.portmode, globalVar.port_nr));
}

QString Tinfo::versionText()
{
    return QStringLiteral("PID: 2.11");
}

QString Tinfo::startHtml(TDateTime start, quint8 portmode, quint8 port_nr)
{
    QString html = QStringLiteral("Start programu : <b>") + FormatDateTime(QStringLiteral("c"), start)
                   + QStringLiteral("</b><br>");
    // Modes 1 to 4 name the port: portmode 2 with port_nr 3 adds "COM:<b>3</b><br>". Mode 0 names
    // the simulator, and a mode above 4 leaves the start line alone.
    if (portmode >= 1 && portmode <= 4)
        html += QStringLiteral("COM:<b>") + QString::number(port_nr) + QStringLiteral("</b><br>");
    else if (portmode == 0)
        html += QStringLiteral("Tryb <b>symulacji</b> koncentratora<br>");
    return html;
}
