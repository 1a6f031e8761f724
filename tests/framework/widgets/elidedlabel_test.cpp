// The label for texts the user or the data choose: however long its text, the window it stands in
// keeps its minimum width; cut, it shows "…" and the whole text as its tooltip; whole, it draws
// as a plain label does.
#include "framework/helpers/arialfont.h"
#include "framework/widgets/elidedlabel.h"
#include "tests/support/longtexts.h"
#include "tests/support/textfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window whose only other control is a short button, laid out beside the label as the month
// report lays out its machine name.
struct LabelWindow
{
    LabelWindow()
    {
        window.setFont(ArialFont::make());
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new QPushButton(u"Generuj"_s, &window));
        label = new fw::ElidedLabel(&window);
        label->setObjectName(u"Machine"_s);
        row->addWidget(label, 1);
    }
    QWidget window;
    fw::ElidedLabel *label = nullptr;
};

const QString MachineName100 = longMachineName();

QString longPath()
{
    return longPathUnder(u"/home/operator"_s);
}

TEST(ElidedLabel, NoTextWidensItsWindowAndACutTextIsWholeInTheTooltip)
{
    ASSERT_EQ(MachineName100.size(), 100);
    const struct Case
    {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"short name", u"Prasa 1"_s},
        {"100-character name", MachineName100},
        {"250-character path", u"Zapisano: "_s + longPath()},
    };
    LabelWindow reference;
    const int least = reference.window.minimumSizeHint().width();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LabelWindow w;
        w.label->setText(c.text);
        EXPECT_EQ(w.label->text(), c.text) << "the whole text, not what is drawn";
        EXPECT_EQ(w.window.minimumSizeHint().width(), least);
        w.window.resize(300, 40);
        w.window.show();
        QApplication::sendPostedEvents();
        const bool fits = w.label->fontMetrics().horizontalAdvance(c.text) <= w.label->contentsRect().width();
        EXPECT_EQ(w.label->isElided(), !fits);
        EXPECT_EQ(w.label->toolTip(), fits ? QString() : c.text);
        // The fit check takes the cut text as whole, for its tooltip says it all.
        for (const textfit::Cut &cut : textfit::cutTexts(w.window))
            ADD_FAILURE() << cut.describe().toStdString();
        // Wide enough again, the tooltip goes.
        w.window.resize(2400, 40);
        QApplication::sendPostedEvents();
        EXPECT_FALSE(w.label->isElided());
        EXPECT_EQ(w.label->toolTip(), QString());
    }
}

TEST(ElidedLabel, DrawsTheStartOfACutTextAndTheWholeOfAShortOne)
{
    LabelWindow cut;
    cut.label->setText(MachineName100);
    LabelWindow start;
    start.label->setText(u"Szlifierka do wałków"_s);
    LabelWindow plain;
    auto *reference = new QLabel(u"Szlifierka do wałków"_s, &plain.window);
    plain.window.layout()->replaceWidget(plain.label, reference);
    delete plain.label;
    for (LabelWindow *w : {&cut, &start}) {
        w->window.resize(300, 40);
        w->window.show();
    }
    plain.window.resize(300, 40);
    plain.window.show();
    QApplication::sendPostedEvents();
    ASSERT_TRUE(cut.label->isElided());
    ASSERT_FALSE(start.label->isElided());
    const auto image = [](QWidget &w) { return w.grab().toImage(); };
    // A short text looks as a plain label draws it.
    EXPECT_EQ(image(*start.label), image(*reference));
    // A cut one starts as the name starts: its first letters' pixels are those of the short text.
    const QImage whole = image(*start.label);
    const QImage drawn = image(*cut.label);
    const int firstWord = cut.label->fontMetrics().horizontalAdvance(u"Szlifierka"_s);
    EXPECT_EQ(drawn.copy(0, 0, firstWord, drawn.height()), whole.copy(0, 0, firstWord, whole.height()));
}

} // namespace
