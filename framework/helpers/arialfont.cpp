#include "framework/helpers/arialfont.h"

#include <QGuiApplication>

namespace ArialFont {

namespace {

void registerStandIn()
{
    static const bool registered = [] {
        // A substitute is used only when the family itself is missing, so a real Arial wins.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)registered;
}

} // namespace

QFont make(qreal points)
{
    registerStandIn();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

void installAsApplicationFont()
{
    QGuiApplication::setFont(make());
}

} // namespace ArialFont
