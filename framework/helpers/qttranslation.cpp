#include "framework/helpers/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslation {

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
    return true;
}

void usePolishLocale()
{
    if (QLocale().language() != QLocale::Polish)
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

} // namespace QtTranslation
