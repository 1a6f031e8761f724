/*
 * Asks the user for one line of text. The constructor builds the form at its widest, setup() then
 * fits it to one question and places it, and a button, Enter or Esc ends it through closeWithTag.
 * The Tag left by that call decides whether text() hands out the edit's content or an empty
 * string. While the symbol filter is on, eventFilter() refuses certain characters before the edit
 * sees them. setup() has to run before the form is shown, because size, limit, start text and
 * position are all set there.
 */
#include "forms/dialogs/tzr_dll_d_gt.h"

#include "forms/shell/gradientpanel.h"
#include "framework/widgets/htmllabel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qbn {

int TZR_DLL_D_GT::editWidthFor(quint32 maxLength)
{
    if (maxLength <= 30)
        return 217;
    if (maxLength <= 50)
        return 300;
    return DesignedEditWidth;
}

bool TZR_DLL_D_GT::isFilteredSymbol(QChar c)
{
    static const QString symbols = QStringLiteral(".,/\\@#$%()[]<>?*^{}-:;\"");
    return symbols.contains(c);
}

TZR_DLL_D_GT::TZR_DLL_D_GT(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_GT"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(DesignedEditWidth + 22, 108);
    AbGradient1 = addGradientPanel(*this, 2);
    // The designed look: gradient style 0.
    SetGradientStyle(*AbGradient1, 0);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(11, 10, DesignedEditWidth, 24);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(11, 40);

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("OK"));
    XiButton1->setGeometry(11, 68, 105, 30);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Anuluj"));
    XiButton2->setGeometry(122, 68, 105, 30);

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    setEnterAction([this] { closeWithTag(TagOk); });
    setEscapeAction([this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_GT::setup(const QString &startText, const QString &caption, const QString &prompt, quint32 style,
                         quint32 maxLength, bool symbolFilter)
{
    if (style <= 1) {
        SetGradientStyle(*AbGradient1, int(style));
        XiButton1->setCaption(QStringLiteral("OK"));
    }
    only_symbol = symbolFilter;

    const int editWidth = editWidthFor(maxLength);
    // Only the width follows the limit; the height stays as designed. A limit of 40 gives an edit
    // 300 wide in a form of 322.
    Edit1->resize(editWidth, Edit1->height());
    // QLineEdit's own ceiling stands for "no limit" and for lengths beyond it.
    constexpr quint32 noLimit = 32767;
    // Set before the text, so the start text is cut to this limit and not to one left from before:
    // with 5, "abcdefg" becomes "abcde". Both 0 and 100000 end up as 32767.
    Edit1->setMaxLength(maxLength == 0 || maxLength > noLimit ? int(noLimit) : int(maxLength));
    Edit1->setText(startText);

    HTMLabel1->setHTMLText(prompt);
    int clientHeight = height();
    // With no prompt the buttons move up by 24, from 68 to 44, into the label's place, and the
    // height shrinks by the same 24, from 108 to 84.
    if (prompt.isEmpty()) {
        XiButton1->move(XiButton1->x(), 44);
        XiButton2->move(XiButton2->x(), 44);
        clientHeight = 84;
    }
    // The 22 is the margin of 11 on both sides. The narrowest form is 217 + 22 = 239 wide, which
    // still holds the second button, whose right edge is at 227.
    resize(editWidth + 22, clientHeight);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("?") : caption);
    FormAtCursor(*this);
}

QString TZR_DLL_D_GT::text() const
{
    // The edit keeps what was typed after "Anuluj" too, so the tag has to be asked first.
    return Tag == TagOk ? Edit1->text() : QString();
}

void TZR_DLL_D_GT::activated(bool first)
{
    // The start text is selected, so typing replaces it and End keeps it.
    if (first) {
        Edit1->setFocus();
        Edit1->selectAll();
    }
}

bool TZR_DLL_D_GT::eventFilter(QObject *watched, QEvent *event)
{
    // The form previews every key of its window (TagDialog), so the edit's keys pass here first.
    if (watched == Edit1 && only_symbol && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as the arrows, fail the size test and go on to the edit.
        if (typed.size() == 1 && isFilteredSymbol(typed.front())) {
            QApplication::beep();
            // Returning true ends the event here, so the character never reaches the edit.
            return true;
        }
    }
    return TagDialog::eventFilter(watched, event);
}

} // namespace qbn
