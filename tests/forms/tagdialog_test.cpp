// The forms' base: Enter and Esc act only where a form gives them an action, before the focused
// control sees them, and never as QDialog's reject or default button.
#include "framework/widgets/tagdialog.h"

#include "formdriver.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class Form : public qbn::TagDialog
{
public:
    Form()
    {
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Przycisk"), this);
        // The button is made the default on purpose: if QDialog's own handling of Enter got
        // through, it would click the button and the counter would show it.
        button->setAutoDefault(true);
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this] { ++buttonClicks; });
        resize(200, 100);
    }
    QLineEdit *edit;
    QPushButton *button;
    int buttonClicks = 0;
};

struct KeyCase
{
    const char *name;
    Qt::Key key;
    bool withEnterAction;
    bool withEscapeAction;
    int expectedTag;
    bool expectedOpen;
};

class TagDialogKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(TagDialogKeys, ActOnlyWhereTheFormSaysSo)
{
    const KeyCase &c = GetParam();
    Form form;
    // A known start value, so that a case without an action can show that the tag was left alone.
    form.Tag = 0;
    if (c.withEnterAction)
        form.setEnterAction([&form] { form.closeWithTag(10); });
    if (c.withEscapeAction)
        form.setEscapeAction([&form] { form.closeWithTag(3); });
    form.show();
    form.edit->setFocus();
    // Both kinds of focused control get the key, since a line edit and a button treat Enter
    // differently. Where an action is set, the first key already closes the form.
    QTest::keyClick(form.edit, c.key);
    QTest::keyClick(form.button, c.key);
    EXPECT_EQ(form.Tag, c.expectedTag);
    EXPECT_EQ(form.isVisible(), c.expectedOpen);
    EXPECT_EQ(form.buttonClicks, 0) << "a default button never takes Enter";
}

// Some cases set only the action of the other key, so a mix-up of Enter and Esc would show as a
// wrong tag or a closed form.
INSTANTIATE_TEST_SUITE_P(
    Keys, TagDialogKeys,
    ::testing::Values(KeyCase{"EnterWithoutAction", Qt::Key_Return, false, true, 0, true},
                      KeyCase{"KeypadEnterWithoutAction", Qt::Key_Enter, false, false, 0, true},
                      KeyCase{"EscWithoutAction", Qt::Key_Escape, true, false, 0, true},
                      KeyCase{"EnterAction", Qt::Key_Return, true, true, 10, false},
                      KeyCase{"KeypadEnterAction", Qt::Key_Enter, true, false, 10, false},
                      KeyCase{"EscAction", Qt::Key_Escape, false, true, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TagDialog, KeysOfAnotherWindowAreNotPreviewed)
{
    Form form;
    int enters = 0;
    // The action counts without closing, so the form is still open for the second key.
    form.setEnterAction([&enters] { ++enters; });
    form.show();
    QWidget other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    QTest::keyClick(otherEdit, Qt::Key_Return);
    EXPECT_EQ(enters, 0);
    // The counter-check: the action does work in its own window, so the zero above means
    // something.
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
}

TEST(TagDialog, ShowModalTagStartsAtZeroAndClosingByTheBorderKeepsIt)
{
    Form form;
    // A leftover tag from earlier use; without the reset in showModalTag() the call would return
    // 10.
    form.Tag = 10;
    // The driver must exist before the modal call, which does not return until the dialog is
    // closed.
    formtest::FormDriver driver([](QDialog &d) { d.close(); });
    EXPECT_EQ(form.showModalTag(), 0);
}

} // namespace
