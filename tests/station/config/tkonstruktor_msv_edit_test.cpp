// The supervisor editor and the input picker over a fresh station database: what the controls
// show, what "OK" publishes, what never gets written, and the picture table.
#include "station/config/tkonstruktor_msv_edit.h"

#include "framework/core/installationtextfile.h"
#include "framework/core/quickhelp.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/clock.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/config/tftwe.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include "tests/station/stationrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The supervisor being edited: its index in the published configuration and the id of its row in
// MSNV_GR. The fixture also fills Nr + 1, as a neighbour that a save must leave alone.
constexpr int Nr = 5;

// A station over a fresh database in a program folder of its own; its module's dialog facade
// is the rig's.
struct Rig : StationRig
{
    // The base class is built before these members, so station and dialog already exist when the
    // pointers and references are taken from them.
    Rig()
        : StationRig(Setup{true, {}, false, u"msv_edit_test"_s}),
          svBase(&station->svBase()),
          tmdm(&station->tmdm()),
          config(station->config()),
          globalVar(station->globalVar()),
          moduleDialog(dialog)
    {
    }

    TSVBase *svBase;
    TTMDM *tmdm;
    SupervisorConfig &config;
    TGlobalVar &globalVar;
    // This is not the dialog the editor gets: the fixture has one of its own for that, so the
    // questions and messages counted in the tests are the editor's.
    ScriptedDialog &moduleDialog;
};

// The values lie within the limits of the controls, so filling the editor and saving it untouched
// gives back the same record. Fields such as we_reset, we_blok and tryb_kasowania are set although
// no test edits them, to show that a save carries them over.
TPPNadzorca sampleRecord()
{
    TPPNadzorca r;
    r.Use = true;
    r.MODE = 1;
    r.nazwa = u"Prasa 5 – łącznik"_s;
    r.jednostka = u"szt."_s;
    r.Opis = u"Hala B, linia 2"_s;
    r.we = 12;
    r.we_reset = 3;
    r.we_blok = 4;
    r.we_status = 6;
    r.notwe = true;
    r.filtry = {2, 3, 4};
    r.gniazd = 3.0f;
    r.timemode = 1;
    r.timett = 20;
    r.mpczas = 45;
    r.trybczascykl = 1;
    r.tryb_wydajnosc = 3;
    r.tryb_kasowania = 2;
    r.panel_kolor = 2;
    r.lampa_off = true;
    r.use_status = true;
    // DB is filled by position, with the switch-off message before the switch-on one. Both are
    // strings, so a swap here would still compile.
    r.DB = {true, 300, true, true, u"Stop prasy"_s, u"Start prasy"_s, true, false};
    r.kasowanie = true;
    r.b2 = true;
    r.b4 = true;
    r.i1 = 11;
    r.i4 = -4;
    r.st1 = u"rezerwa"_s;
    r.st2 = u"x"_s;
    return r;
}

// What a control holds, as one comparable value.
QVariant valueOf(const QWidget *w)
{
    // The casts also accept a null pointer, so a control that was not found falls through to the
    // empty value at the end and fails the comparison instead of crashing.
    if (auto *box = qobject_cast<const QCheckBox *>(w))
        return box->isChecked();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentIndex();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *spin = qobject_cast<const QSpinBox *>(w))
        return spin->value();
    return {};
}

