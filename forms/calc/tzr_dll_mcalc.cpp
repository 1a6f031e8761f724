#include "forms/calc/tzr_dll_mcalc.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

namespace qbn {

namespace {
constexpr int Key = 28;
constexpr int Column[5] = {4, 34, 64, 94, 124};
constexpr int Row[5] = {36, 70, 104, 138, 178};
} // namespace

TZR_DLL_mCalc::TZR_DLL_mCalc(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_mCalc"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(DesignedClient);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 2);

    Entry = new QLabel(this);
    Entry->setObjectName(QStringLiteral("Entry"));
    Entry->setGeometry(4, 4, 146, 28);
    Entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Entry->setAutoFillBackground(true);
    Entry->setContentsMargins(4, 0, 4, 0);
    QPalette palette = Entry->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    Entry->setPalette(palette);
    QFont font = Entry->font();
    font.setPointSize(12);
    font.setBold(true);
    Entry->setFont(font);
    Entry->setText(QStringLiteral("0"));

    auto key = [this](const char *name, const QString &caption, int column, int row) {
        TXiButton *button =
            addButton(this, QLatin1String(name), caption, QRect(Column[column], Row[row], Key, Key));
        button->setstyl(2);
        return button;
    };
    // Digits 7 8 9 / 4 5 6 / 1 2 3 / 0; XiButtonN carries digit N - 1.
    for (int d = 0; d <= 9; ++d) {
        const int row = d == 0 ? 3 : 2 - (d - 1) / 3;
        const int column = d == 0 ? 0 : (d - 1) % 3;
        const QByteArray name = "XiButton" + QByteArray::number(d + 1);
        TXiButton *button = key(name.constData(), QString::number(d), column, row);
        connect(button, &TXiButton::clicked, this, [this, d] { m_engine.digit(d); refresh(); });
    }
    XiButton17 = key("XiButton17", QStringLiteral("."), 1, 3);
    TXiButton *equals = key("XiButton12", QStringLiteral("="), 2, 3);
    TXiButton *divide = key("XiButton14", QStringLiteral("/"), 3, 0);
    TXiButton *multiply = key("XiButton13", QStringLiteral("x"), 3, 1);
    TXiButton *subtract = key("XiButton18", QStringLiteral("-"), 3, 2);
    TXiButton *add = key("XiButton11", QStringLiteral("+"), 3, 3);
    TXiButton *allClear = addButton(this, QStringLiteral("XiButton16"), QStringLiteral("AC"),
                                    QRect(Column[4], Row[0], Key, Key));
    TXiButton *sign = key("XiButton22", QStringLiteral("- / +"), 4, 1);
    TXiButton *plusOne = key("XiButton15", QStringLiteral("+1"), 4, 2);
    TXiButton *minusOne = key("XiButton19", QStringLiteral("-1"), 4, 3);
    TXiButton *okButton = addButton(this, QStringLiteral("XiButton20"), QStringLiteral("OK"), QRect(4, Row[4], 71, 28));
    TXiButton *cancel =
        addButton(this, QStringLiteral("XiButton21"), QStringLiteral("Anuluj"), QRect(79, Row[4], 71, 28));

    using Op = MiniCalcEngine::Op;
    const std::pair<TXiButton *, Op> operators[] = {
        {add, Op::Add}, {subtract, Op::Subtract}, {multiply, Op::Multiply}, {divide, Op::Divide}};
    for (const auto &[button, op] : operators)
        connect(button, &TXiButton::clicked, this, [this, op] { m_engine.operatorKey(op); refresh(); });
    connect(equals, &TXiButton::clicked, this, [this] { m_engine.equals(); refresh(); });
    connect(allClear, &TXiButton::clicked, this, [this] { m_engine.allClear(); refresh(); });
    connect(XiButton17, &TXiButton::clicked, this, [this] { m_engine.point(); refresh(); });
    connect(sign, &TXiButton::clicked, this, [this] { m_engine.toggleSign(); refresh(); });
    connect(plusOne, &TXiButton::clicked, this, [this] { m_engine.step(1); refresh(); });
    connect(minusOne, &TXiButton::clicked, this, [this] { m_engine.step(-1); refresh(); });
    connect(okButton, &TXiButton::clicked, this, [this] {
        m_engine.takeEntry();
        closeWithTag(TagOk);
    });
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_mCalc::setup(const QString &caption, double start, bool integerOnly)
{
    setWindowTitle(caption);
    m_engine.setPointAllowed(!integerOnly);
    XiButton17->setEnabled(!integerOnly);
    m_engine.start(start);
    refresh();
    FormAtCursor(*this);
}

void TZR_DLL_mCalc::refresh()
{
    Entry->setText(m_engine.entry());
}

} // namespace qbn
