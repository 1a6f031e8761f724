/*
 * Shows a text or ini file and lets the user edit it when the caller allows that. setup must
 * follow the constructor: it loads the file, unlocks the memo if wanted and then turns on the
 * change tracking through Nofirst. An edit after that sets edch, and the OK button offers to save
 * on the strength of it. Cancelling closes without writing.
 */
#include "forms/settings/tzr_dll_d_iniedit.h"

#include "forms/settings/inimemo.h"
#include "forms/settings/settingstext.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/housemarkup.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qbn {

TZR_DLL_D_IniEdit::TZR_DLL_D_IniEdit(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_D_IniEdit"_s);
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    setClientSize(736, 504);
    AbGradient1 = addGradientPanel(*this, 0);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(u"HTMLabel1"_s);
    HTMLabel1->setGeometry(9, 6, 718, 34);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(9, 42, 718, 22);
    Edit1->setReadOnly(true);

    AdvMemo1 = new IniMemo(this);
    AdvMemo1->setObjectName(u"AdvMemo1"_s);
    AdvMemo1->setGeometry(9, 68, 718, 389);
    // The memo stays locked unless setup loads the file, so a missing or unreadable one cannot be
    // typed into and saved.
    AdvMemo1->setReadOnly(true);

    XiButton1 = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(9, 464, 120, 32));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(137, 464, 120, 32));

    connect(AdvMemo1, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText fires this signal too; Nofirst is still false during the first load, so
        // that does not count as an edit.
        if (Nofirst)
            edch = true;
    });
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_D_IniEdit::XiButton1Click);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_IniEdit::setup(const QString &prompt, const QString &caption, const QString &path, bool readOnly)
{
    SetGradientStyle(*AbGradient1, 0);
    setFormColor(StoredColor::clBlack);
    HTMLabel1->setHTMLText(prompt);
    setWindowTitle(caption.isEmpty() ? u"?"_s : caption);
    inifilename = path;

    CentreOnScreen(*this);
    // The height is taken from the OK button: with the button at y 464 the call gets 454, just
    // above it.
    CursorToForm(*this, 10, XiButton1->y() - 10);

    const SettingsText loaded = loadSettingsText(path);
    if (loaded.exists && loaded.error.isEmpty()) {
        AdvMemo1->setPlainText(loaded.text);
        m_hadBom = loaded.hadBom;
        Edit1->setText(path);
        AdvMemo1->setReadOnly(readOnly);
    } else if (loaded.exists) {
        Edit1->setText(loaded.error);
    } else {
        Edit1->setText(u"Nie znaleziono pliku [ "_s + path + u" ]"_s);
    }
    // Loading is no change of the user's.
    Nofirst = true;
    edch = false;
}

void TZR_DLL_D_IniEdit::XiButton1Click()
{
    // The tests run left to right, so the user is asked only when there is an edit in an unlocked
    // memo. Answering no still closes with TagSaved.
    if (edch && !AdvMemo1->isReadOnly() && ZDLLYesNo(u"Zapisać zmiany w pliku ini ?"_s)) {
        const QString problem = saveSettingsText(inifilename, AdvMemo1->toPlainText(), m_hadBom);
        if (!problem.isEmpty()) {
            ZDLLInfo(4, HouseMarkup::escapeOperatorText(problem));
            // After a failed save the dialog stays open and edch stays set, so the text is kept
            // for another try.
            return;
        }
        edch = false;
    }
    closeWithTag(TagSaved);
}

} // namespace qbn
