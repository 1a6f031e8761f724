// The window of every export of the forms library, and every message it opens on the way, shows
// its texts whole in the library's own font (Arial at the forms' size; Liberation Sans stands in).
#include "forms/shell/qbnforms.h"

#include "framework/helpers/arialfont.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/txibutton.h"
#include "tests/forms/formdriver.h"
#include "tests/support/longtexts.h"
#include "tests/support/filedialogsample.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/textfit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using formtest::FormDriver;

// An export, the window it opens (over an empty database) and how it is called.
struct ExportCall
{
    const char *name;
    const char *window;
    std::function<void()> call;
};

// googletest builds a new fixture for each test, so the folder and both databases are constructed
// anew. walkWhileCalling ties an export to the text check: it installs a driver, makes the call
// and returns the object names of the dialogs that opened, in order.
class LibraryWindowTexts : public ::testing::Test
{
protected:
    // Every window walked as it opens, then left (a window left open counts as closed).
    QStringList walkWhileCalling(const std::function<void()> &call)
    {
        QStringList opened;
        textfit::Options options;
        options.rules << textfit::gradientButtonRule<qbn::TXiButton>();
        FormDriver driver([&](QDialog &d) {
            // No event loop runs here, so events posted while the dialog was shown, such as layout
            // requests, would stay queued. Sending them now lets the geometry settle before the
            // texts are measured against it.
            QApplication::sendPostedEvents();
            opened << d.objectName();
            expectTextsWhole(d, options);
        });
        // The driver has to exist before the call and outlive it. Each dialog runs the script
        // while the export is still inside this call, so opened is complete when it returns.
        call();
        return opened;
    }

    TempFolder folder;
    TestDatabase database;
    TestDatabase photos{u"fotobase.sql"_s};
};

TEST_F(LibraryWindowTexts, FormsCarryArialWhateverTheProgramsFont)
{
    // A program whose own font is another: the library's forms keep theirs.
    const QFont before = QApplication::font();
    // The application font is process-wide. It goes back to its old value right after the export
    // returns, ahead of the checks, so later tests in the same process do not inherit DejaVu Sans.
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 11));
    QFont shown;
    FormDriver driver([&](QDialog &d) { shown = d.font(); });
    TDLL_Params p;
    p.s1 = "Czy zapisać?";
    ZDLLdialog1(p);
    QApplication::setFont(before);
    // QFont::family gives the name the form asked for, while QFontInfo gives the family the system
    // matched to it. Both are checked because a form can ask for Arial and be drawn in something
    // else; with no Arial installed, Liberation Sans is the accepted match.
    EXPECT_EQ(shown.family(), u"Arial"_s);
    EXPECT_EQ(shown.pointSize(), ArialFont::FormPoints);
    const QString resolved = QFontInfo(shown).family();
    EXPECT_TRUE(resolved == u"Arial"_s || resolved == u"Liberation Sans"_s) << resolved.toStdString();
}

