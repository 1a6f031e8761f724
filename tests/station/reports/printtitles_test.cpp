// Every report's printout carries its title whole when a machine has the longest name the
// supervisor editor takes, a hundred wide Polish capitals: each is printed to a PDF through its
// own window and the title is read back with pdftotext.
#include "framework/helpers/tinifile.h"
#include "framework/report/reportexport.h"
#include "framework/report/reportlayout.h"
#include "station/data/ttmdm.h"
#include "station/engine/tsvstan.h"
#include "station/engine/ttzmr.h"
#include "station/reports/logic/efficiencytrend.h"
#include "station/reports/tr_comment.h"
#include "station/reports/tr_cpm.h"
#include "station/reports/tr_event.h"
#include "station/reports/tr_miesiac.h"
#include "station/reports/twykreswydajnosci.h"
#include "tests/station/reports/logwindowfixture.h"
#include "tests/support/outsidereader.h"

#include <QRegularExpression>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Wide letters, blanks between words as a real name has them: exactly 100 characters.
const QString LongName = u"ŻÓŁW MĄŚŃ "_s.repeated(10).chopped(1) + u"W"_s;

// Blanks as pdftotext gives them back (line ends and the layout's padding) made one.
QString oneBlank(QString text)
{
    return text.replace(QRegularExpression(u"\\s+"_s), u" "_s);
}

class PrintTitles : public LogWindowFixture
{
protected:
    PrintTitles()
    {
        clock.set(TDateTime::encode(2024, 10, 20, 12, 0, 0));
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = LongName;
        konfig[1].Use = true;
        config.publish(konfig);
        config.ustawienia().kolejnosc[1] = 1;
        wf.DTSet.Time_start = TDateTime::encode(2024, 10, 1, 0, 0, 0);
        wf.DTSet.time_stop = TDateTime::encode(2024, 10, 31, 23, 59, 59);
        wf.DTSet.TimeAsStr = u"Zakres od 2024-10-01 do 2024-10-31"_s;
        addEvent(TDateTime::encode(2024, 10, 3, 8, 0, 0), 1, 1, u"Włączenie"_s);
        addComment(TDateTime::encode(2024, 10, 3, 9, 0, 0), 1, u"Wymiana narzędzia"_s);
        QSqlDatabase db = database.db();
        QString error;
        EXPECT_TRUE(TTMDM::writeHourlyRows(db, {{TDateTime::encode(2024, 10, 3, 7, 0, 0), 1, 1, 10, 0.0f, 3000, 0, 60}},
                                           &error))
            << error.toStdString();
        for (int i = 0; i < EfficiencyTrend::PointCount; ++i)
            stan.wyd_probki[size_t(i)] = float(i % 100);
        stan.t_wyd = clock.now();
    }

    // Loads a report window as the reports window does after a machine or range change.
    qint32 reload(IZR_WF_Form_Interface &w, int slot)
    {
        wf.DTSet.SPF1 = 1;
        wf.L[size_t(slot)].FRefresh = true;
        return w.CommandGetSet(1, 0);
    }

    QString pdf(const char *stem) const { return folder.filePath(QString::fromLatin1(stem) + u".pdf"_s); }

    static void write(const fw::ReportDocument &doc, const QString &path)
    {
        QString error;
        EXPECT_TRUE(fw::exportPdf(doc, path, &error)) << error.toStdString();
    }

    // A column report's window: loaded, then printed (command 14) through the column template.
    template <typename Window>
    QString printColumnReport(Window &w, int slot, const char *stem)
    {
        w.BuildForm();
        reload(w, slot);
        const QString path = pdf(stem);
        w.setPrintRunner([&](const fw::ReportTable &t) { write(fw::layoutColumnReport(t), path); });
        EXPECT_EQ(w.CommandGetSet(14, 0), 14);
        return path;
    }

    TSVStan stan;
    TIniFile ini{folder.filePath(u"local.ini"_s)};
    TTZMR shifts{clock, folder.path()};
};

TEST_F(PrintTitles, EveryPrintoutsTitleReadsWholeWithAHundredCharacterName)
{
    TR_EVENT events{wf, config, database.connectionName(), cfg, clock};
    TR_COMMENT comments{wf, config, database.connectionName(), cfg, clock};
    TR_CPM workingTime{wf, config, database.connectionName(), &ini, clock};
    workingTime.setProperty("Tag", TR_CPM::Slot);
    TR_MIESIAC month{wf, config, database.connectionName(), shifts, clock};
    TWykresWydajnosci efficiency{config, [this](int) { return stan; }, u"TarvoVidaSV"_s, clock};
    efficiency.setNsv(1);

    const struct
    {
        const char *printout;
        std::function<QString()> print;
        // The title's own texts and the machine's name between them, if it has one.
        QString before;
        QString machine;
        QString after;
        // Only where not even two lines of the smallest size hold it may the name lose letters
        // from its middle; the texts around it never.
        bool mayShorten;
    } cases[] = {
        {"events", [&] { return printColumnReport(events, TR_EVENT::Slot, "zdarzenia"); }, u"Zdarzenia"_s, {}, {},
         false},
        {"comments", [&] { return printColumnReport(comments, TR_COMMENT::Slot, "komentarze"); }, u"Zdarzenia"_s, {},
         {}, false},
        {"working time", [&] { return printColumnReport(workingTime, TR_CPM::Slot, "czas"); },
         u"Czas pracy maszyn"_s, {}, {}, false},
        {"month",
         [&] {
             month.BuildForm();
             reload(month, TR_MIESIAC::Slot);
             const QString path = pdf("miesiac");
             month.setPrintRunner([&](const fw::ReportTable &, const fw::ReportDocument &pages) { write(pages, path); });
             EXPECT_EQ(month.CommandGetSet(14, 0), 14);
             return path;
         },
         u"Zestawienie miesięczne dla maszyny "_s, LongName, u"  Październik  2024"_s, true},
        {"efficiency",
         [&] {
             efficiency.FormActivate();
             const QString path = pdf("wydajnosc");
             efficiency.setPrintRunner([&](const fw::ReportDocument &pages, const fw::ReportTable &) { write(pages, path); });
             efficiency.XiButton1Click();
             return path;
         },
         EfficiencyTrend::CaptionPrefix, LongName, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printout);
        const QString path = c.print();
        ASSERT_TRUE(QFile::exists(path)) << "nothing printed";
        const QString text = oneBlank(outsidereader::pdfText(path));
        const QString whole = oneBlank(c.before + c.machine + c.after);
        if (text.contains(whole))
            continue;
        ASSERT_TRUE(c.mayShorten) << "the title " << whole.toStdString() << " is not whole in:\n" << text.toStdString();
        // Shortened: the name's start, an ellipsis, its end, and what follows the name whole.
        const QRegularExpression shortened(QRegularExpression::escape(oneBlank(c.before)) + u"(.+?)\u2026(.+?)"_s +
                                           QRegularExpression::escape(oneBlank(c.after)));
        const QRegularExpressionMatch m = shortened.match(text);
        ASSERT_TRUE(m.hasMatch()) << "the title " << whole.toStdString() << " is cut in:\n" << text.toStdString();
        const QString name = oneBlank(c.machine);
        EXPECT_TRUE(name.startsWith(m.captured(1).trimmed())) << m.captured(1).toStdString();
        EXPECT_TRUE(name.endsWith(m.captured(2).trimmed())) << m.captured(2).toStdString();
    }
}

} // namespace
