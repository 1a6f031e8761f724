// The built shared library exports exactly its 38 names, and the program's calls reach them
// across the real library boundary with blocks by value and the result record first.
#include "forms/shell/qbnforms.h"

#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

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

class LoadedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW: every undefined symbol of the library must resolve, as the program's -z now asks.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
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

TEST_F(LoadedLibrary, CallsAcrossTheLibraryKeepArgumentOrder)
{
    // The result record's address first, then the block by value.
    auto *getYear = symbol<decltype(ZDLLdialog_get_year)>("ZDLLdialog_get_year");
    auto *getDtz = symbol<decltype(ZDLLdialog_get_dtz)>("ZDLLdialog_get_dtz");
    auto *userList = symbol<decltype(ZDLLUSR_FL)>("ZDLLUSR_FL");
    auto *month = symbol<decltype(ZDLLdialog_get_mc)>("ZDLLdialog_get_mc");
    auto *calcInt = symbol<decltype(ZDLLLCDCalcInt)>("ZDLLLCDCalcInt");
    ASSERT_TRUE(getYear && getDtz && userList && month && calcInt);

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
    {
        // The calculator runs modally inside the library; closed by its border it gives the start
        // value's low 32 bits.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *form = QApplication::activeModalWidget())
                form->close();
        });
        closer.start(5);
        EXPECT_EQ(calcInt(p), 1234);
    }
    EXPECT_EQ(month(0x105), 6);

    std::int32_t closed = 0;
    TDLL_ParamsEx first, second;
    first.i[64] = 1;
    second.t[16] = 2.0;
    userList(&closed, "main", first, second);
    EXPECT_EQ(closed, 123456);
}

} // namespace