TEST_F(LibraryWindowTexts, EveryExportsWindowShowsItsTextsWhole)
{
    // The exports are given plain char pointers from constData(), which stay valid only while
    // these arrays live unchanged. Keeping them as locals of the test makes them outlast the whole
    // table of calls.
    const QByteArray db = database.connectionName().toUtf8();
    const QByteArray photoDb = photos.connectionName().toUtf8();
    const QByteArray ini = folder.filePath(u"sets.ini"_s).toUtf8();
    const char *h = db.constData();
    const auto text = [](const char *s1) {
        TDLL_Params p;
        p.s1 = s1;
        return p;
    };
    // Two days of December 2025.
    TDLL_Params days;
    // Counted in days from 30 December 1899, 46000 is 9 December 2025 and 46001 the day after, so
    // the two period dialogs are given neighbouring days.
    days.t1 = 46000;
    days.t2 = 46001;
    TDLL_DTR range;

    const ExportCall calls[] = {
        {"ZDLLdialog1", "ZR_DLL_D_D1", [&] {
             TDLL_Params p = text("Czy zapisać zmiany w ustawieniach?");
             p.i1 = 1;
             ZDLLdialog1(p);
         }},
        {"ZDLLd_infobox2", "ZR_DLL_D_InfoBox", [&] { ZDLLd_infobox2(text("Zapisano ustawienia")); }},
        {"ZDLLdialogGetPass", "ZR_DLL_D_GPASS", [&] { ZDLLdialogGetPass(text("Podaj hasło")); }},
        {"ZDLLdialogGetText", "ZR_DLL_D_GT", [&] { ZDLLdialogGetText(text("Podaj nazwę")); }},
        {"ZDLLdialogGetBarCode", "ZR_DLL_D_BAR", [] { ZDLLdialogGetBarCode(TDLL_Params()); }},
        {"ZDLLtouchkey", "ZR_DLL_D_TOUCHAN", [] { ZDLLtouchkey(TDLL_Params()); }},
        {"ZDLLdialogGetNum", "ZR_DLL_D_GetNum", [] { TDLL_NUMR r; TDLL_Params p; ZDLLdialogGetNum(&r, p); }},
        {"ZDLLdialogTC", "ZR_DLL_D_TIMEC1", [] { ZDLLdialogTC(TDLL_Params()); }},
        {"ZDLLdialog_get_mc", "ZR_DLL_D_MC", [] { ZDLLdialog_get_mc(12); }},
        {"ZDLLdialog_get_year", "ZR_DLL_D_YEAR", [&] {
             TDLL_Params p;
             p.i1 = 2026;
             ZDLLdialog_get_year(&range, p);
         }},
        {"ZDLLdialog_get_dt", "ZR_DLL_D_DTF1", [&] { ZDLLdialog_get_dt(&range, days); }},
        {"ZDLLdialog_get_dtz", "ZR_DLL_D_DTF2", [&] { ZDLLdialog_get_dtz(&range, days); }},
        {"ZDLLLCDCalc", "ZR_DLL_LCDCalc", [] { ZDLLLCDCalc(TDLL_Params()); }},
        {"ZDLLLCDCalcInt", "ZR_DLL_LCDCalc", [] { ZDLLLCDCalcInt(TDLL_Params()); }},
        {"ZDLLVidaCalc", "ZR_DLL_mCalc", [] { ZDLLVidaCalc(TDLL_Params()); }},
        {"ZDLLVidaCalcInt", "ZR_DLL_mCalc", [] { ZDLLVidaCalcInt(TDLL_Params()); }},
        {"ZDLLinieditor", "ZR_DLL_D_IniEdit", [&] {
             TDLL_Params p = text("Plik ustawień");
             p.s2 = "Ustawienia";
             p.s3 = ini.constData();
             ZDLLinieditor(p);
         }},
        {"ZDLLDBError1", "ZR_DLL_D_DBERROR1", [&] {
             TDLL_Params p;
             p.s1 = "Błąd bazy";
             p.s2 = "localhost:stacja.fdb";
             p.s3 = "Connection refused";
             p.s4 = ini.constData();
             ZDLLDBError1(p);
         }},
        // The engine's reason on one long line, and the station's hint under it.
        {"ZDLLDBError1 (a long reason)", "ZR_DLL_D_DBERROR1", [&] {
             TDLL_Params p;
             p.s1 = "Błąd bazy";
             p.s2 = "/home/operator/tarvo/bazy/stacja.fdb";
             // No line break comes before the blank line, so the box has to find room for the
             // whole first part itself. The Polish hint follows after the blank line as a second
             // paragraph.
             p.s3 = "I/O error during \"open\" operation for file \"/home/operator/tarvo/bazy/stacja.fdb\" Error "
                    "while trying to open file No such file or directory Error opening database\n\nPliku bazy nie ma. "
                    "Przygotuj bazę skryptem scripts/create-db.sh albo uruchom program przez scripts/run-station.sh, "
                    "który przygotuje ją sam.";
             p.s4 = ini.constData();
             ZDLLDBError1(p);
         }},
        {"ZDLLLOG_EUREKASET", "ZR_DLL_LOG_EurekaSet", [&] { ZDLLLOG_EUREKASET(ini.constData()); }},
        {"ZDLLMAILSETINI", "ZR_Mail_SetForm", [&] { TDLL_Params p; p.s2 = ini.constData(); ZDLLMAILSETINI(p); }},
        {"ZDLLLog1View", "ZR_DLL_Log1View", [&] {
             TDLL_ParamsEx p;
             p.s[0] = "Dziennik zdarzeń";
             p.i[0] = 2;
             p.s[1] = "Logowanie";
             p.s[2] = "Zmiana ustawień";
             ZDLLLog1View(h, p, true);
         }},
        {"ZDLLEdytorSQL", "ZR_DLL_EdytorSQL", [&] { ZDLLEdytorSQL(h); }},
        {"SimpleSQLEditor", "ZR_DLL_SimpleSQLEditor", [&] {
             QSqlQuery q(database.db());
             // RECREATE TABLE drops a table of that name first if there is one. The assertion
             // returns from this lambda alone: if the statement fails, the editor is not opened,
             // and the loop's comparison with an empty list then fails as well.
             ASSERT_TRUE(q.exec(u"recreate table notatki (id integer generated by default as identity primary key, "
                                "nazwa varchar(200), kod varchar(10), czas timestamp, dzien timestamp, "
                                "opis varchar(1200))"_s));
             TDLL_ParamsEx p;
             p.i[1] = 0;
             p.s[1] = "notatki";
             p.s[3] = "Opis";
             p.s[4] = "opis";
             p.s[5] = "Notatka";
             // Each further field takes a block of ten: the label at s[10], s[20] and so on, the
             // column one place after it. The number at the block's start in i is set just for the
             // two timestamp columns, 2 for czas and 3 for dzien.
             p.s[10] = "Nazwa";
             p.s[11] = "nazwa";
             p.s[20] = "Kod";
             p.s[21] = "kod";
             p.s[30] = "Czas";
             p.s[31] = "czas";
             p.i[30] = 2;
             p.s[40] = "Dzień";
             p.s[41] = "dzien";
             p.i[40] = 3;
             SimpleSQLEditor(h, p);
         }},
        {"ZDLLDGETIE", "ZR_DLL_D_GETIE", [] { TDLL_IDR r; ZDLLDGETIE(&r, "Adres"); }},
        {"ZDLLDICF1", "ZR_DIC_F1", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICF1(&r, h, p); }},
        {"ZDLLDICF1_OLD", "ZR_DIC_F1", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICF1_OLD(&r, h, p); }},
        {"ZDLLDICC1", "ZR_DIC_C1", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICC1(&r, h, p); }},
        {"ZDLLSlMEMO", "ZR_DLL_SlownikMemo", [&] { ZDLLSlMEMO(h, "Teksty", 1, true, 0, 0); }},
        {"ZDLLUSR_FL", "Z_DLL_USR_List", [&] {
             std::int32_t closed = 0;
             ZDLLUSR_FL(&closed, h, TDLL_ParamsEx(), TDLL_ParamsEx());
         }},
        {"ZDLLUSR_GET", "Z_DLL_USR_GET", [&] { TDLL_USRR r; ZDLLUSR_GET(&r, h, TDLL_Params()); }},
        {"ZDLLUSER_AUTOLSET", "ZR_DLL_USR_SETAUTOLOGIN", [&] { ZDLLUSER_AUTOLSET(true, ini.constData()); }},
        {"ZDLLUSR_UINFO", "ZR_DLL_USR_USERINFO", [&] { ZDLLUSR_UINFO(h, 1); }},
        {"ZDLLUSER_F1", "Z_DLL_User_Form", [&] {
             TDLL_USRR r;
             TDLL_ParamsEx p;
             p.s[0] = "Personel";
             p.i[0] = 3;
             p.s[1] = "Prawo A";
             p.s[2] = "Prawo B";
             p.s[3] = "Prawo C";
             ZDLLUSER_F1(&r, h, p);
         }},
        {"ZDLLUSER_LIST", "Z_DLL_Users_List", [&] { TDLL_USRR r; ZDLLUSER_LIST(&r, h, "Wybierz osobę", 0); }},
        {"ZDLLFOTO_LI", "Z_DLL_FOTO_LoadForm", [&] { ZDLLFOTO_LI(photoDb.constData(), 1, 2, 0, u"Zdjęcie"); }},
        {"ZDLLFOTOID_LI", "Z_DLL_FOTO_LoadForm", [&] { ZDLLFOTOID_LI(photoDb.constData(), 7, 0, u"Zdjęcie"); }},
    };
    for (const ExportCall &c : calls) {
        SCOPED_TRACE(c.name);
        const QStringList opened = walkWhileCalling(c.call);
        // The lists must be equal, so the expected window has to be the only one: an export that
        // opens nothing fails here, and so does one that puts up an extra message first. The check
        // does not stop the loop, so the remaining exports are still walked.
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.window)}) << opened.join(u' ').toStdString();
    }
}

