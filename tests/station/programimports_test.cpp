// The program's import table holds the forms library's exports it binds, whether or not the
// station calls them, so a library without one of them stops the program at load.
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Returns an empty set when nm can't be started, runs over 30 seconds or exits with an error, so
// the caller has to treat empty as a failure and not as "no imports".
QSet<QString> undefinedDynamicSymbols(const QString &file)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--undefined-only"), file});
    if (!nm.waitForFinished(30000) || nm.exitCode() != 0)
        return {};
    QSet<QString> names;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An undefined symbol is printed as padding, the letter U and the name, so the last field is
    // the name whatever the width of the padding.
    for (const QString &line : lines)
        names.insert(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).constLast());
    return names;
}

TEST(ProgramImports, BindsTheThirtyFourExportsAndNotTheOtherFour)
{
    const QStringList bound = {
        QStringLiteral("DLL_Start"),         QStringLiteral("ZDLLdialog1"),       QStringLiteral("ZDLLd_infobox2"),
        QStringLiteral("ZDLLdialogGetPass"), QStringLiteral("ZDLLdialogGetText"), QStringLiteral("ZDLLdialogGetBarCode"),
        QStringLiteral("ZDLLtouchkey"),      QStringLiteral("DLLpassset"),        QStringLiteral("ZDLLdialogGetNum"),
        QStringLiteral("ZDLLdialogTC"),      QStringLiteral("ZDLLdialog_get_mc"), QStringLiteral("ZDLLdialog_get_year"),
        QStringLiteral("ZDLLdialog_get_dt"), QStringLiteral("ZDLLdialog_get_dtz"), QStringLiteral("ZDLLVidaCalc"),
        QStringLiteral("ZDLLLCDCalc"),       QStringLiteral("ZDLLLCDCalcInt"),    QStringLiteral("ZDLLinieditor"),
        QStringLiteral("ZDLLDBError1"),      QStringLiteral("ZDLLLOG_EUREKASET"), QStringLiteral("ZDLLLog1View"),
        QStringLiteral("ZDLLEdytorSQL"),     QStringLiteral("SimpleSQLEditor"),   QStringLiteral("ZDLLDGETIE"),
        QStringLiteral("ZDLLDICF1"),         QStringLiteral("ZDLLDICF1_OLD"),     QStringLiteral("ZDLLDICC1"),
        QStringLiteral("ZDLLSlMEMO"),        QStringLiteral("ZDLLUSR_FL"),        QStringLiteral("ZDLLUSR_GET"),
        QStringLiteral("ZDLLUSR_UINFO"),     QStringLiteral("ZDLLUSER_AUTOLSET"), QStringLiteral("ZDLLUSER_F1"),
        QStringLiteral("ZDLLFOTOID_LI"),
    };
    const QStringList notBound = {QStringLiteral("ZDLLMAILSETINI"), QStringLiteral("ZDLLUSER_LIST"),
                                  QStringLiteral("ZDLLFOTO_LI"), QStringLiteral("ZDLLVidaCalcInt")};
    // Guards the list itself: a name deleted from it by accident would otherwise just go
    // unchecked.
    ASSERT_EQ(bound.size(), 34);
    const QSet<QString> imports = undefinedDynamicSymbols(QStringLiteral(TARVO_PROGRAM));
    // Must come before the loops. With an empty set the check of the names not bound would pass
    // without having looked at anything.
    ASSERT_FALSE(imports.isEmpty()) << "nm could not read " << TARVO_PROGRAM;
    // EXPECT instead of ASSERT, so one run lists all the missing names.
    for (const QString &name : bound)
        EXPECT_TRUE(imports.contains(name)) << "not imported: " << name.toStdString();
    // An extra import matters as much as a missing one, since the loader would then demand an
    // export that the program is meant to do without.
    for (const QString &name : notBound)
        EXPECT_FALSE(imports.contains(name)) << "imported: " << name.toStdString();
}

} // namespace
