// The box shown after an exception left an event handler.
#include "framework/dialogs/exceptionreportbox.h"

#include "framework/widgets/modalrunner.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The runner's handler plays the user: it shows the box, clicks DetailsButton, then OkButton, and
// copies what it sees into locals. The checks run after showExceptionReportBox has returned, so
// they compare copies and touch no widget.
TEST(ExceptionReportBox, DetailsButtonShowsTheReportAndKeepsItsPolishCaption)
{
    QString before, after, detailsText, message;
    bool hiddenAtFirst = false, shownAfterClick = false, onTop = false;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        auto *button = d.findChild<QPushButton *>(u"DetailsButton"_s);
        auto *details = d.findChild<QPlainTextEdit *>(u"Details"_s);
        EXPECT_TRUE(button && details);
        // A missing widget ends the handler before either pointer is used. The locals then keep
        // their initial values, so the later checks fail too instead of passing by accident.
        if (!button || !details)
            return 0;
        onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        message = d.findChild<QLabel *>(u"Message"_s)->text();
        before = button->text();
        // A child of a hidden window also counts as not visible, so this says something about the
        // details only because d.show() ran first.
        hiddenAtFirst = !details->isVisible();
        QTest::mouseClick(button, Qt::LeftButton);
        after = button->text();
        shownAfterClick = details->isVisible();
        detailsText = details->toPlainText();
        QTest::mouseClick(d.findChild<QPushButton *>(u"OkButton"_s), Qt::LeftButton);
        return d.result();
    });
    showExceptionReportBox(u"std::runtime_error: brak pliku\nw: TMTarvoForm::Timer1Timer"_s);

    EXPECT_EQ(before, u"Zobacz szczegóły raportu o błędach"_s);
    EXPECT_EQ(after, before) << "the caption stays when the details open";
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(shownAfterClick);
    EXPECT_EQ(message, u"W programie wystąpił nieoczekiwany problem ! :("_s);
    EXPECT_TRUE(detailsText.startsWith(u"Szczegółowy raport o błedach i problemach\n\n"_s));
    EXPECT_TRUE(detailsText.endsWith(u"w: TMTarvoForm::Timer1Timer"_s));
    EXPECT_TRUE(onTop);
}

} // namespace
