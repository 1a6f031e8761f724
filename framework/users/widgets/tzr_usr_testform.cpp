/*
 * Shows the current user's profile and rights for trying out other combinations. The first show
 * copies them from the users object into the controls, and OK writes them back into CU in memory,
 * while Cancel leaves CU untouched. No database row is written.
 */
#include "framework/users/widgets/tzr_usr_testform.h"

#include "framework/dialogs/htmlchecklist.h"
#include "framework/users/tzr_usr.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TZR_USR_TestForm::TZR_USR_TestForm(TZR_Usr &usr, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_usr(usr)
    , ComboBox1(new QComboBox(this))
    , CheckList1(new HtmlCheckList(this))
    , XiButton1(new QPushButton(u"OK"_s, this))
    , XiButton2(new QPushButton(u"Anuluj"_s, this))
{
    setWindowTitle(u"Uprawnienia"_s);
    resize(456, 590);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    CheckList1->setObjectName(u"CheckList1"_s);
    XiButton1->setObjectName(u"XiButton1"_s);
    XiButton2->setObjectName(u"XiButton2"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(XiButton1);
    buttons->addWidget(XiButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addWidget(CheckList1, 1);
    layout->addLayout(buttons);

    connect(XiButton1, &QPushButton::clicked, this, &TZR_USR_TestForm::okClicked);
    connect(XiButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Filled only once, so showing the window again keeps the ticks already changed.
void TZR_USR_TestForm::showEvent(QShowEvent *event)
{
    if (!m_filled) {
        m_filled = true;
        fill();
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TZR_USR_TestForm::fill()
{
    const TZR_USR_SET &set = m_usr.uset;
    const int profiles = qBound(0, set.p_max, TZR_USR_SET::MaxProfiles);
    for (int n = 1; n <= profiles; ++n)
        ComboBox1->addItem(set.p_names[n]);
    ComboBox1->setMaxVisibleItems(qMax(1, profiles));
    // Profile 0 gives index -1, which leaves the box without a selection; okClicked turns -1 back
    // into 0.
    ComboBox1->setCurrentIndex(m_usr.CU.profil - 1);
    for (int k = 1; k <= TZR_Usr::RightCount; ++k) {
        const QString name = set.lu_names[k].toHtmlEscaped();
        CheckList1->addHtmlItem(set.lu_mode[k] ? u"<font color=\"clRed\">"_s + name + u"</font>"_s : name,
                                m_usr.CU.uprawnienia[k]);
    }
}

// The ticks alone decide the rights: choosing another profile does not recompute them. List rows
// count from 0, so right 1 is row 0.
void TZR_USR_TestForm::okClicked()
{
    m_usr.CU.profil = ComboBox1->currentIndex() + 1;
    for (int k = 1; k <= TZR_Usr::RightCount; ++k)
        m_usr.CU.uprawnienia[k] = CheckList1->isChecked(k - 1);
    accept();
}

// exec blocks until the window closes, so the form can live on the stack and usr need only outlast
// this call.
void TZR_USR_TestForm::showFor(TZR_Usr &usr)
{
    TZR_USR_TestForm form(usr, QApplication::activeWindow());
    form.exec();
}
