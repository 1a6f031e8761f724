#include "framework/helpers/qttranslation.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct QtText
{
    const char *context;
    const char *source;
    QString polish;
};

// Texts of the standard buttons and of the file dialog, as the supervisor editor's picture
// chooser and the print preview show them, and of the print dialog, some of which Qt's catalogue
// lacks.
const QtText texts[] = {
    {"QPlatformTheme", "Cancel", u"Anuluj"_s},
    {"QPlatformTheme", "Save", u"Zachowaj"_s},
    {"QPlatformTheme", "Open", u"Otwórz"_s},
    {"QFileDialog", "Look in:", u"Szukaj w:"_s},
    {"QPrintSettingsOutput", "Pages from", u"Strony od"_s},
    {"QPrintSettingsOutput", "Pages", u"Strony"_s},
    {"QPrintDialog", "Invalid Pages Definition", u"Błędny wykaz stron"_s},
};

QString translated(const QtText &t)
{
    return QCoreApplication::translate(t.context, t.source);
}

TEST(QtTranslation, InstallsQtsPolishCatalogue)
{
    for (const QtText &t : texts)
        ASSERT_EQ(translated(t), QString::fromLatin1(t.source)) << t.source;
    ASSERT_TRUE(QtTranslation::installPolish());
    for (const QtText &t : texts)
        EXPECT_EQ(translated(t), t.polish) << t.context << " " << t.source;
    // The application owns the catalogue; removing it leaves English for the other cases.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

TEST(QtTranslation, WithoutTheCatalogueTheTextsStayEnglish)
{
    TempFolder empty;
    EXPECT_FALSE(QtTranslation::installPolish(empty.path()));
    for (const QtText &t : texts)
        EXPECT_EQ(translated(t), QString::fromLatin1(t.source)) << t.source;
}

} // namespace
