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
    tool.ExportFileName(QStringLiteral("stary.pdf"));
    const QString name = tool.ExportFileNameEx(QStringLiteral("raport-1"), false);
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Xml, ExportFormat::Text,
                           ExportFormat::Png, ExportFormat::Odf})
        EXPECT_EQ(tool.fileName(f), name) << int(f);
    EXPECT_TRUE(tool.fileName(ExportFormat::Rtf).isEmpty());
    EXPECT_TRUE(tool.fileName(ExportFormat::Csv).isEmpty());
}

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
    EXPECT_FALSE(tool.SaveAsPDF(t, dir.filePath(QStringLiteral("brak/r.pdf")), &error));
    EXPECT_TRUE(error.contains(dir.filePath(QStringLiteral("brak/r.pdf")))) << error.toStdString();
}

TEST(QuickExportPath, UsesTheProposedNameAndNeverAnExistingFile)
{
    TempFolder folder;
    const auto touch = [&](const QString &name) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    fw::TFR_Tool tool;
    EXPECT_EQ(tool.quickExportPath(fw::ExportFormat::Pdf, folder.path()), folder.filePath(QStringLiteral("Raport.pdf")))
        << "no name proposed yet";
    tool.ExportFileNameEx(QStringLiteral("Zdarzenia 1.2"), false);
    EXPECT_EQ(tool.quickExportPath(fw::ExportFormat::Pdf, folder.path()),
              folder.filePath(QStringLiteral("Zdarzenia 1_2.pdf")));
    touch(QStringLiteral("Zdarzenia 1_2.pdf"));
    touch(QStringLiteral("Zdarzenia 1_2_2.pdf"));
    EXPECT_EQ(tool.quickExportPath(fw::ExportFormat::Pdf, folder.path()),
              folder.filePath(QStringLiteral("Zdarzenia 1_2_3.pdf")));
    // Page images are written as name_1.png, ...: the first page's file is the one that counts.
    touch(QStringLiteral("Zdarzenia 1_2_1.png"));
    EXPECT_EQ(tool.quickExportPath(fw::ExportFormat::Png, folder.path()),
              folder.filePath(QStringLiteral("Zdarzenia 1_2_2.png")));
}

} // namespace

