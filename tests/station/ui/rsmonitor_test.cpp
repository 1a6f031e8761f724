/*
 * Checks that RsMonitorWindow shows in its labels and lamps what a Trs link object has received.
 * Frames built by ConcentratorEmulator are handed straight to receiveBytes, and Timer1Timer is
 * called before the texts are read again. The link settings and the frame builder use the same key
 * constant, since the frames are scrambled with it. A second test compares the module line for
 * portmodes 0 to 4.
 */
#include "station/ui/rsmonitor.h"

#include "station/engine/concentratorinputs.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const DescramblingKey Key{5, 6, 7, 8};

QString text(const QWidget &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QLatin1String(name));
    // A label that is not found yields a marker text with its name, so the comparison fails
    // readably instead of dereferencing null.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

bool lit(const QWidget &w, const QString &name)
{
    const auto *led = w.findChild<QWidget *>(name);
    EXPECT_NE(led, nullptr) << name.toStdString();
    // EXPECT lets the helper go on after a missing lamp, so the pointer is tested again before the
    // property is read.
    return led && led->property("lit").toBool();
}

LinkSettings settings(quint8 portmode)
{
    LinkSettings s;
    s.portmode = portmode;
    s.portNr = 3;
    s.timeout = 15;
    s.key = Key;
    return s;
}

TEST(RsMonitorWindow, ShowsTheLinkAfterAFrame)
{
    ConcentratorInputs inputs;
    Trs rs(settings(2), inputs);
    RsMonitorWindow w(rs);
    w.show();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stan wejść koncentratora"));
    // Port numbers count from one and device names from zero: portNr 3 gives /dev/ttyS2.
    EXPECT_EQ(text(w, "Label5"), QStringLiteral("Port: /dev/ttyS2  TimeOut: 15 sec."));
    EXPECT_EQ(text(w, "Label8"), QStringLiteral("skonfigurowane 2 moduły - 32 wejścia"));
    EXPECT_EQ(text(w, "LabelVirtual"),
              QStringLiteral("Wejścia wirtualne odpowiadają wejściom 1 do 16 z podziałem przez 4"));
    EXPECT_EQ(text(w, "Label6"), QStringLiteral("odebrane pakiety dobre: 0 wadliwe: 0"));

    // Inputs 1, 10, 32 and 40 (module 3, not configured) and virtual inputs 2 and 16.
    const quint64 bits = (1ull << 0) | (1ull << 9) | (1ull << 31) | (1ull << 39);
    const QByteArray good = ConcentratorEmulator::buildFrame({bits, 0x8002}, 0x77, Key);
    QByteArray bad = good;
    // Both frames have the same length, and the total of 32 bytes checked below makes that 16
    // each, so this flips one bit in the last byte.
    bad[15] = char(bad[15] ^ 1);
    rs.receiveBytes(good);
    rs.receiveBytes(bad);
    rs.Timer1Timer();

    EXPECT_EQ(text(w, "Label6"), QStringLiteral("odebrane pakiety dobre: 1 wadliwe: 1"));
    EXPECT_EQ(text(w, "Label7"), QStringLiteral("zapytań : 0   odebranych bajtów: 32 lwz: 0"));
    EXPECT_TRUE(lit(w, QStringLiteral("LedLink")));
    for (int m = 1; m <= 10; ++m) {
        for (int j = 1; j <= 8; ++j) {
            // Rows 9 and 10 carry the virtual inputs: virtual input 2 is 64 + 2 = 66, lamp Led9_2,
            // and virtual input 16 is 80, lamp Led10_8.
            const int input = 8 * (m - 1) + j;
            const bool expected = m <= 8 ? (input == 1 || input == 10 || input == 32)
                                         : (input == 66 || input == 80);
            EXPECT_EQ(lit(w, QStringLiteral("Led%1_%2").arg(m).arg(j)), expected) << "entry " << m << " bit " << j;
        }
    }

    // The request the good frame asked for goes out 4 ms later; the next tick shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rs.licznikzapytan() == 1; }, 1000));
    rs.Timer1Timer();
    EXPECT_EQ(text(w, "Label7"), QStringLiteral("zapytań : 1   odebranych bajtów: 32 lwz: 0"));

    auto *ok = w.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST(RsMonitorWindow, ModuleLineByPortmode)
{
    // Indexed by portmode; entry 0 is empty because no module text is expected there.
    const QStringList expected{QString(), QStringLiteral("skonfigurowany 1 moduł - 16 wejść"),
                               QStringLiteral("skonfigurowane 2 moduły - 32 wejścia"),
                               QStringLiteral("skonfigurowane 3 moduły - 48 wejść"),
                               QStringLiteral("skonfigurowany 4 moduły - 64 wejścia")};
    for (quint8 portmode = 0; portmode <= 4; ++portmode) {
        ConcentratorInputs inputs;
        Trs rs(settings(portmode), inputs);
        RsMonitorWindow w(rs);
        w.show();
        EXPECT_EQ(text(w, "Label8"), expected[portmode]) << "portmode " << int(portmode);
    }
}

} // namespace
