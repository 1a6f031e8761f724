/*
 * Shows a list of strings as read-only text, one string per line, and closes on OK.
 */
#include "framework/dialogs/tzr_d_slview.h"

#include "framework/widgets/txibutton.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TZR_D_SLView::TZR_D_SLView(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_D_SLView"));
    useToolWindowLook();

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // Without wrapping each string stays on one row, and long ones are reached with the horizontal
    // scroll bar.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QWidget *bottom = addPanel(this, QStringLiteral("Panel1"), 34, StoredColor::clWhite);
    connect(addButton(bottom, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(8, 4, 75, 25)),
            &fw::TXiButton::clicked, this, &TZR_D_SLView::closeForm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo, 1);
    layout->addWidget(bottom);

    setClientSize(690, 514);
    centerWhenShown();
}

void TZR_D_SLView::setLines(const QStringList &lines)
{
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TZR_D_SLView::lines() const
{
    // The text is split afresh, so the result can differ from what setLines got: an empty list
    // comes back as one empty string, and a string holding a line break comes back as two.
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}
