/*
 * Checks how export file names are made and kept, how report titles become variables, and how a
 * table is saved as PDF. A TFR_Tool takes its time from the clock it is given, so a ManualClock
 * makes the minute in a name predictable. ExportFileNameEx and titleFileName both return a name
 * and store it as the proposal for the export formats; freeExportPath then turns a folder and a
 * name into a path not yet in use.
 */
#include "framework/report/tfr_tool.h"

#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using fw::ExportFormat;
using fw::TFR_Tool;

namespace {

struct NameCase
{
    const char *in;
    bool addTime;
    const char *out;
};

// Each marked character becomes one underscore, so the length stays the same: the 14 signs of the
// third case give 14 underscores. Colons, semicolons, round and square brackets and blanks pass
// unchanged. The time goes on after the replacement, padded to two digits and without the 42
// seconds.
TEST(ExportFileNameEx, ReplacesEachMarkedCharacterAndAppendsTheMinute)
{
    ManualClock clock(TDateTime::encode(2026, 3, 7, 9, 5, 42));
    const NameCase cases[] = {
        {"Raport zdarzeń", false, "Raport zdarzeń"},
        {"wersja 1.2-b", false, "wersja 1_2_b"},
        {".?/\\{}-*%#@!+=", false, "______________"},
        {"a:b;c(d)[e]", false, "a:b;c(d)[e]"},
        {"", false, ""},
        {"Maszyna 7", true, "Maszyna 7_2026_03_07_09_05"},
        {"v2.0", true, "v2_0_2026_03_07_09_05"},
    };
    for (const NameCase &c : cases) {
        TFR_Tool tool(clock);
        // The cases are UTF-8 literals with Polish letters. Decoding them first makes the size
        // comparison below count characters and not bytes.
        const QString in = QString::fromUtf8(c.in);
        const QString name = tool.ExportFileNameEx(in, c.addTime);
        EXPECT_EQ(name.toStdString(), c.out) << c.in;
        if (!c.addTime) {
            EXPECT_EQ(name.size(), in.size()) << c.in;
        }
    }
}

TEST(ExportFileNameEx, GoesToEveryFormatButRtfAndCsv)
{
    ManualClock clock;
    TFR_Tool tool(clock);
    // An earlier name is stored first, so the loop below shows that the new one replaces it and
    // does not merely fill an empty place.
    tool.ExportFileName(QStringLiteral("stary.pdf"));
    const QString name = tool.ExportFileNameEx(QStringLiteral("raport-1"), false);
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Xml, ExportFormat::Text,
                           ExportFormat::Png, ExportFormat::Odf})
        EXPECT_EQ(tool.fileName(f), name) << int(f);
    EXPECT_TRUE(tool.fileName(ExportFormat::Rtf).isEmpty());
    EXPECT_TRUE(tool.fileName(ExportFormat::Csv).isEmpty());
}

// Names are found whatever their letter case: V_HEADER and maszyna are read in another case than
// they were set in. Values come back character for character, so "[Date]" is not expanded and the
// tags and the apostrophe stay. A variable set earlier under another name survives.
TEST(StandardVariables, SetTitlesKeepOthersAndStayLiteral)
{
    fw::ReportVariables vars;
    vars.set(QStringLiteral("c_count"), 3);
    TFR_Tool::SetStdVariable(vars, QStringLiteral("O'Brien"), QStringLiteral("[Date]"), QStringLiteral("<i>x</i>"));
    TFR_Tool::VAdd(vars, QStringLiteral("Maszyna"), QStringLiteral("'; drop"));
    EXPECT_EQ(vars.intValue(QStringLiteral("c_count")), 3);
    EXPECT_EQ(vars.value(QStringLiteral("V_HEADER")), QStringLiteral("O'Brien"));
    EXPECT_EQ(vars.value(QStringLiteral("v_header2")), QStringLiteral("[Date]"));
    EXPECT_EQ(vars.value(QStringLiteral("v_stopka")), QStringLiteral("<i>x</i>"));
    EXPECT_EQ(vars.value(QStringLiteral("maszyna")), QStringLiteral("'; drop"));
}

TEST(SaveAsPDF, WritesThePdfAndKeepsItsNameAsTheProposal)
{
    TempFolder dir;
    ManualClock clock;
    TFR_Tool tool(clock);
    fw::ReportTable t;
    t.header = QStringLiteral("Raport");
    t.columns = {{QStringLiteral("a"), QStringLiteral("A"), 100, 0}};
    t.rows = {{QStringLiteral("1")}};
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    ASSERT_TRUE(tool.SaveAsPDF(t, path, &error)) << error.toStdString();
    EXPECT_TRUE(dir.read(QStringLiteral("r.pdf")).startsWith("%PDF-"));
    EXPECT_EQ(tool.fileName(ExportFormat::Pdf), path);
    // The folder "brak" was not made, so the save has to return false and name the full path in
    // the error.
    EXPECT_FALSE(tool.SaveAsPDF(t, dir.filePath(QStringLiteral("brak/r.pdf")), &error));
    EXPECT_TRUE(error.contains(dir.filePath(QStringLiteral("brak/r.pdf")))) << error.toStdString();
}