// Goes through the setters and not through key presses, so the limits on typed numbers are tested
// separately with QTest::keyClicks.
void setValue(QWidget *w, const QVariant &value)
{
    if (auto *box = qobject_cast<QCheckBox *>(w))
        box->setChecked(value.toBool());
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(value.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(value.toString());
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(value.toInt());
    else
        ADD_FAILURE() << "not a control";
}

// RGB32 has no transparency, so the colour comes back unchanged from a BMP. The default red is
// what the test of "Anuluj" looks for in the stored picture.
QImage filledImage(int w, int h, QColor colour = QColor(200, 40, 40))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory through a QBuffer and gives the bytes in the form in which SetPicture is
// handed them.
QByteArray bmpBytes(const QImage &image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp;
}

// Each test gets an editor for supervisor 5 over a published configuration in which 5 and 6 are
// filled. Tests with a table call SetUp again for every case: that publishes the sample afresh and
// replaces the editor, but the station, its database and the calls recorded by dialog live on, so
// those loops end with dialog.clear().
class SupervisorEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(station.tmdm->PodlaczBaze());
        KonfigNadzorcow konfig{};
        konfig[Nr] = sampleRecord();
        konfig[Nr + 1] = sampleRecord();
        konfig[Nr + 1].nazwa = u"Sąsiad"_s;
        // Publishes the whole array, so whatever an earlier case saved is gone. The picture row is
        // not touched here; a test that depends on its content sets it itself.
        station.config.publish(konfig);
        // The new editor is complete before the assignment destroys the old one, so for a moment
        // two exist side by side.
        editor = std::make_unique<TKONSTRUKTOR_MSV_EDIT>(
            TKONSTRUKTOR_MSV_EDIT::Services{dialog, station.config, *station.tmdm}, Nr);
        // Stands in for the file window. The path is read at the moment of the click, so a test
        // may change chosenFile after SetUp; an empty path means the choice was cancelled.
        editor->setPictureChooser([this] { return chosenFile; });
    }

    // Shown as the launcher shows it: the first activation fills the controls.
    void open()
    {
        editor->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    template<typename T = QWidget>
    T *control(const QString &name)
    {
        // ASSERT cannot be used in a function that returns a value, so a missing control is
        // reported by name and null goes back to the caller.
        T *w = editor->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    void click(const QString &button) { QTest::mouseClick(control(button), Qt::LeftButton); }

    // Takes a new snapshot at each call and copies the record out of it, so a copy kept from
    // before "OK" can be compared with the state after it.
    TPPNadzorca published(int nr = Nr) const { return (*station.config.snapshot())[size_t(nr)]; }

    // A picture file offered to "Zmień grafikę".
    void choose(const QImage &image, const char *format = "BMP", const QString &name = u"pic.bmp"_s)
    {
        chosenFile = files.filePath(name);
        ASSERT_TRUE(image.save(chosenFile, format));
    }

    QByteArray storedPicture()
    {
        // Reads the table directly, past the editor and the module. The false asks for the
        // connection as it stands, without opening it.
        QSqlQuery q(QSqlDatabase::database(station.tmdm->connectionName(), false));
        EXPECT_TRUE(q.exec(u"select bl from MSNV_GR where id = %1"_s.arg(Nr)));
        // A missing row gives a text of its own, so it cannot pass for a row with an empty
        // picture.
        return q.next() ? q.value(0).toByteArray() : QByteArray("no row");
    }

    QSize shownPicture() { return control<QLabel>(u"Image1"_s)->pixmap().size(); }

    Rig station;
    ScriptedDialog dialog;
    TempFolder files;
    QString chosenFile;
    // Declared last and so destroyed first: the editor holds references to the station's
    // configuration and module and to dialog, which must outlive it.
    std::unique_ptr<TKONSTRUKTOR_MSV_EDIT> editor;
};

TEST_F(SupervisorEditor, FirstActivationFillsEveryControlFromTheRecord)
{
    // Stored before the editor is shown, since the first activation is what loads the picture
    // along with the record.
    ASSERT_TRUE(station.tmdm->SetPicture(Nr, bmpBytes(filledImage(90, 40))));
    open();
    EXPECT_EQ(editor->windowTitle(), u"Edytor parametrów nadzorcy nr 5"_s);
    EXPECT_EQ(editor->Nr(), Nr);
    EXPECT_EQ(shownPicture(), QSize(90, 40));

    // The expected values are those of sampleRecord as the controls express them: the three filtry
    // numbers 2, 3 and 4 land in SpinEdit2 to SpinEdit4, and gniazd 3.0 shows as 3 in SpinEdit5.
    const struct
    {
        const char *control;
        QVariant shown;
    } cases[] = {
        {"CheckBox2", true},          {"HTMLComboBox1", 1},       {"Edit1", u"Prasa 5 – łącznik"_s},
        {"Edit6", u"Hala B, linia 2"_s}, {"SpinEdit1", 12},      {"CheckBox1", true},
        {"SpinEdit2", 2},             {"SpinEdit3", 3},           {"SpinEdit4", 4},
        {"HTMLComboBox3", 2},         {"CheckBox3", true},        {"CheckBox4", true},
        {"HTMLComboBox2", 1},         {"SpinEdit7", 20},          {"SpinEdit8", 45},
        {"SpinEdit5", 3},             {"Edit2", u"szt."_s},       {"HTMLComboBox4", 1},
        {"HTMLComboBox5", 3},         {"CheckBox5", true},        {"Edit4", u"Start prasy"_s},
        {"CheckBox8", true},          {"CheckBox6", true},        {"Edit5", u"Stop prasy"_s},
        {"CheckBox9", false},         {"CheckBox7", true},        {"SpinEdit10", 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(valueOf(control(QString::fromLatin1(c.control))), c.shown);
    }
    // Filled like the others but hidden from the operator, so its value has to come through a save
    // unchanged.
    EXPECT_FALSE(control(u"CheckBox4"_s)->isVisible());

    // Later activations leave the operator's edits alone.
    control<QLineEdit>(u"Edit1"_s)->setText(u"zmieniona"_s);
    // Called directly, as a return to the window would call it. Filling the controls a second time
    // would bring back the name from the record.
    editor->FormActivate();
    EXPECT_EQ(control<QLineEdit>(u"Edit1"_s)->text(), u"zmieniona"_s);
}

TEST_F(SupervisorEditor, DropDownsOfferTheirItemsAsPlainText)
{
    open();
    // The order matters as much as the wording, because the index of the chosen item is what the
    // record stores: the third item of HTMLComboBox1 is MODE 2.
    const struct
    {
        const char *control;
        QStringList items;
    } cases[] = {
        {"HTMLComboBox1", {u"01Licznik cykli i czasu pracy"_s, u"02Licznik czasu pracy"_s,
                           u"03Tylko rejestracja zdarzeń"_s}},
        {"HTMLComboBox3", {u"Zawsze biały"_s, u"Biały jak pracuje, szary jak minie czas MP"_s,
                           u"jak wejście=1 Czerwony"_s, u"jak wejście=1 Zielony"_s}},
        {"HTMLComboBox2", {u"Narasta jak wejście załączone"_s, u"Po impulsie doliczany czas TT"_s}},
        {"HTMLComboBox4", {u"Od załączenia do następnego załączenia"_s, u"Od załączenia do wyłączenia"_s}},
        {"HTMLComboBox5", {u"3 minuty"_s, u"6 minut"_s, u"30 minut"_s, u"Pomiń wydajność"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        auto *combo = control<QComboBox>(QString::fromLatin1(c.control));
        QStringList shown;
        // Spaces used to pad or align an item do not count in the comparison.
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i).simplified();
        EXPECT_EQ(shown, c.items);
    }
}

TEST_F(SupervisorEditor, OkPublishesTheWholeEditedRecordAndKeepsTheFieldsNotShown)
{
    open();
    // Nearly every control gets a value different from the sample, so one that is not written back
    // stands out. The name and both messages are longer than their fields on purpose.
    const struct
    {
        const char *control;
        QVariant value;
    } edits[] = {
        {"CheckBox2", true},       {"HTMLComboBox1", 0},     {"Edit1", QString(150, u'N')},
        {"Edit6", u"nowy opis"_s}, {"SpinEdit1", 64},        {"CheckBox1", false},
        {"SpinEdit2", 7},          {"SpinEdit3", 8},         {"SpinEdit4", 999},
        {"HTMLComboBox3", 3},      {"CheckBox3", false},     {"HTMLComboBox2", 0},
        {"SpinEdit7", 0},          {"SpinEdit8", 120},       {"SpinEdit5", 12},
        {"Edit2", u"kg"_s},        {"HTMLComboBox4", 0},     {"HTMLComboBox5", 1},
        {"CheckBox5", true},       {"Edit4", QString(60, u'ł')}, {"CheckBox8", false},
        {"CheckBox6", false},      {"Edit5", QString(60, u'w')}, {"CheckBox9", true},
        {"CheckBox7", false},      {"SpinEdit10", 15},
    };
    for (const auto &e : edits)
        setValue(control(QString::fromLatin1(e.control)), e.value);

    // Starts from the old record and changes only what the table edits, so the comparison at the
    // end also covers the fields without an edit.
    TPPNadzorca expected = sampleRecord();
    expected.MODE = 0;
    expected.nazwa = QString(100, u'N');
    expected.Opis = u"nowy opis"_s;
    expected.we = 64;
    expected.notwe = false;
    expected.filtry = {7, 8, 999};
    expected.panel_kolor = 3;
    expected.lampa_off = false;
    expected.timemode = 0;
    expected.timett = 0;
    expected.mpczas = 120;
    expected.gniazd = 12.0f;
    expected.jednostka = u"kg"_s;
    expected.trybczascykl = 0;
    expected.tryb_wydajnosc = 1;
    // By position again: the 60 letters typed into Edit5 come first and those of Edit4 second,
    // each cut to 50.
    expected.DB = {false, 15, true, false, QString(50, u'w'), QString(50, u'ł'), false, true};

    // Taken before the click, because a save publishes through the same configuration that holds
    // the neighbour.
    const TPPNadzorca neighbour = published(Nr + 1);
    click(u"XiButton6"_s);
    EXPECT_EQ(editor->Tag, fw::TagDialog::TagOk);
    EXPECT_FALSE(editor->isVisible());
    // There is nothing to warn about: the supervisor is active, switch-on events have a message,
    // and switch-off events are not recorded.
    EXPECT_EQ(dialog.callCount(u"YesNo"_s), 0);
    // The engine's next snapshot holds the complete new record, hidden fields included.
    EXPECT_EQ(published(), expected);
    EXPECT_EQ(published(Nr + 1), neighbour);
}

TEST_F(SupervisorEditor, ModeCollapsesTheSectionsItDoesNotUseAndStillWritesThem)
{
    open();
    auto *mode = control<QComboBox>(u"HTMLComboBox1"_s);
    // These sections lie one above another, with the events section last, so its position shows
    // how much room the other two take.
    auto *workTime = control(u"Panel_cp"_s);
    auto *cycle = control(u"Panel_l"_s);
    auto *events = control(u"Panel_ev"_s);
    const struct
    {
        // A collapsed section keeps a height of 1, not 0. The last row repeats an earlier mode to
        // show that a section collapses again after it has been opened.
        const char *name;
        int mode;
        int workTimeHeight;
        int cycleHeight;
    } cases[] = {
        {"TimeOnlyCollapsesCycles", 1, 88, 1},
        {"EventsOnlyCollapsesBoth", 2, 1, 1},
        {"CyclesAndTimeShowsBoth", 0, 88, 88},
        {"BackToEventsOnly", 2, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mode->setCurrentIndex(c.mode);
        // Layout changes are normally carried out later by the event loop; without this the
        // heights read next could still be those of the previous mode.
        editor->layout()->activate();
        EXPECT_EQ(workTime->height(), c.workTimeHeight);
        EXPECT_EQ(cycle->height(), c.cycleHeight);
        // The sections keep their order, so the events section moves up.
        EXPECT_EQ(events->y(), 63 + 252 + c.workTimeHeight + c.cycleHeight);
    }
    // QRect::bottom() is the last row inside the rectangle, hence the -1: the panel ends exactly
    // at the lower edge, also after the window has shrunk for mode 2.
    EXPECT_EQ(control(u"Panel4"_s)->geometry().bottom(), editor->height() - 1);

    // The mode is still 2 here, so these values go into collapsed sections and must be saved all
    // the same.
    control<QSpinBox>(u"SpinEdit7"_s)->setValue(77);
    control<QSpinBox>(u"SpinEdit5"_s)->setValue(9);
    control<QLineEdit>(u"Edit2"_s)->setText(u"par"_s);
    click(u"XiButton6"_s);
    EXPECT_EQ(published().MODE, 2);
    EXPECT_EQ(published().timett, 77);
    EXPECT_EQ(published().gniazd, 9.0f);
    EXPECT_EQ(published().jednostka, u"par"_s);
}

TEST_F(SupervisorEditor, OkAsksOnceAboutWarningsAndNoKeepsTheEditorOpen)
{
    const QString inactive = u"Nadzorca nie jest aktywny - nie będzie widoczny w programie<br>"_s;
    const QString onEmpty =
        u"Załączono zapis zdarzenia podczas załaczenia sygnału ale nie podano treści komunikatu <br>"_s;
    const QString offEmpty =
        u"Załączono zapis zdarzenia podczas wyłączenia sygnału ale nie podano treści komunikatu <br>"_s;
    // The rows cover each warning alone, all three in their fixed order, and none. A message
    // missing for an event that is not recorded is no reason to warn, as the first two rows show.
    const struct
    {
        const char *name;
        bool use, evon, evoff;
        QString onText, offText;
        QString warnings; // empty: no question
        bool answer;
    } cases[] = {
        {"InactiveWithoutMessagesNo", false, false, false, {}, {}, inactive, false},
        {"InactiveWithoutMessagesYes", false, false, false, {}, {}, inactive, true},
        {"EmptySwitchOnMessage", true, true, false, {}, {}, onEmpty, true},
        {"EmptySwitchOffMessage", true, false, true, u"a"_s, {}, offEmpty, false},
        {"AllThreeInOrder", false, true, true, {}, {}, inactive + onEmpty + offEmpty, false},
        {"MessagesGiven", true, true, true, u"on"_s, u"off"_s, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open();
        setValue(control(u"CheckBox2"_s), c.use);
        setValue(control(u"CheckBox5"_s), c.evon);
        setValue(control(u"CheckBox6"_s), c.evoff);
        setValue(control(u"Edit4"_s), c.onText);
        setValue(control(u"Edit5"_s), c.offText);
        // The sample holds 45 here, so 321 in the published record tells that this case was saved.
        setValue(control(u"SpinEdit8"_s), 321);
        // An answer is prepared only where a question is expected, so that none is left waiting in
        // the case without warnings.
        if (!c.warnings.isEmpty())
            dialog.answer(u"YesNo"_s, c.answer);
        click(u"XiButton6"_s);

        const auto asked = dialog.calls(u"YesNo"_s);
        if (c.warnings.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            // One question carries all the warnings of a case, joined in the order inactive,
            // switch-on, switch-off.
            EXPECT_EQ(asked[0].texts.value(0),
                      u"<b>Ostrzeżenia</b><br><br>"_s + c.warnings + u"<br> Zapisać zmiany ?"_s);
        }
        const bool written = c.warnings.isEmpty() || c.answer;
        EXPECT_EQ(published().mpczas, written ? 321 : 45);
        EXPECT_EQ(published() == sampleRecord(), !written);
        EXPECT_EQ(editor->isVisible(), !written);
        // TagCancel is what the tag holds as long as nothing has been saved, so an editor left
        // open after "No" still counts as cancelled.
        EXPECT_EQ(editor->Tag, written ? fw::TagDialog::TagOk : fw::TagDialog::TagCancel);
        dialog.clear();
    }
}

// A number typed past a box's limits stays as typed ("99", not 9), and "OK" names the limits and
// writes nothing; the arrows stop at the limits.
TEST_F(SupervisorEditor, NumbersTypedPastTheirLimitsAreKeptAndOkNamesTheLimits)
{
    // "99" for the main input must stay 99 in the box although the limit is 64; only "OK" judges
    // it. The rows with 64 and 999 show that the limits themselves are allowed.
    const struct
    {
        const char *name;
        const char *box;
        const char *typed;
        int shown;
        QString refusal; // empty: written
    } cases[] = {
        {"MainInputTooHigh", "SpinEdit1", "99", 99, u"Pole \"Wejście glówne\" przyjmuje wartości od 1 do 64 !"_s},
        {"MainInputZero", "SpinEdit1", "0", 0, u"Pole \"Wejście glówne\" przyjmuje wartości od 1 do 64 !"_s},
        {"MainInputLast", "SpinEdit1", "64", 64, {}},
        {"DelayFourDigits", "SpinEdit2", "1234", 1234,
         u"Pole \"opóźnienia załączenia\" przyjmuje wartości od 0 do 999 !"_s},
        {"ResumptionTooLong", "SpinEdit10", "1000", 1000,
         u"Pole \"Czas wznowienia\" przyjmuje wartości od 0 do 999 !"_s},
        {"DelayLast", "SpinEdit2", "999", 999, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open();
        auto *spin = control<QSpinBox>(QLatin1String(c.box));
        // The keys go to the line edit inside the spin box, as an operator's typing would.
        auto *edit = spin->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        spin->setFocus();
        // Typing then replaces the old number; otherwise the digits would be added to the 12
        // already there.
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        // Leaving the box ends the typing, which is when a spin box may correct its text.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(spin->value(), c.shown) << "kept as typed";

        click(u"XiButton6"_s);
        const auto infos = dialog.calls(u"OK_Info"_s);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(infos.isEmpty());
            EXPECT_FALSE(editor->isVisible());
        } else {
            ASSERT_EQ(infos.size(), 1);
            EXPECT_EQ(infos[0].texts.value(0), c.refusal);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(published(), sampleRecord()) << "nothing written";
        }
        dialog.clear();
    }

    // The last case saved and closed its editor, so the arrows need a new one.
    SetUp();
    open();
    auto *we = control<QSpinBox>(u"SpinEdit1"_s);
    we->setValue(64);
    we->stepBy(1);
    EXPECT_EQ(we->value(), 64);
    we->setValue(1);
    we->stepBy(-3);
    EXPECT_EQ(we->value(), 1);
}

// An active machine needs a name: "OK" refuses an empty one as it refuses a number past its
// limits, and writes nothing; an inactive supervisor may stay unnamed.
TEST_F(SupervisorEditor, AnActiveMachineWithoutANameIsRefused)
{
    // Spaces alone count as empty, so the name is not judged by its length. The last row shows
    // that the rule depends on the active box.
    const struct
    {
        const char *name;
        bool active;
        QString typed;
        bool refused;
    } cases[] = {
        {"Empty", true, QString(), true},
        {"SpacesOnly", true, u"   "_s, true},
        {"Named", true, u"Prasa 7"_s, false},
        {"InactiveEmpty", false, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open();
        control<QCheckBox>(u"CheckBox2"_s)->setChecked(c.active);
        control<QLineEdit>(u"Edit1"_s)->setText(c.typed);
        if (!c.active)
            dialog.answer(u"YesNo"_s, true); // "not active": saved all the same
        click(u"XiButton6"_s);
        const auto infos = dialog.calls(u"OK_Info"_s);
        if (c.refused) {
            ASSERT_EQ(infos.size(), 1);
            EXPECT_EQ(infos[0].texts.value(0), u"Pole \"Nazwa\" nie może być puste !"_s);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(published(), sampleRecord()) << "nothing written";
        } else {
            EXPECT_TRUE(infos.isEmpty());
            // The sample has a name, so finding the empty one here proves that the inactive
            // supervisor was really saved.
            EXPECT_EQ(published().nazwa, c.typed);
        }
        dialog.clear();
    }
}

TEST_F(SupervisorEditor, GniazdShowsRoundedHalvesToEvenAndIsWrittenAsShown)
{
    const struct
    {
        const char *name;
        float stored;
        int shown;
    } cases[] = {{"TwoAndAHalf", 2.5f, 2}, {"ThreeAndAHalf", 3.5f, 4}, {"Zero", 0.0f, 0}, {"Fraction", 1.25f, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // publish takes a complete configuration, so the current one is copied, changed in one
        // field and published again.
        KonfigNadzorcow konfig = *station.config.snapshot();
        konfig[Nr].gniazd = c.stored;
        station.config.publish(konfig);
        // A new editor for each value, because one that has been activated does not read the
        // record again.
        editor = std::make_unique<TKONSTRUKTOR_MSV_EDIT>(
            TKONSTRUKTOR_MSV_EDIT::Services{dialog, station.config, *station.tmdm}, Nr);
        open();
        EXPECT_EQ(control<QSpinBox>(u"SpinEdit5"_s)->value(), c.shown);
        click(u"XiButton6"_s);
        // Nothing was edited, yet the fraction is gone: a stored 1.25 is saved as 1.0.
        EXPECT_EQ(published().gniazd, float(c.shown));
    }
}

TEST_F(SupervisorEditor, AnulujWritesNothingButAChosenPictureStaysStored)
{
    open();
    choose(filledImage(100, 50));
    // The picture goes into the database at this click, ahead of "OK" or "Anuluj", and is not part
    // of the record that "OK" publishes.
    click(u"XiButton4"_s);
    EXPECT_EQ(shownPicture(), QSize(100, 50));
    control<QLineEdit>(u"Edit1"_s)->setText(u"porzucona zmiana"_s);
    setValue(control(u"CheckBox2"_s), false);

    click(u"XiButton7"_s);
    EXPECT_EQ(editor->Tag, fw::TagDialog::TagCancel);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(published(), sampleRecord());
    // Cancelling does not bring the old picture back, so the table holds the new one in its full
    // size and colour.
    const QImage stored = QImage::fromData(storedPicture(), "BMP");
    EXPECT_EQ(stored.size(), QSize(100, 50));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(200, 40, 40));
}

TEST_F(SupervisorEditor, PictureChoiceStoresOnlyBmpsThatFit)
{
    // Its size differs from every picture offered below, so the size alone tells whether the old
    // or the new one is in place.
    const QByteArray before = bmpBytes(filledImage(20, 20, Qt::blue));
    const struct
    {
        const char *name;
        QImage image;
        const char *format;
        QString message; // empty: stored
    } cases[] = {
        {"PngNamedBmp", filledImage(40, 30), "PNG", u"Plik nie jest rysunkiem w formacie BMP !"_s},
        {"TooWide", filledImage(251, 120), "BMP", u"Maksymalny rozmiar grafiki 250 x 120 pixeli !"_s},
        {"TooTall", filledImage(250, 121), "BMP", u"Maksymalny rozmiar grafiki 250 x 120 pixeli !"_s},
        {"LargestTaken", filledImage(250, 120), "BMP", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(station.tmdm->SetPicture(Nr, before));
        open();
        // The file is called pic.bmp in every case, so the PNG is refused for its content.
        choose(c.image, c.format);
        click(u"XiButton4"_s);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.callCount(u"OK_Info"_s), 0);
            EXPECT_EQ(QImage::fromData(storedPicture(), "BMP").size(), c.image.size());
            EXPECT_EQ(shownPicture(), c.image.size());
        } else {
            ASSERT_EQ(dialog.callCount(u"OK_Info"_s), 1);
            EXPECT_EQ(dialog.calls(u"OK_Info"_s)[0].texts.value(0), c.message);
            // A refusal leaves both the stored bytes and the picture on screen as they were.
            EXPECT_EQ(storedPicture(), before);
            EXPECT_EQ(shownPicture(), QSize(20, 20));
        }
        dialog.clear();
    }

    // A cancelled file choice changes nothing.
    chosenFile.clear();
    // The editor of the last case is still open, and dialog was cleared at the end of the loop, so
    // a single recorded call would come from this click.
    click(u"XiButton4"_s);
    EXPECT_TRUE(dialog.calls().isEmpty());
}

TEST_F(SupervisorEditor, SkasujAsksAndStoresAnEmptyPicture)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        SetUp();
        open();
        // A picture is stored first so that there is something to delete; the answer "no" must
        // leave exactly these bytes.
        choose(filledImage(60, 60));
        click(u"XiButton4"_s);
        const QByteArray chosen = storedPicture();
        ASSERT_FALSE(chosen.isEmpty());

        dialog.answer(u"YesNo"_s, yes);
        click(u"XiButton5"_s);
        ASSERT_EQ(dialog.callCount(u"YesNo"_s), 1);
        EXPECT_EQ(dialog.calls(u"YesNo"_s)[0].texts.value(0), u"Usunąć grafikę? "_s);
        if (yes) {
            const QByteArray stored = storedPicture();
            // Deleting keeps the row and stores a blob of length zero, not NULL. A missing row
            // would fail here too, since storedPicture then returns a text that is not empty.
            EXPECT_TRUE(stored.isEmpty() && !stored.isNull()) << stored.size();
            EXPECT_TRUE(control<QLabel>(u"Image1"_s)->pixmap().isNull());
        } else {
            EXPECT_EQ(storedPicture(), chosen);
            EXPECT_EQ(shownPicture(), QSize(60, 60));
        }
        dialog.clear();
    }
}

TEST_F(SupervisorEditor, AFailedPictureWriteIsReported)
{
    QSqlQuery q(QSqlDatabase::database(station.tmdm->connectionName(), false));
    // Without its row the picture cannot be written, which gives a failure while the connection
    // itself still works.
    ASSERT_TRUE(q.exec(u"delete from MSNV_GR where id = %1"_s.arg(Nr)));
    open();
    const QString prefix = u"Nie udało się zapisać grafiki w bazie danych: "_s;

    choose(filledImage(30, 30));
    click(u"XiButton4"_s);
    // Deleting writes to the same missing row, so it must fail and be reported as well, after the
    // question has been answered.
    dialog.answer(u"YesNo"_s, true);
    click(u"XiButton5"_s);

    const auto infos = dialog.calls(u"OK_Info"_s);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_TRUE(infos[0].texts.value(0).startsWith(prefix)) << infos[0].texts.value(0).toStdString();
    EXPECT_TRUE(infos[1].texts.value(0).startsWith(prefix)) << infos[1].texts.value(0).toStdString();
    // A picture that could not be stored is not shown either, so the screen does not promise more
    // than the table holds.
    EXPECT_TRUE(control<QLabel>(u"Image1"_s)->pixmap().isNull());
}

TEST_F(SupervisorEditor, HelpButtonsOpenTheirTopics)
{
    open();
    // The number in a button's name is also the number of the topic it asks for; the recorded
    // calls count from 0, hence tag - 1 below.
    for (int tag = 1; tag <= 10; ++tag)
        click(u"HelpButton%1"_s.arg(tag));
    const auto calls = dialog.calls(u"FastHelp"_s);
    ASSERT_EQ(calls.size(), 10);
    for (int tag = 1; tag <= 10; ++tag) {
        EXPECT_EQ(calls[tag - 1].values.value(0).toInt(), tag);
        EXPECT_EQ(calls[tag - 1].texts.value(0), u"Szybka Pomoc"_s);
    }
}

// The quick-help file the repository ships (run-station.sh puts it into the program folder), read
// as the dialog facade reads it: every "?" of the editor finds a topic that speaks of its section.
TEST_F(SupervisorEditor, ShippedQuickHelpHasATopicForEveryHelpButton)
{
    // A phrase with Polish letters: a file decoded in the wrong code page or topics put under
    // the wrong numbers miss it.
    const std::map<int, QString> subjects = {
        {1, u"Tryb pracy"_s},           {2, u"Opis"_s},
        {3, u"Wejście główne"_s},       {4, u"Opóźnienie wyłączenia"_s},
        {5, u"Kolor panelu"_s},         {6, u"250 x 120 pikseli"_s},
        {7, u"Czas mikro postojów"_s},  {8, u"Przelicznik na impuls"_s},
        {9, u"sztuk na godzinę"_s},     {10, u"Komunikat o wznowieniu"_s},
    };
    // Read from the source tree, not from the rig's folder, so the test judges the file that is
    // actually shipped.
    QStringList lines;
    ASSERT_EQ(InstallationTextFile::readLines(QStringLiteral(TARVO_SOURCE_DIR "/data/tarvominiff.bin"), &lines),
              InstallationTextFile::Status::Ok);

    open();
    // Finds the buttons by the start of their name instead of counting to ten, so a button added
    // without a topic makes the number of calls differ.
    const auto buttons = editor->findChildren<fw::TXiButton *>(QRegularExpression(u"^HelpButton"_s));
    for (fw::TXiButton *button : buttons)
        QTest::mouseClick(button, Qt::LeftButton);
    const auto calls = dialog.calls(u"FastHelp"_s);
    ASSERT_EQ(calls.size(), qsizetype(subjects.size()));
    // As a set it drops repeats: as many different numbers as calls means that no two buttons open
    // the same topic.
    std::set<int> asked;
    for (const auto &call : calls) {
        const int nr = call.values.value(0).toInt();
        asked.insert(nr);
        const QString text = QuickHelp::topic(lines, nr);
        // Has to stop the test here, because at() throws for a number that is not in the map.
        ASSERT_TRUE(subjects.contains(nr)) << nr;
        // The markup is removed first, since a tag in the middle of a phrase would hide it from
        // the search.
        EXPECT_TRUE(HouseMarkup::plainText(text).contains(subjects.at(nr)))
            << nr << ": " << text.toStdString();
    }
    EXPECT_EQ(asked.size(), subjects.size());
}

// The picker as the editor runs it: `script` acts on the shown picker.
struct PickerScript
{
    std::function<void(TFTwe &)> script;
    // Stays -1 if no picker was ever run, which cannot be mistaken for the tag 0 of a new one.
    int shownTag = -1;

    // The runner keeps a pointer to this object, so the PickerScript must live longer than the
    // runner it returns.
    fw::ScopedModalRunner install()
    {
        return fw::ScopedModalRunner([this](QDialog &d) {
            // The cast to a reference throws if the editor runs some other dialog, so a wrong
            // window cannot pass unnoticed.
            auto &picker = dynamic_cast<TFTwe &>(d);
            picker.show();
            // Read before the script acts, so it shows the tag with which the picker opens.
            shownTag = picker.Tag;
            script(picker);
            picker.hide();
            return d.result();
        });
    }
};

void clickPicker(TFTwe &picker, const QString &button)
{
    QWidget *w = picker.findChild<QWidget *>(button);
    ASSERT_NE(w, nullptr) << button.toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
}

TEST_F(SupervisorEditor, KPicksTheMainInputAndACancelledPickLeavesIt)
{
    // Cancelling and closing by the frame must both leave the 12 set before each case; the picks
    // bring in 37 and 64.
    const struct
    {
        const char *name;
        std::function<void(TFTwe &)> script;
        int input;
    } cases[] = {
        {"Input37", [](TFTwe &p) { clickPicker(p, u"XiButton37"_s); }, 37},
        {"Input64", [](TFTwe &p) { clickPicker(p, u"XiButton64"_s); }, 64},
        {"Anuluj", [](TFTwe &p) { clickPicker(p, u"XiButton81"_s); }, 12},
        {"ClosedByItsFrame", [](TFTwe &p) { p.close(); }, 12},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One editor serves all the cases, so the number picked in the previous one has to be
        // undone.
        control<QSpinBox>(u"SpinEdit1"_s)->setValue(12);
        PickerScript picker{c.script};
        {
            // The block removes the runner before the results are checked and while the script it
            // points to still exists.
            const fw::ScopedModalRunner runner = picker.install();
            click(u"XiButton1"_s);
        }
        EXPECT_EQ(picker.shownTag, 0);
        EXPECT_EQ(control<QSpinBox>(u"SpinEdit1"_s)->value(), c.input);
    }
    // A pick only changes the control.
    EXPECT_EQ(published(), sampleRecord());
}

TEST_F(SupervisorEditor, TheLauncherSeesTheFilledEditorAndItsTag)
{
    QString shownName;
    // Takes the place of the modal loop, which would otherwise wait for an operator. What it
    // returns ends the call to showModalTag below.
    const fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        // Read only after show(), because the controls are filled by the first activation and not
        // by the constructor.
        shownName = d.findChild<QLineEdit *>(u"Edit1"_s)->text();
        d.findChild<QSpinBox *>(u"SpinEdit1"_s)->setValue(40);
        QTest::mouseClick(d.findChild<fw::TXiButton *>(u"XiButton6"_s), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(editor->showModalTag(), fw::TagDialog::TagOk);
    EXPECT_EQ(shownName, u"Prasa 5 – łącznik"_s);
    TPPNadzorca expected = sampleRecord();
    expected.we = 40;
    EXPECT_EQ(published(), expected);
}

TEST(InputPicker, ButtonsGiveTheirInputAndTag)
{
    // A chosen input gives tag 10 and its number; both ways of leaving without a choice give 0 for
    // each, so 0 never stands for an input.
    const struct
    {
        const char *name;
        QString button;
        int tag;
        int nrwe;
    } cases[] = {
        {"First", u"XiButton1"_s, 10, 1},
        {"Ninth", u"XiButton9"_s, 10, 9},
        {"Last", u"XiButton64"_s, 10, 64},
        {"Anuluj", u"XiButton81"_s, 0, 0},
        {"Frame", QString(), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFTwe picker;
        EXPECT_EQ(picker.Tag, 0);
        picker.show();
        if (c.button.isEmpty())
            picker.close();
        else
            clickPicker(picker, c.button);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.Tag, c.tag);
        EXPECT_EQ(picker.nrwe(), c.nrwe);
    }
}

TEST(InputPicker, InputsStandInTwoRowsAlongTheModules)
{
    TFTwe picker;
    EXPECT_EQ(picker.windowTitle(), u"Wejścia koncentratora"_s);
    EXPECT_EQ(picker.size(), QSize(741, 312));
    const QWidget *image = picker.findChild<QWidget *>(u"Image1"_s);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(721, 200));

    // A button belongs to a row by its position relative to the picture of the modules, not by its
    // number; the numbers are compared afterwards.
    QList<const fw::TXiButton *> above, below;
    for (int n = 1; n <= TFTwe::InputCount; ++n) {
        const auto *b = picker.findChild<fw::TXiButton *>(u"XiButton%1"_s.arg(n));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->caption(), QString::number(n));
        EXPECT_EQ(b->size(), QSize(17, 25));
        EXPECT_FALSE(b->geometry().intersects(image->geometry())) << n;
        (b->y() < image->y() ? above : below).append(b);
    }
    // The row is taken by value because it is sorted here. The buttons were collected by number,
    // so without the sort a wrong placement would go unseen.
    const auto captionsLeftToRight = [](QList<const fw::TXiButton *> row) {
        std::sort(row.begin(), row.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        QStringList captions;
        for (const auto *b : row)
            captions << b->caption();
        return captions;
    };
    // Both ends of a span count: {1, 8} gives eight numbers, 1 to 8.
    const auto range = [](std::initializer_list<std::pair<int, int>> spans) {
        QStringList numbers;
        for (const auto &[from, to] : spans)
            for (int n = from; n <= to; ++n)
                numbers << QString::number(n);
        return numbers;
    };
    // Each module has 16 inputs, the first eight above it and the other eight below: module 2 has
    // 17 to 24 on top and 25 to 32 underneath.
    EXPECT_EQ(captionsLeftToRight(above), range({{1, 8}, {17, 24}, {33, 40}, {49, 56}}));
    EXPECT_EQ(captionsLeftToRight(below), range({{9, 16}, {25, 32}, {41, 48}, {57, 64}}));

    QStringList modules;
    for (int m = 1; m <= 4; ++m)
        modules << picker.findChild<QLabel *>(u"Label%1"_s.arg(m))->text();
    EXPECT_EQ(modules, (QStringList{u"Moduł 1\nwe 1..16"_s, u"Moduł 2\nwe 17..32"_s, u"Moduł 3\nwe 33..48"_s,
                                    u"Moduł 4\nwe 49..64"_s}));
}

} // namespace

TEST(InputPicker, ShowsWhichInputsOtherActiveSupervisorsWatch)
{
    KonfigNadzorcow konfig{};
    const auto watch = [&](int sv, bool use, int we, const QString &name) {
        konfig[size_t(sv)].Use = use;
        konfig[size_t(sv)].we = quint16(we);
        konfig[size_t(sv)].nazwa = name;
    };
    watch(1, true, 5, u"Prasa"_s);
    watch(2, true, 5, u"Piła <b>"_s);
    watch(3, true, 9, u"Edytowana"_s); // the one being edited: its own input stays free
    watch(4, false, 12, u"Wyłączona"_s);
    // Input 0 means that none is watched, so this supervisor must not appear in the list although
    // it is active.
    watch(6, true, 0, u"Bez wejścia"_s);

    // Supervisor 3 is left out as the one being edited, 4 as inactive and 6 for want of an input.
    // That leaves input 5, shared by 1 and 2 and listed in their order.
    const QMap<int, QStringList> taken = TFTwe::takenInputs(konfig, 3);
    EXPECT_EQ(taken.keys(), QList<int>{5});
    EXPECT_EQ(taken.value(5), (QStringList{u"SV1 Prasa"_s, u"SV2 Piła <b>"_s}));

    TFTwe picker;
    picker.markTaken(konfig, 3);
    const auto *five = picker.findChild<fw::TXiButton *>(u"XiButton5"_s);
    const auto *nine = picker.findChild<fw::TXiButton *>(u"XiButton9"_s);
    EXPECT_TRUE(five->property("taken").toBool());
    EXPECT_EQ(five->colorScheme(), fw::csNeoRose);
    // The tooltip is rich text, so the "<b>" in a name has to be escaped; unescaped it would turn
    // the text bold and vanish from the name.
    EXPECT_EQ(five->toolTip(), u"<qt>SV1 Prasa<br>SV2 Piła &lt;b&gt;"_s);
    EXPECT_FALSE(nine->property("taken").toBool());
    EXPECT_NE(nine->colorScheme(), fw::csNeoRose);
    EXPECT_TRUE(nine->toolTip().isEmpty());
    // Marking again after a change frees an input that is no longer watched.
    konfig[1].Use = false;
    konfig[2].Use = false;
    // The same picker is marked a second time, so the property and colour from the first round
    // must be taken back and not just added to.
    picker.markTaken(konfig, 3);
    EXPECT_FALSE(five->property("taken").toBool());
    // Input 9 was free both times, which makes its colours the measure of an unmarked button.
    EXPECT_EQ(five->colorScheme(), nine->colorScheme());
}
