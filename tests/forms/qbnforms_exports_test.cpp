// The built shared library exports exactly its 38 names, and the program's calls reach them
// across the real library boundary with blocks by value and the result record first. Its own
// copies of the shared code (controls, report tool, preview) are hidden and never bind to the
// program's.
#include "forms/shell/qbnforms.h"

#include "tests/forms/modalanswerer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

namespace {

using formtest::ModalAnswerer;

const QStringList &exportNames()
{
    static const QStringList names = {
        QStringLiteral("DLL_Start"),         QStringLiteral("ZDLLdialog1"),
        QStringLiteral("ZDLLd_infobox2"),    QStringLiteral("ZDLLdialogGetPass"),
        QStringLiteral("ZDLLdialogGetText"), QStringLiteral("ZDLLdialogGetBarCode"),
        QStringLiteral("ZDLLtouchkey"),      QStringLiteral("DLLpassset"),
        QStringLiteral("ZDLLdialogGetNum"),  QStringLiteral("ZDLLdialogTC"),
        QStringLiteral("ZDLLdialog_get_mc"), QStringLiteral("ZDLLdialog_get_year"),
        QStringLiteral("ZDLLdialog_get_dt"), QStringLiteral("ZDLLdialog_get_dtz"),
        QStringLiteral("ZDLLLCDCalc"),       QStringLiteral("ZDLLLCDCalcInt"),
        QStringLiteral("ZDLLVidaCalc"),      QStringLiteral("ZDLLVidaCalcInt"),
        QStringLiteral("ZDLLinieditor"),     QStringLiteral("ZDLLDBError1"),
        QStringLiteral("ZDLLLOG_EUREKASET"), QStringLiteral("ZDLLMAILSETINI"),
        QStringLiteral("ZDLLLog1View"),      QStringLiteral("ZDLLEdytorSQL"),
        QStringLiteral("SimpleSQLEditor"),   QStringLiteral("ZDLLDGETIE"),
        QStringLiteral("ZDLLDICF1"),         QStringLiteral("ZDLLDICF1_OLD"),
        QStringLiteral("ZDLLDICC1"),         QStringLiteral("ZDLLSlMEMO"),
        QStringLiteral("ZDLLUSR_FL"),        QStringLiteral("ZDLLUSR_GET"),
        QStringLiteral("ZDLLUSER_AUTOLSET"), QStringLiteral("ZDLLUSR_UINFO"),
        QStringLiteral("ZDLLUSER_F1"),       QStringLiteral("ZDLLUSER_LIST"),
        QStringLiteral("ZDLLFOTO_LI"),       QStringLiteral("ZDLLFOTOID_LI"),
    };
    return names;
}

// The output lines of a binutils tool run on a built file; fails the test when it does not run.
QStringList toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void clickNamed(QWidget &form, const char *name)
{
    QWidget *w = form.findChild<QWidget *>(QLatin1String(name));
    ASSERT_NE(w, nullptr) << name;
    QTest::mouseClick(w, Qt::LeftButton);
}

class LoadedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW: every undefined symbol of the library must resolve, as the program's -z now asks.
        // RTLD_NODELETE: the dialogs shown leave Qt holding pointers into the library's code (the
        // meta-objects of its widgets), so it must stay mapped after dlclose.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle)
            dlclose(handle);
    }
    template <class F>
    F *symbol(const char *name)
    {
        return reinterpret_cast<F *>(dlsym(handle, name));
    }

    void *handle = nullptr;
};

TEST_F(LoadedLibrary, ResolvesEveryExportByName)
{
    ASSERT_EQ(exportNames().size(), 38);
    for (const QString &name : exportNames())
        EXPECT_NE(dlsym(handle, name.toLatin1().constData()), nullptr) << name.toStdString();
}

TEST(QbnFormsExportTable, DynamicSymbolTableHoldsExactlyTheExports)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QString::fromUtf8(QBN_FORMS_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(30000)) << "nm did not run";
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();

    QSet<QString> defined;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        EXPECT_EQ(fields.at(1), QStringLiteral("T")) << "not a function: " << line.toStdString();
        defined.insert(fields.at(2));
    }
    const QSet<QString> expected(exportNames().begin(), exportNames().end());
    for (const QString &extra : defined - expected)
        ADD_FAILURE() << "exported but not in the interface: " << extra.toStdString();
    for (const QString &missing : expected - defined)
        ADD_FAILURE() << "missing export: " << missing.toStdString();
}

