/*
 * Puts a memo control into a dialog: the caller sets a text, shows the window and reads the text
 * back after it closes. Neither button touches the memo, so the edited text is still there after
 * Anuluj and only the Tag tells whether to keep it.
 */
#include "framework/dialogs/tzr_d_amemoe.h"

#include "framework/dialogs/advmemo.h"
#include "framework/widgets/txibutton.h"

#include <QVBoxLayout>

TZR_D_AMEMOE::TZR_D_AMEMOE(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_D_AMEMOE"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("memo"));

    m_memo = new AdvMemo(this);
    m_memo->setObjectName(QStringLiteral("AdvMemo1"));

    QWidget *bottom = addPanel(this, QStringLiteral("Panel1"), 41);
    connect(addButton(bottom, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(8, 8, 75, 25)),
            &fw::TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(addButton(bottom, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"), QRect(88, 8, 75, 25)),
            &fw::TXiButton::clicked, this, &TZR_D_AMEMOE::closeForm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The memo has the only stretch factor, so it takes the height gained when the window grows.
    layout->addWidget(m_memo, 1);
    layout->addWidget(bottom);

    setClientSize(645, 504);
    centerWhenShown();
}

QString TZR_D_AMEMOE::text() const
{
    return m_memo->toPlainText();
}

void TZR_D_AMEMOE::setText(const QString &text)
{
    m_memo->setPlainText(text);
}

void TZR_D_AMEMOE::setReadOnly(bool on)
{
    m_memo->setReadOnly(on);
}

// Runs on first and later activations alike, so typing goes straight to the memo.
void TZR_D_AMEMOE::activated(bool)
{
    m_memo->setFocus();
}
