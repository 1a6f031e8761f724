/*
 * Shows the concentrator's inputs as numbered buttons in two rows around a painted picture of its
 * modules and lets the user pick one. The button geometry is worked out in one static function,
 * which both the constructor and the picture's painting use, so terminals and buttons stay in
 * line. The constructor names the buttons by number, and markTaken finds them again by those names
 * to colour them from the configuration it is given. A click stores the number and closes the
 * window with the OK tag; the cancel button closes it with the cancel tag.
 */
#include "station/config/tftwe.h"

#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int ModuleCount = 4;
constexpr int InputsPerModule = 16;
constexpr int ButtonsPerRow = 8;
constexpr QRect PictureRect(10, 36, 721, 200);
constexpr int ButtonWidth = 17;
constexpr int ButtonHeight = 25;
constexpr int ButtonStep = 21;
constexpr int TopRowY = 8;
// QRect::bottom() is the last row inside the rectangle, 36 + 200 - 1 = 235, so the lower buttons
// start at 241.
constexpr int BottomRowY = PictureRect.bottom() + 6;

// The left edge of module m (0..3) inside the picture.
int moduleLeft(int m)
{
    // Integer division gives the edges 0, 180, 360 and 540; the remainder of 721 / 4 leaves one
    // spare column at the right.
    return m * PictureRect.width() / ModuleCount;
}

int moduleWidth()
{
    return PictureRect.width() / ModuleCount;
}

// A drawing of the concentrator: its four input modules with their terminals.
class ConcentratorPicture : public QWidget
{
public:
    explicit ConcentratorPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"Image1"_s);
        setGeometry(PictureRect);
        for (int m = 0; m < ModuleCount; ++m) {
            auto *caption = new QLabel(u"Moduł %1\nwe %2..%3"_s.arg(m + 1)
                                           .arg(m * InputsPerModule + 1)
                                           .arg((m + 1) * InputsPerModule),
                                       this);
            caption->setObjectName(u"Label%1"_s.arg(m + 1));
            caption->setAlignment(Qt::AlignCenter);
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            caption->setStyleSheet(u"color: white"_s);
            caption->setGeometry(moduleLeft(m) + 20, 70, moduleWidth() - 40, 60);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3C, 0x3C, 0x46));
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 8, 8);
        for (int m = 0; m < ModuleCount; ++m) {
            const QRect module(moduleLeft(m) + 6, 22, moduleWidth() - 12, height() - 44);
            p.setPen(QPen(QColor(0x9A, 0xA4, 0xB8), 1));
            p.setBrush(QColor(0x2A, 0x4F, 0x8A));
            p.drawRoundedRect(module, 5, 5);
            // The terminals line up with the buttons above and below the picture.
            p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
            p.setBrush(QColor(0x5C, 0xB8, 0x5C));
            for (int k = 0; k < ButtonsPerRow; ++k) {
                // Button coordinates belong to the dialog, hence the subtraction. Input 1 has its
                // centre at 26, so its terminal is drawn at 16. The inputs of the lower row have
                // the same x, so one value serves both ellipses.
                const int x = TFTwe::inputButtonGeometry(m * InputsPerModule + k + 1).center().x() - PictureRect.x();
                p.drawEllipse(QPoint(x, 10), 5, 5);
                p.drawEllipse(QPoint(x, height() - 11), 5, 5);
            }
        }
    }
};

} // namespace

TFTwe::TFTwe(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"FTwe"_s);
    setWindowTitle(u"Wejścia koncentratora"_s);
    useToolWindowLook();
    setFormColor(StoredColor::clWhite);
    setClientSize(741, 312);
    centerWhenShown();
    // Preset, so the tag already reads as cancel before either handler has run.
    Tag = TagCancel;

    new ConcentratorPicture(this);

    for (int n = 1; n <= InputCount; ++n) {
        fw::TXiButton *button = addButton(this, u"XiButton%1"_s.arg(n), QString::number(n), inputButtonGeometry(n));
        QFont small = button->font();
        small.setPointSize(7);
        button->setFont(small);
        button->setSpacing(0);
        connect(button, &fw::TXiButton::clicked, this, [this, button] { XiButton1Click(button); });
    }
    fw::TXiButton *cancel = addButton(this, u"XiButton81"_s, u"anuluj"_s, QRect(641, 276, 90, 28));
    connect(cancel, &fw::TXiButton::clicked, this, &TFTwe::XiButton81Click);
}

QRect TFTwe::inputButtonGeometry(int input)
{
    // Out-of-range numbers are clamped: 0 gets the place of input 1 and 65 that of input 64.
    const int i = qBound(1, input, InputCount) - 1;
    const int module = i / InputsPerModule;
    const bool below = i % InputsPerModule >= ButtonsPerRow;
    const int k = i % ButtonsPerRow;
    // Eight buttons span 7 * 21 + 17 = 164 pixels of a 180 pixel module, which leaves 8 on each
    // side. Input 26 has i = 25: module 1, lower row, k = 1, so x = 10 + 180 + 8 + 21 = 219.
    const int margin = (moduleWidth() - ((ButtonsPerRow - 1) * ButtonStep + ButtonWidth)) / 2;
    const int x = PictureRect.x() + moduleLeft(module) + margin + k * ButtonStep;
    return QRect(x, below ? BottomRowY : TopRowY, ButtonWidth, ButtonHeight);
}

QMap<int, QStringList> TFTwe::takenInputs(const KonfigNadzorcow &konfig, int editedSv)
{
    QMap<int, QStringList> taken;
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        const TPPNadzorca &r = konfig[size_t(sv)];
        if (sv == editedSv || !r.Use || r.we < 1 || r.we > InputCount)
            continue;
        taken[r.we].append(u"SV"_s + QString::number(sv) + u' ' + r.nazwa);
    }
    return taken;
}

void TFTwe::markTaken(const KonfigNadzorcow &konfig, int editedSv)
{
    const QMap<int, QStringList> taken = takenInputs(konfig, editedSv);
    for (int n = 1; n <= InputCount; ++n) {
        auto *button = findChild<fw::TXiButton *>(u"XiButton%1"_s.arg(n));
        if (!button)
            continue;
        const auto it = taken.constFind(n);
        const bool isTaken = it != taken.constEnd();
        // The original scheme is remembered once only. Reading it again on a later call could pick
        // up the "taken" colour and make it permanent.
        if (!button->property("freeScheme").isValid())
            button->setProperty("freeScheme", int(button->colorScheme()));
        button->setColorScheme(isTaken ? fw::csNeoRose : fw::TColorScheme(button->property("freeScheme").toInt()));
        button->setProperty("taken", isTaken);
        // Machine names are operator text: escaped, so a hint never renders their markup.
        button->setToolTip(isTaken ? u"<qt>"_s + it->join(u'\n').toHtmlEscaped().replace(u'\n', u"<br>"_s)
                                   : QString());
    }
}

void TFTwe::XiButton1Click(fw::TXiButton *button)
{
    bool ok = false;
    const int n = button->caption().toInt(&ok);
    if (!ok)
        return;
    // Set before closing, so the number is in place when the caller sees the OK tag.
    m_nrwe = n;
    closeWithTag(TagOk);
}

void TFTwe::XiButton81Click()
{
    // m_nrwe keeps an earlier pick here, so the caller must go by the tag and not by nrwe().
    closeWithTag(TagCancel);
}