TEST(FreeExportPath, NeverNamesAnExistingFile)
{
    TempFolder folder;
    // Creates an empty file, which closes when f goes out of scope. An ASSERT inside a lambda
    // leaves only the lambda, not the test.
    const auto touch = [&](const QString &name) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The name itself ends in "_2", which must not be read as a counter: the next free names are
    // "Zdarzenia 1_2_2" and then "Zdarzenia 1_2_3".
    const QString name = QStringLiteral("Zdarzenia 1_2");
    EXPECT_EQ(TFR_Tool::freeExportPath(ExportFormat::Pdf, folder.path(), name),
              folder.filePath(QStringLiteral("Zdarzenia 1_2.pdf")));
    touch(QStringLiteral("Zdarzenia 1_2.pdf"));
    touch(QStringLiteral("Zdarzenia 1_2_2.pdf"));
    EXPECT_EQ(TFR_Tool::freeExportPath(ExportFormat::Pdf, folder.path(), name),
              folder.filePath(QStringLiteral("Zdarzenia 1_2_3.pdf")));
    // Page images are written as name_1.png, ...: the first page's file is the one that counts.
    touch(QStringLiteral("Zdarzenia 1_2_1.png"));
    // The PDF files above do not count for another extension. The path returned is the base
    // without a page number, so its first page would go to "Zdarzenia 1_2_2_1.png".
    EXPECT_EQ(TFR_Tool::freeExportPath(ExportFormat::Png, folder.path(), name),
              folder.filePath(QStringLiteral("Zdarzenia 1_2_2.png")));
}

// A machine's name of a hundred Polish capitals with diacritics, two bytes each in UTF-8.
QString longPolishName()
{
    // Ten groups of ten characters lose their last blank and gain one letter, which makes 100
    // characters again. 81 of them are letters of two bytes and 19 are blanks, 181 bytes in all,
    // so a limit counted in characters would let through far too much.
    return QStringLiteral("ŻÓŁĆ ŚĄĘŃ ").repeated(10).chopped(1) + QStringLiteral("Ź");
}

TEST(TitleFileName, BlanksRunTogetherAndALongTitleIsCutToFitAFileNameWithItsMinute)
{
    const QString stamp = QStringLiteral("_2026_03_07_09_05");
    const QString monthTitle = QStringLiteral("Zestawienie miesięczne dla maszyny ") + longPolishName() +
                               QStringLiteral("  Październik  2026");
    // The title cases differ in what the cut meets. The single "x" puts the four-byte letters at
    // byte offsets 1, 5, 9 and so on, away from multiples of four. In the last case 17 is the
    // length of the stamp, and the run of "a" leaves one byte free: the blank would just fit and
    // "b" would not, so the blank has to go as well.
    const struct
    {
        const char *name;
        QString title;
        // The title part of the name: the whole title as given, or a start of it.
        QString whole;
        // Set where the title is too long. The test then asks only for a shorter start of the
        // title, so it does not depend on the exact place of the cut.
        bool cut;
    } cases[] = {
        {"short title as it is", QStringLiteral("Zdarzenia"), QStringLiteral("Zdarzenia"), false},
        {"runs of blanks, tabs and line breaks become one blank",
         QStringLiteral("  Zestawienie miesięczne dla maszyny Prasa  Marzec \t 2023\n"),
         QStringLiteral("Zestawienie miesięczne dla maszyny Prasa Marzec 2023"), false},
        {"marked characters still become _", QStringLiteral("Raport 1.2-b"), QStringLiteral("Raport 1_2_b"), false},
        {"a hundred-letter Polish name in the month's title", monthTitle,
         QString(monthTitle).replace(QStringLiteral("  "), QStringLiteral(" ")), true},
        {"letters of four bytes are never split", QStringLiteral("x") + QString::fromUcs4(U"\U0001D538").repeated(100),
         QStringLiteral("x") + QString::fromUcs4(U"\U0001D538").repeated(100), true},
        {"cut at a blank leaves no blank before the minute",
         QStringLiteral("a").repeated(TFR_Tool::MaxFileNameBytes - TFR_Tool::ExportSuffixRoom - 17 - 1) +
             QStringLiteral(" b"),
         QStringLiteral("a").repeated(TFR_Tool::MaxFileNameBytes - TFR_Tool::ExportSuffixRoom - 17 - 1) +
             QStringLiteral(" b"),
         true},
    };
    ManualClock clock(TDateTime::encode(2026, 3, 7, 9, 5, 42));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFR_Tool tool(clock);
        const QString name = tool.titleFileName(c.title);
        EXPECT_EQ(tool.fileName(ExportFormat::Pdf), name) << "proposed for the formats as ExportFileNameEx does";
        ASSERT_TRUE(name.endsWith(stamp)) << name.toStdString();
        const QString part = name.chopped(stamp.size());
        EXPECT_FALSE(part.contains(QStringLiteral("  "))) << part.toStdString();
        EXPECT_FALSE(part.endsWith(QLatin1Char(' '))) << part.toStdString();
        // Half of a surrogate pair would not survive the way to bytes and back, so an unchanged
        // text shows that the cut fell between letters.
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(part)), part) << "no half of a letter";
        if (c.cut) {
            EXPECT_LT(part.size(), c.whole.size());
            EXPECT_TRUE(c.whole.startsWith(part)) << part.toStdString();
        } else {
            EXPECT_EQ(part, c.whole);
        }
        // The longest name an export makes of it still fits: a counter, a page number, ".xlsx".
        const QByteArray longest = QFile::encodeName(name + QStringLiteral("_999_999.xlsx"));
        EXPECT_LE(longest.size(), TFR_Tool::MaxFileNameBytes);
    }
}

} // namespace

