#include "framework/helpers/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace QtTranslation {

namespace {

struct MissingText
{
    const char *context;
    const char *source;
    const char *polish;
};

// Texts of Qt's print dialog that came after its Polish catalogue was last brought up to date, so
// they would show in English among Polish ones: the page list of the print range, the two-sided
// printing options, the answers to a page list it cannot read and to options in conflict.
constexpr MissingText MissingTexts[] = {
    {"QPrintSettingsOutput", "Pages", "Strony"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Podaj strony lub zakresy stron oddzielone przecinkami. Zakres to dwie liczby połączone łącznikiem. "
     "Na przykład 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Drukowanie dwustronne"},
    {"QPrintSettingsOutput", "Off", "Wyłączone"},
    {"QPrintSettingsOutput", "Long side binding", "Oprawa wzdłuż dłuższej krawędzi"},
    {"QPrintSettingsOutput", "Short side binding", "Oprawa wzdłuż krótszej krawędzi"},
    {"QPrintDialog", "Invalid Pages Definition", "Błędny wykaz stron"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges "
     "and make sure ranges do not intersect with each other.",
     "Nie można odczytać wykazu stron %1. Oddziel strony i zakresy przecinkami (','), zakres podaj jako dwie "
     "liczby połączone łącznikiem ('-'), a zakresy nie mogą na siebie zachodzić."},
    {"QPrintDialog", "There are conflicts in some options. Please fix them.",
     "Niektóre opcje wykluczają się wzajemnie. Popraw je."},
    {"QPrintDialog", "Duplex Settings Conflicts", "Sprzeczne ustawienia druku dwustronnego"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "Ustawienia druku dwustronnego wykluczają się wzajemnie. Czy chcesz je poprawić?"},
    {"QPrintPropertiesWidget", "Advanced", "Zaawansowane"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Niektóre opcje wykluczają się wzajemnie. Popraw je."},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "Sprzeczne ustawienia strony"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     "Ustawienia strony wykluczają się wzajemnie. Czy chcesz je poprawić?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Sprzeczne opcje zaawansowane"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "Niektóre opcje zaawansowane wykluczają się wzajemnie. Czy chcesz je poprawić?"},
};

// Answers for MissingTexts only; every other text is left to the catalogue.
class MissingPolishTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int /*n*/) const override
    {
        if (!context || !sourceText || (disambiguation && *disambiguation))
            return QString();
        for (const MissingText &t : MissingTexts) {
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
                return QString::fromUtf8(t.polish);
        }
        return QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool installPolish()
{
    return installPolish(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool installPolish(const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Owned by the application, so the texts stay translated until it ends.
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_pl"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Only beside the catalogue: alone it would leave a few Polish words among English ones.
    auto *missing = new MissingPolishTexts(app);
    if (!QCoreApplication::installTranslator(missing))
        delete missing;
    return true;
}

void usePolishLocale()
{
    if (QLocale().language() != QLocale::Polish)
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

} // namespace QtTranslation