// The exports whose windows show a text the program takes from its data or the user: a machine's
// name in a question, a title or a prompt, a path in a message, an error or a settings form. With
// a 100-character name and a 250-character path, each window keeps the minimum width it has with
// short ones.
TEST_F(LibraryWindowTexts, LongMachineNamesAndPathsKeepEveryWindowsMinimumWidth)
{
    struct Texts
    {
        QByteArray name, path, ini;
    };
    const QByteArray db = database.connectionName().toUtf8();
    const char *h = db.constData();
    const struct Call
    {
        const char *name;
        // Takes its texts as an argument so that one call can be made twice, once with short texts
        // and once with long ones, with nothing else different.
        std::function<void(const Texts &)> call;
    } calls[] = {
        {"ZDLLdialog1", [](const Texts &t) {
             // Built in a local so the bytes behind q.constData() live until the dialog has
             // closed; a pointer into a temporary would dangle before the export ran.
             const QByteArray q = "Skasować liczniki maszyny " + t.name + "?";
             TDLL_Params p;
             p.s1 = q.constData();
             p.i1 = 1;
             ZDLLdialog1(p);
         }},
        {"ZDLLd_infobox2", [](const Texts &t) {
             const QByteArray m = "Zapisano raport do pliku " + t.path;
             TDLL_Params p;
             p.s1 = m.constData();
             ZDLLd_infobox2(p);
         }},
        {"ZDLLdialogGetText", [](const Texts &t) {
             const QByteArray m = "Nowa nazwa maszyny " + t.name;
             TDLL_Params p;
             p.s1 = m.constData();
             ZDLLdialogGetText(p);
         }},
        {"ZDLLDBError1", [](const Texts &t) {
             const QByteArray reason = "I/O error during \"open\" operation for file \"" + t.path + "\"";
             TDLL_Params p;
             p.s1 = "Błąd bazy";
             p.s2 = t.path.constData();
             p.s3 = reason.constData();
             p.s4 = t.ini.constData();
             ZDLLDBError1(p);
         }},
        {"ZDLLinieditor", [](const Texts &t) {
             TDLL_Params p;
             p.s1 = t.name.constData();
             p.s2 = "Ustawienia";
             p.s3 = t.ini.constData();
             ZDLLinieditor(p);
         }},
        {"ZDLLLOG_EUREKASET", [](const Texts &t) { ZDLLLOG_EUREKASET(t.ini.constData()); }},
        {"ZDLLMAILSETINI", [](const Texts &t) {
             TDLL_Params p;
             p.s2 = t.ini.constData();
             ZDLLMAILSETINI(p);
         }},
        {"ZDLLUSER_AUTOLSET", [](const Texts &t) { ZDLLUSER_AUTOLSET(true, t.ini.constData()); }},
        {"ZDLLLog1View", [h](const Texts &t) {
             const QByteArray title = "Dziennik zdarzeń maszyny " + t.name;
             TDLL_ParamsEx p;
             p.s[0] = title.constData();
             p.i[0] = 1;
             p.s[1] = t.name.constData();
             ZDLLLog1View(h, p, true);
         }},
    };
    const QString longFolder = longPathUnder(folder.path());
    // mkpath creates the missing parent folders too. Just the folder is made: sets.ini in it is
    // not written here.
    ASSERT_TRUE(QDir().mkpath(longFolder));
    const QString longName = longMachineName();
    ASSERT_EQ(longName.size(), 100);
    const Texts usual{"Prasa 1", folder.path().toUtf8(), folder.filePath(u"sets.ini"_s).toUtf8()};
    const Texts long_{longName.toUtf8(), longFolder.toUtf8(), (longFolder + u"/sets.ini"_s).toUtf8()};

    const auto minimumWidths = [](const std::function<void()> &call) {
        QList<int> widths;
        FormDriver driver([&](QDialog &d) {
            QApplication::sendPostedEvents();
            // minimumWidth() is the limit set on the dialog, 0 if none, and minimumSizeHint() what
            // its layout needs, -1 without a layout. The larger one is what counts: a limit of 0
            // and a hint of 480 give 480.
            widths << std::max(d.minimumWidth(), d.minimumSizeHint().width());
        });
        call();
        return widths;
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        const QList<int> shortWidths = minimumWidths([&] { c.call(usual); });
        // Two empty lists would compare equal, so an export that opens nothing in either run has
        // to be caught here.
        ASSERT_FALSE(shortWidths.isEmpty()) << "no window opened";
        EXPECT_EQ(minimumWidths([&] { c.call(long_); }), shortWidths);
    }
}

