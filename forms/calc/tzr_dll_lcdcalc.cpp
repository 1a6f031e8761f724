#include "forms/calc/tzr_dll_lcdcalc.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QKeyEvent>
#include <QLabel>

namespace qbn {

namespace {
constexpr int Key = 53;
constexpr int Column[4] = {14, 81, 148, 222};
constexpr int Row[5] = {112, 171, 230, 289, 352};

QLabel *lcdPanel(QWidget *parent, const char *name, const QRect &geometry, int pointSize)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x40));
    panel->setPalette(palette);
    QFont font = panel->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    panel->setFont(font);
    panel->setContentsMargins(6, 0, 8, 0);
    return panel;
}
} // namespace

TZR_DLL_LCDCalc::TZR_DLL_LCDCalc(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_LCDCalc"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(DesignedClient);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 2);

    Panel1 = lcdPanel(this, "Panel1", QRect(8, 8, 273, 36), 12);
    XiButton11 = addButton(Panel1, QStringLiteral("XiButton11"), QStringLiteral("<"), QRect(4, 6, 24, 24));
    Entry = lcdPanel(this, "Entry", QRect(8, 50, 273, 54), 22);
    Entry->setText(QStringLiteral("0"));

    // Digits 7 8 9 / 4 5 6 / 1 2 3 / 0; XiButtonN carries digit N - 1.
    for (int d = 0; d <= 9; ++d) {
        const int row = d == 0 ? 3 : 2 - (d - 1) / 3;
        const int column = d == 0 ? 0 : (d - 1) % 3;
        TXiButton *key = addButton(this, QStringLiteral("XiButton%1").arg(d + 1), QString::number(d),
                                   QRect(Column[column], Row[row], Key, Key));
        key->setstyl(2);
        connect(key, &TXiButton::clicked, this, [this, d] { m_engine.digit(d); refresh(); });
    }
    XiButton17 = addButton(this, QStringLiteral("XiButton17"), QStringLiteral("."), QRect(Column[1], Row[3], Key, Key));
    TXiButton *sign =
        addButton(this, QStringLiteral("XiButton22"), QStringLiteral("- / +"), QRect(Column[2], Row[3], Key, Key));
    TXiButton *clear = addButton(this, QStringLiteral("XiButton16"), QStringLiteral("C"), QRect(Column[3], Row[0], Key, Key));
    TXiButton *back =
        addButton(this, QStringLiteral("XiButton23"), QStringLiteral("Back"), QRect(Column[3], Row[1], Key, Key));
    TXiButton *minusOne =
        addButton(this, QStringLiteral("XiButton19"), QStringLiteral("-1"), QRect(Column[3], Row[2], Key, Key));
    TXiButton *plusOne =
        addButton(this, QStringLiteral("XiButton15"), QStringLiteral("+1"), QRect(Column[3], Row[3], Key, Key));
    TXiButton *okButton =
        addButton(this, QStringLiteral("XiButton20"), QStringLiteral("OK"), QRect(Column[0], Row[4], 120, Key));
    TXiButton *cancel =
        addButton(this, QStringLiteral("XiButton21"), QStringLiteral("Anuluj"), QRect(155, Row[4], 120, Key));
    for (TXiButton *key : {XiButton17, sign, minusOne, plusOne})
        key->setstyl(2);

    connect(XiButton17, &TXiButton::clicked, this, [this] { m_engine.point(); refresh(); });
    connect(sign, &TXiButton::clicked, this, [this] { m_engine.toggleSign(); refresh(); });
    connect(clear, &TXiButton::clicked, this, [this] { m_engine.clear(); refresh(); });
    connect(back, &TXiButton::clicked, this, [this] { m_engine.back(); refresh(); });
    connect(plusOne, &TXiButton::clicked, this, [this] { m_engine.step(1); refresh(); });
    connect(minusOne, &TXiButton::clicked, this, [this] { m_engine.step(-1); refresh(); });
    connect(XiButton11, &TXiButton::clicked, this, [this] { m_engine.recallStart(); refresh(); });
    connect(okButton, &TXiButton::clicked, this, [this] { ok(); });
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    setEnterAction([this] { closeByKey(QStringLiteral("enter"), TagOk); });
    setEscapeAction([this] { closeByKey(QStringLiteral("esc"), TagCancel); });
}

void TZR_DLL_LCDCalc::setup(const QString &caption, double start, bool integerOnly)
{
    setWindowTitle(caption);
    m_engine.setPointAllowed(!integerOnly);
    XiButton17->setEnabled(!integerOnly);
    m_engine.start(start);
    Panel1->setText(m_engine.panel());
    refresh();
    centerWhenShown();
}

void TZR_DLL_LCDCalc::refresh()
{
    Entry->setText(m_engine.entry());
}

void TZR_DLL_LCDCalc::ok()
{
    m_engine.takeEntry();
    closeWithTag(TagOk);
}

void TZR_DLL_LCDCalc::closeByKey(const QString &caption, int tag)
{
    setWindowTitle(caption);
    m_engine.setBlokada(true);
    if (tag == TagOk)
        m_engine.takeEntry();
    closeWithTag(tag);
}

bool TZR_DLL_LCDCalc::eventFilter(QObject *watched, QEvent *event)
{
    // Every key of the form passes here first (TagDialog previews them): digits, the point and
    // the two steps act as their buttons; Enter and Esc go on to their actions.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1) {
            const QChar c = typed.front();
            if (c >= u'0' && c <= u'9') {
                m_engine.digit(c.unicode() - u'0');
            } else if (c == u'.') {
                m_engine.point();
            } else if (c == u'+') {
                m_engine.step(1);
            } else if (c == u'-') {
                m_engine.step(-1);
            } else {
                return TagDialog::eventFilter(watched, event);
            }
            refresh();
            return true;
        }
    }
    return TagDialog::eventFilter(watched, event);
}

} // namespace qbn