TEST(QbnFormsExportTable, NoSymbolOfEitherCopyOfTheSharedCodeCrossesTheLibraryBoundary)
{
    // Defined and undefined: the library neither offers its own copies nor reaches for the
    // program's, which the program would otherwise satisfy from its own at load time.
    const QStringList lines = toolOutput(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("-C"),
                                                                QString::fromUtf8(QBN_FORMS_LIBRARY)});
    ASSERT_FALSE(lines.isEmpty());
    const QStringList foreign = {
        QStringLiteral("qbn::"),           QStringLiteral("fw::"),
        QStringLiteral("ReportPreviewWindow"), QStringLiteral("layoutColumnReport"),
        QStringLiteral("paintReportPage"), QStringLiteral("exportReport"),
        QStringLiteral("TFR_Tool"),        QStringLiteral("TFRXCC"),
        QStringLiteral("runModal"),
    };
    for (const QString &line : lines) {
        for (const QString &name : foreign)
            EXPECT_FALSE(line.contains(name)) << line.toStdString();
    }
}

// Every symbol of the library's copies' own (their functions, data, vtables and type data) is
// hidden, so once the library's forms use them they stay inside it whatever the link map says.
// Standard-library templates over their types keep the default the standard library declares;
// only the link map keeps those in.
TEST(QbnFormsHiddenCopies, EveryNamespacedSymbolOfTheLibrarysCopiesIsHidden)
{
    struct Archive
    {
        const char *path;
        QStringList mustDefine;
    };
    const Archive archives[] = {
        {QBN_REPORT_ARCHIVE,
         {QStringLiteral("qbn::layoutColumnReport("), QStringLiteral("qbn::exportPdf("),
          QStringLiteral("qbn::TFRXCC::GenerateVariable("), QStringLiteral("qbn::TFR_Tool::SaveAsPDF(")}},
        {QBN_PREVIEW_ARCHIVE,
         {QStringLiteral("qbn::ReportPreviewWindow::ReportPreviewWindow("),
          QStringLiteral("qbn::ReportPreviewWindow::staticMetaObject"),
          QStringLiteral("vtable for qbn::ReportPreviewWindow")}},
        {QBN_WIDGETS_ARCHIVE, {QStringLiteral("qbn::runModal("), QStringLiteral("qbn::setModalRunner(")}},
    };
    // readelf -sW: "Num: Value Size Type Bind Vis Ndx Name", the name demangled.
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*\d+:\s+\S+\s+\S+\s+\S+\s+(\S+)\s+(\S+)\s+(\S+)\s+(.+)$)"));
    static const QRegularExpression own(QStringLiteral(
        R"(^(?:(?:vtable|VTT|typeinfo|typeinfo name|guard variable) for |(?:non-)?virtual thunk to )?qbn::)"));
    for (const Archive &a : archives) {
        SCOPED_TRACE(a.path);
        QStringList defined;
        for (const QString &line : toolOutput(QStringLiteral("readelf"), {QStringLiteral("-sW"), QStringLiteral("-C"),
                                                                          QString::fromUtf8(a.path)})) {
            const QRegularExpressionMatch m = row.match(line);
            if (!m.hasMatch())
                continue;
            const QString bind = m.captured(1), vis = m.captured(2), ndx = m.captured(3), name = m.captured(4);
            if (bind == QStringLiteral("LOCAL") || ndx == QStringLiteral("UND") || !own.match(name).hasMatch())
                continue;
            defined << name;
            EXPECT_EQ(vis, QStringLiteral("HIDDEN")) << name.toStdString();
        }
        for (const QString &name : a.mustDefine) {
            EXPECT_TRUE(std::any_of(defined.cbegin(), defined.cend(), [&](const QString &d) { return d.startsWith(name); }))
                << "not defined: " << name.toStdString();
        }
    }
}