// The library's file dialog, as the database-error box's "Raport do pliku TXT" opens it, in
// Polish: its sizes and dates, its filter and its other texts show whole at its opening size.
TEST_F(LibraryWindowTexts, FileDialogShowsSizesAndDatesWhole)
{
    TempFolder files;
    ASSERT_TRUE(filedialogsample::fill(files.path(), u"txt"_s));
    const filedialogsample::PolishQt polish;
    // Without Qt's Polish catalogue the dialog would show its standard texts in English and the
    // walk would measure the wrong ones.
    EXPECT_TRUE(polish.translated()) << "Qt's Polish catalogue is missing";
    // Kept by the class, not by a dialog object, so it must be set before the call and reset after
    // it; otherwise later file dialogs could start from this test's temporary folder.
    qbn::FileDialog::setLastFolder(QDir::cleanPath(files.path()));
    textfit::Options options;
    options.rules << textfit::gradientButtonRule<qbn::TXiButton>();
    QStringList opened;
    // Runs nested. The error box comes first and its script clicks XiButton1; the click opens the
    // save dialog, and this lambda is entered again for it before the click returns. Names are
    // appended on entry, hence the box stands before SaveDialog1 in the final check.
    FormDriver driver([&](QDialog &d) {
        QApplication::sendPostedEvents();
        opened << d.objectName();
        if (auto *save = qobject_cast<QFileDialog *>(&d)) {
            // QFileDialog's model lists the folder in the background, so the sizes and dates may
            // not be there when the dialog first shows. Measuring at once could pass on an empty
            // list.
            ASSERT_TRUE(filedialogsample::waitListed(*save));
            expectTextsWhole(d, options);
            return;
        }
        formtest::click(d, "XiButton1");
    });
    TDLL_Params p;
    p.s1 = "Błąd bazy";
    p.s2 = "localhost:stacja.fdb";
    p.s3 = "Connection refused";
    ZDLLDBError1(p);
    qbn::FileDialog::resetLastFolder();
    EXPECT_EQ(opened, (QStringList{u"ZR_DLL_D_DBERROR1"_s, u"SaveDialog1"_s}));
}

} // namespace
