// The window of every export of the forms library, and every message it opens on the way, shows
// its texts whole in the library's own font (Arial at the forms' size; Liberation Sans stands in).
#include "forms/shell/qbnforms.h"

#include "framework/helpers/arialfont.h"
#include "framework/widgets/txibutton.h"
#include "tests/forms/formdriver.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/textfit.h"

#include <QApplication>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using formtest::FormDriver;

struct ExportCall
{
    const char *name;
    std::function<void()> call;
};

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
            QApplication::sendPostedEvents();
            opened << d.objectName();
            expectTextsWhole(d, options);
        });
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
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 11));
    QFont shown;
    FormDriver driver([&](QDialog &d) { shown = d.font(); });
    TDLL_Params p;
    p.s1 = "Czy zapisać?";
    ZDLLdialog1(p);
    QApplication::setFont(before);
    EXPECT_EQ(shown.family(), u"Arial"_s);
    EXPECT_EQ(shown.pointSize(), ArialFont::FormPoints);
    const QString resolved = QFontInfo(shown).family();
    EXPECT_TRUE(resolved == u"Arial"_s || resolved == u"Liberation Sans"_s) << resolved.toStdString();
}

TEST_F(LibraryWindowTexts, EveryExportsWindowShowsItsTextsWhole)
{
    const QByteArray db = database.connectionName().toUtf8();
    const QByteArray photoDb = photos.connectionName().toUtf8();
    const QByteArray ini = folder.filePath(u"sets.ini"_s).toUtf8();
    const char *h = db.constData();

    const ExportCall calls[] = {
        {"ZDLLdialog1", [] { TDLL_Params p; p.s1 = "Czy zapisać zmiany w ustawieniach?"; p.i1 = 1; ZDLLdialog1(p); }},
        {"ZDLLd_infobox2", [] { TDLL_Params p; p.s1 = "Zapisano ustawienia"; ZDLLd_infobox2(p); }},
        {"ZDLLdialogGetPass", [] { TDLL_Params p; p.s1 = "Podaj hasło"; ZDLLdialogGetPass(p); }},
        {"ZDLLdialogGetText", [] { TDLL_Params p; p.s1 = "Podaj nazwę"; ZDLLdialogGetText(p); }},
        {"ZDLLdialogGetBarCode", [] { ZDLLdialogGetBarCode(TDLL_Params()); }},
        {"ZDLLtouchkey", [] { ZDLLtouchkey(TDLL_Params()); }},
        {"ZDLLdialogGetNum", [] { TDLL_NUMR r; TDLL_Params p; ZDLLdialogGetNum(&r, p); }},
        {"ZDLLdialogTC", [] { ZDLLdialogTC(TDLL_Params()); }},
        {"ZDLLdialog_get_mc", [] { ZDLLdialog_get_mc(12); }},
        {"ZDLLdialog_get_year", [] { TDLL_DTR r; TDLL_Params p; p.i1 = 2026; ZDLLdialog_get_year(&r, p); }},
        {"ZDLLdialog_get_dt", [] { TDLL_DTR r; TDLL_Params p; p.t1 = 46000; p.t2 = 46001; ZDLLdialog_get_dt(&r, p); }},
        {"ZDLLdialog_get_dtz", [] { TDLL_DTR r; TDLL_Params p; p.t1 = 46000; p.t2 = 46001; ZDLLdialog_get_dtz(&r, p); }},
        {"ZDLLLCDCalc", [] { ZDLLLCDCalc(TDLL_Params()); }},
        {"ZDLLLCDCalcInt", [] { ZDLLLCDCalcInt(TDLL_Params()); }},
        {"ZDLLVidaCalc", [] { ZDLLVidaCalc(TDLL_Params()); }},
        {"ZDLLVidaCalcInt", [] { ZDLLVidaCalcInt(TDLL_Params()); }},
        {"ZDLLinieditor", [&] { TDLL_Params p; p.s1 = "Plik ustawień"; p.s2 = "Ustawienia"; p.s3 = ini.constData(); ZDLLinieditor(p); }},
        {"ZDLLDBError1", [&] {
             TDLL_Params p;
             p.s1 = "Błąd bazy";
             p.s2 = "localhost:stacja.fdb";
             p.s3 = "Connection refused";
             p.s4 = ini.constData();
             ZDLLDBError1(p);
         }},
        {"ZDLLLOG_EUREKASET", [&] { ZDLLLOG_EUREKASET(ini.constData()); }},
        {"ZDLLMAILSETINI", [&] { TDLL_Params p; p.s2 = ini.constData(); ZDLLMAILSETINI(p); }},
        {"ZDLLLog1View", [&] {
             TDLL_ParamsEx p;
             p.s[0] = "Dziennik zdarzeń";
             p.i[0] = 2;
             p.s[1] = "Logowanie";
             p.s[2] = "Zmiana ustawień";
             ZDLLLog1View(h, p, true);
         }},
        {"ZDLLEdytorSQL", [&] { ZDLLEdytorSQL(h); }},
        {"SimpleSQLEditor", [&] { SimpleSQLEditor(h, TDLL_ParamsEx()); }},
        {"ZDLLDGETIE", [] { TDLL_IDR r; ZDLLDGETIE(&r, "Adres"); }},
        {"ZDLLDICF1", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICF1(&r, h, p); }},
        {"ZDLLDICF1_OLD", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICF1_OLD(&r, h, p); }},
        {"ZDLLDICC1", [&] { TDLL_IDR r; TDLL_Params p; p.i1 = 5; ZDLLDICC1(&r, h, p); }},
        {"ZDLLSlMEMO", [&] { ZDLLSlMEMO(h, "Teksty", 1, true, 0, 0); }},
        {"ZDLLUSR_FL", [&] { std::int32_t r = 0; ZDLLUSR_FL(&r, h, TDLL_ParamsEx(), TDLL_ParamsEx()); }},
        {"ZDLLUSR_GET", [&] { TDLL_USRR r; ZDLLUSR_GET(&r, h, TDLL_Params()); }},
        {"ZDLLUSER_AUTOLSET", [&] { ZDLLUSER_AUTOLSET(true, ini.constData()); }},
        {"ZDLLUSR_UINFO", [&] { ZDLLUSR_UINFO(h, 1); }},
        {"ZDLLUSER_F1", [&] {
             TDLL_USRR r;
             TDLL_ParamsEx p;
             p.s[0] = "Personel";
             p.i[0] = 3;
             p.s[1] = "Prawo A";
             p.s[2] = "Prawo B";
             p.s[3] = "Prawo C";
             ZDLLUSER_F1(&r, h, p);
         }},
        {"ZDLLUSER_LIST", [&] { TDLL_USRR r; ZDLLUSER_LIST(&r, h, "Wybierz osobę", 0); }},
        {"ZDLLFOTO_LI", [&] { ZDLLFOTO_LI(photoDb.constData(), 1, 2, 0, u"Zdjęcie"); }},
        {"ZDLLFOTOID_LI", [&] { ZDLLFOTOID_LI(photoDb.constData(), 7, 0, u"Zdjęcie"); }},
    };
    for (const ExportCall &c : calls) {
        SCOPED_TRACE(c.name);
        const QStringList opened = walkWhileCalling(c.call);
        EXPECT_FALSE(opened.isEmpty()) << "no window opened";
    }
}

} // namespace