TEST_F(LoadedLibrary, CallsAcrossTheLibraryKeepArgumentOrder)
{
    // The result record's address first, then the block by value.
    auto *getYear = symbol<decltype(ZDLLdialog_get_year)>("ZDLLdialog_get_year");
    auto *getDtz = symbol<decltype(ZDLLdialog_get_dtz)>("ZDLLdialog_get_dtz");
    auto *userList = symbol<decltype(ZDLLUSR_FL)>("ZDLLUSR_FL");
    auto *month = symbol<decltype(ZDLLdialog_get_mc)>("ZDLLdialog_get_mc");
    auto *calcInt = symbol<decltype(ZDLLLCDCalcInt)>("ZDLLLCDCalcInt");
    ASSERT_TRUE(getYear && getDtz && userList && month && calcInt);

    // Each dialog is closed by its border, which leaves the records as a cancel does.
    ModalAnswerer closing;
    TDLL_Params p;
    p.t1 = 45292.0;
    p.t2 = 45322.999988;
    p.i1 = (std::int64_t(1) << 40) | 1234;
    TDLL_DTR r{3.0, 4.0, false, true};
    getYear(&r, p);
    EXPECT_TRUE(r.abort);
    EXPECT_EQ(r.startdt, 3.0);
    getDtz(&r, p);
    EXPECT_EQ(r.startdt, 45292.0);
    EXPECT_EQ(r.stopdt, 45322.999988);
    EXPECT_TRUE(r.d_zero);
    // The calculator closed by its border gives the start value's low 32 bits.
    EXPECT_EQ(calcInt(p), 1234);
    EXPECT_EQ(month(0x105), 6);

    std::int32_t closed = 0;
    TDLL_ParamsEx first, second;
    first.i[64] = 1;
    second.t[16] = 2.0;
    userList(&closed, "main", first, second);
    EXPECT_EQ(closed, 123456);
    // The list over a connection that does not exist says so, then opens empty.
    EXPECT_EQ(closing.seen(), (QStringList{QStringLiteral("ZR_DLL_D_YEAR"), QStringLiteral("ZR_DLL_D_DTF2"),
                                           QStringLiteral("ZR_DLL_LCDCalc"), QStringLiteral("ZR_DLL_D_MC"),
                                           QStringLiteral("ZR_DLL_D_D1"), QStringLiteral("Z_DLL_USR_List")}));
}

TEST_F(LoadedLibrary, DialogsAnswerThroughTheBuiltLibrary)
{
    auto *duration = symbol<decltype(ZDLLdialogTC)>("ZDLLdialogTC");
    auto *number = symbol<decltype(ZDLLdialogGetNum)>("ZDLLdialogGetNum");
    auto *address = symbol<decltype(ZDLLDGETIE)>("ZDLLDGETIE");
    ASSERT_TRUE(duration && number && address);

    ModalAnswerer answers({[](QWidget &w) {
                               for (const char *name : {"SpinEdit1", "SpinEdit2", "SpinEdit3"})
                                   w.findChild<QSpinBox *>(QLatin1String(name))->setValue(99999);
                               clickNamed(w, "XiButton1");
                           },
                           [](QWidget &w) { clickNamed(w, "XiButton1"); },
                           [](QWidget &w) {
                               auto *edit = w.findChild<QLineEdit *>(QStringLiteral("Edit1"));
                               ASSERT_NE(edit, nullptr);
                               QTest::keyClicks(edit, "http://Intranet");
                               clickNamed(w, "XiButton1");
                           }});
    TDLL_Params p;
    EXPECT_EQ(duration(p), std::numeric_limits<std::int32_t>::max());

    p.b1 = true;
    p.d1 = 0.1;
    TDLL_NUMR n;
    number(&n, p);
    EXPECT_TRUE(n.accept);
    EXPECT_EQ(n.vfloat, double(0.1f));

    TDLL_IDR r;
    address(&r, "Adres");
    ASSERT_NE(r.txt1, nullptr);
    EXPECT_STREQ(r.txt1, "http://Intranet");
    EXPECT_STREQ(r.txt2, "");
    EXPECT_EQ(answers.seen(), (QStringList{QStringLiteral("ZR_DLL_D_TIMEC1"), QStringLiteral("ZR_DLL_D_GetNum"),
                                           QStringLiteral("ZR_DLL_D_GETIE")}));
}

} // namespace
