// The supervisor editor's rules: pieces-per-pulse rounding, text capacities, stored values the
// drop-downs cannot show, and which picture files are taken.
#include "station/config/supervisoreditlogic.h"

#include "tests/support/tempfolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Logic = SupervisorEditLogic;

namespace {

// Each stored gniazd is checked twice: as the number shown, and as the number applyTo writes after
// a trip through fromRecord. A record holding 2.5 that is opened and saved untouched therefore
// ends up holding 2.0.
TEST(SupervisorEditLogic, GniazdShowsAsTheNearestWholeNumberHalvesToEven)
{
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.49 and 2.51 round
    // normally. The last rows pin the range 0 to 999 and NaN as 0; casting NaN, infinity or 3.0e38
    // straight to int would be undefined in C++.
    const struct
    {
        const char *name;
        float stored;
        int shown;
    } cases[] = {
        {"TwoAndAHalfDown", 2.5f, 2},
        {"ThreeAndAHalfUp", 3.5f, 4},
        {"HalfDownToZero", 0.5f, 0},
        {"Zero", 0.0f, 0},
        {"JustBelowHalf", 2.49f, 2},
        {"JustAboveHalf", 2.51f, 3},
        {"NegativeKeptInRange", -3.0f, 0},
        {"AboveRange", 1500.0f, 999},
        {"Huge", 3.0e38f, 999},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
        {"Infinite", std::numeric_limits<float>::infinity(), 999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Logic::shownGniazd(c.stored), c.shown);

        TPPNadzorca record;
        record.gniazd = c.stored;
        TPPNadzorca written = record;
        Logic::applyTo(Logic::fromRecord(record), written);
        EXPECT_EQ(written.gniazd, float(c.shown));
    }
}

TEST(SupervisorEditLogic, TextsAreCutToWhatTheirFieldsHold)
{
    // One character outside the basic plane, which QString holds as two UTF-16 units, so size()
    // and the number of characters differ.
    const QString emoji = u"\U0001F600"_s;
    const struct
    {
        // Capacity counts characters of a one-byte code page: 60 times "ł" is cut to 50, not to
        // the 25 that UTF-8 would allow. In the surrogate row 49 letters and one question mark
        // fill the 50 places, and "bc" falls off.
        const char *name;
        QString text;
        int capacity;
        QString written;
    } cases[] = {
        {"LongNameCutTo100", QString(150, u'N'), 100, QString(100, u'N')},
        {"LongMessageCutTo50", QString(60, u'm'), 50, QString(50, u'm')},
        {"PolishLettersAreOneByteEach", QString(60, u'ł'), 50, QString(50, u'ł')},
        {"ExactlyFull", QString(30, u'j'), 30, QString(30, u'j')},
        {"ShortUntouched", u"Prasa – łącznik €"_s, 100, u"Prasa – łącznik €"_s},
        {"OutsideTheCodePageBecomesQuestionMarks", u"żółw 水"_s, 100, u"żółw ?"_s},
        {"SurrogatePairCountsAsOneCharacter", QString(49, u'a') + emoji + u"bc"_s, 50, QString(49, u'a') + u"?"_s},
        {"Empty", QString(), 50, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Logic::cutText(c.text, c.capacity), c.written);
    }

    // Each text is longer than its field and has its own filler character, so a wrong capacity or
    // two swapped fields would show in the record.
    Logic::Fields fields;
    fields.nazwa = QString(150, u'n');
    fields.opis = QString(250, u'o');
    fields.jednostka = QString(40, u'j');
    fields.evTxtOn = QString(60, u'+');
    fields.evTxtOff = QString(60, u'-');
    TPPNadzorca record;
    Logic::applyTo(fields, record);
    EXPECT_EQ(record.nazwa, QString(100, u'n'));
    EXPECT_EQ(record.Opis, QString(200, u'o'));
    EXPECT_EQ(record.jednostka, QString(30, u'j'));
    EXPECT_EQ(record.DB.ev_txt_on, QString(50, u'+'));
    EXPECT_EQ(record.DB.ev_txt_off, QString(50, u'-'));
    // What the editor writes is what the stored record gives back.
    EXPECT_EQ(TPPNadzorca::decode(record.encode()), record);
}

TEST(SupervisorEditLogic, StoredValuesOutsideTheControlsAreShownInRangeOrKept)
{
    // The first five values lie past the last item of their drop-downs, the last three outside the
    // limits of their number boxes. The two kinds are treated differently on the way back.
    TPPNadzorca record;
    record.MODE = 7;
    record.panel_kolor = 9;
    record.timemode = 3;
    record.trybczascykl = 200;
    record.tryb_wydajnosc = 4;
    record.we = 0;
    record.filtry.top_on = -5;
    record.timett = 100000;

    const Logic::Fields fields = Logic::fromRecord(record);
    // An index of -1 is how a QComboBox says that nothing is chosen.
    EXPECT_EQ(fields.mode, -1);
    EXPECT_EQ(fields.panelKolor, -1);
    EXPECT_EQ(fields.timemode, -1);
    EXPECT_EQ(fields.trybCzasCykl, -1);
    EXPECT_EQ(fields.trybWydajnosc, -1);
    // Numbers move to the nearest limit instead: 0 becomes input 1, -5 becomes 0 and 100000
    // becomes 999.
    EXPECT_EQ(fields.we, 1);
    EXPECT_EQ(fields.topOn, 0);
    EXPECT_EQ(fields.timett, 999);

    // This has to start as a copy of the record: for an index of -1 applyTo leaves the field
    // alone, so the 7 in MODE survives only because it was already there.
    TPPNadzorca written = record;
    Logic::applyTo(fields, written);
    // A drop-down with no item chosen keeps what was stored; numbers are written as shown.
    EXPECT_EQ(written.MODE, 7);
    EXPECT_EQ(written.panel_kolor, 9);
    EXPECT_EQ(written.timemode, 3);
    EXPECT_EQ(written.trybczascykl, 200);
    EXPECT_EQ(written.tryb_wydajnosc, 4);
    EXPECT_EQ(written.we, 1);
    EXPECT_EQ(written.filtry.top_on, 0);
    EXPECT_EQ(written.timett, 999);
}

TEST(SupervisorEditLogic, PicturesAreTakenOnlyAsBmpsUpTo250By120)
{
    TempFolder folder;
    const auto image = [](int w, int h) {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(QColor(10, 120, 200));
        return i;
    };
    // The files pair content with misleading names: a BMP called .jpg must be taken and a PNG
    // called .bmp refused, so the extension cannot decide. One pixel over either limit is enough
    // for a refusal.
    ASSERT_TRUE(image(250, 120).save(folder.filePath(u"full.bmp"_s), "BMP"));
    ASSERT_TRUE(image(1, 1).save(folder.filePath(u"tiny.bmp"_s), "BMP"));
    ASSERT_TRUE(image(40, 30).save(folder.filePath(u"upper.BMP"_s), "BMP"));
    ASSERT_TRUE(image(40, 30).save(folder.filePath(u"named-jpg.jpg"_s), "BMP"));
    ASSERT_TRUE(image(251, 120).save(folder.filePath(u"wide.bmp"_s), "BMP"));
    ASSERT_TRUE(image(250, 121).save(folder.filePath(u"tall.bmp"_s), "BMP"));
    ASSERT_TRUE(image(40, 30).save(folder.filePath(u"png.bmp"_s), "PNG"));
    // It begins with the two letters of a BMP signature, so checking the signature alone would let
    // it through.
    folder.write(u"text.bmp"_s, "BM this is no bitmap at all");
    folder.write(u"empty.bmp"_s, QByteArray());

    using V = Logic::PictureVerdict;
    const struct
    {
        const char *file;
        V verdict;
        // Compared only for accepted files; the refused rows leave it unset.
        QSize size;
    } cases[] = {
        {"full.bmp", V::Accepted, {250, 120}},
        {"tiny.bmp", V::Accepted, {1, 1}},
        {"upper.BMP", V::Accepted, {40, 30}},
        {"named-jpg.jpg", V::Accepted, {40, 30}},
        {"wide.bmp", V::TooLarge, {}},
        {"tall.bmp", V::TooLarge, {}},
        {"png.bmp", V::NotBmp, {}},
        {"text.bmp", V::NotBmp, {}},
        {"empty.bmp", V::NotBmp, {}},
        {"missing.bmp", V::NotBmp, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Logic::Picture picture = Logic::loadPicture(folder.filePath(QString::fromLatin1(c.file)));
        EXPECT_EQ(picture.verdict, c.verdict);
        if (c.verdict == V::Accepted) {
            EXPECT_EQ(picture.image.size(), c.size);
            // Stored as a BMP file that reads back as the same picture.
            EXPECT_TRUE(picture.bmp.startsWith("BM"));
            // The image has one colour throughout, so a single pixel is enough to compare the
            // colours.
            const QImage stored = QImage::fromData(picture.bmp, "BMP");
            EXPECT_EQ(stored.size(), c.size);
            EXPECT_EQ(stored.pixel(0, 0), picture.image.pixel(0, 0));
        } else {
            // A refused file hands back no bytes, so a caller has nothing to store by mistake.
            EXPECT_TRUE(picture.bmp.isEmpty());
        }
    }
    EXPECT_EQ(Logic::refusal(V::NotBmp), u"Plik nie jest rysunkiem w formacie BMP !"_s);
    EXPECT_EQ(Logic::refusal(V::TooLarge), u"Maksymalny rozmiar grafiki 250 x 120 pixeli !"_s);
}

} // namespace
