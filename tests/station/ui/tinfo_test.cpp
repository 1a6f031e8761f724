// The about box's texts and the web label: only http and https addresses are ever opened.
#include "station/ui/tinfo.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/widgets/htmllabel.h"
#include "station/engine/stationdata.h"
#include "station/ui/tvlabelweb.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const TDateTime Start = TDateTime::encode(2026, 11, 3, 6, 15, 42);

} // namespace

TEST(Tinfo, StartTextByPortMode)
{
    // The expected prefix goes through the same date formatter, so the cases test the markup and
    // the port part, not the date layout.
    const QString start = QStringLiteral("Start programu : <b>") + FormatDateTime(QStringLiteral("c"), Start)
                          + QStringLiteral("</b><br>");
    struct Case
    {
        quint8 portmode, port_nr;
        QString tail;
    };
    // Portmode 0 gives the simulation line and leaves the port number out, 1 and 4 show the
    // number, and 5 adds nothing after the start time.
    const Case cases[] = {
        {0, 1, QStringLiteral("Tryb <b>symulacji</b> koncentratora<br>")},
        {1, 3, QStringLiteral("COM:<b>3</b><br>")},
        {4, 8, QStringLiteral("COM:<b>8</b><br>")},
        {5, 2, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.portmode));
        EXPECT_EQ(Tinfo::startHtml(Start, c.portmode, c.port_nr), start + c.tail);
    }
}

TEST(Tinfo, ShowsTheSameStartEveryTime)
{
    TGlobalVar g;
    g.portmode = 0;
    InstallationTexts texts;
    texts.www = QStringLiteral("https://example.com/");
    // The tags must appear as typed, which is why the label is checked below for the plain text
    // format.
    texts.notice = QStringLiteral("<b>not markup</b>");
    for (int i = 0; i < 2; ++i) {
        Tinfo info(texts);
        info.fill(Start, g);
        EXPECT_EQ(info.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("PID: 2.11"));
        // Portmode 0 leaves the port out of the text, so the 0 passed here as port number does not
        // affect the comparison.
        EXPECT_EQ(info.findChild<fw::HtmlLabel *>(QStringLiteral("HTMLabel1"))->HTMLText(),
                  Tinfo::startHtml(Start, 0, 0));
        const auto *notice = info.findChild<QLabel *>(QStringLiteral("Label2"));
        EXPECT_EQ(notice->textFormat(), Qt::PlainText);
        EXPECT_EQ(info.VLabelWeb1()->flink(), texts.www);
        EXPECT_EQ(info.size(), QSize(573, 284));
    }
}

TEST(TVLabelWeb, OpensOnlyWebAddresses)
{
    struct Case
    {
        const char *link;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/", true},
        {"http://example.com/kontakt?x=1", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"example.com", false},
        {"http://", false},
        {"", false},
        {"smb://server/share", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        QStringList opened;
        // The opener is set on the class, not on one label. This one records the link instead of
        // launching a browser, and returns true as if the opening had worked.
        TVLabelWeb::setOpener([&](const QString &link) {
            opened << link;
            return true;
        });
        TVLabelWeb label;
        label.setLink(QString::fromUtf8(c.link));
        label.resize(200, 20);
        int clicks = 0;
        QObject::connect(&label, &TVLabelWeb::clicked, [&] { ++clicks; });
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
        EXPECT_EQ(clicks, 1) << "the ordinary click runs either way";
        // The lambda refers to this pass's list, so it has to be replaced before that list goes
        // out of scope.
        TVLabelWeb::setOpener({});
    }
}
