/*
 * Composes small markup strings for labels and grids. The Params overloads forward to ParamsI with
 * indent slot 0; ParamsI picks the colour by value type and turns the value into text, and the
 * private param joins name, indent, colour and value. Colours and indents come from the object's
 * public fields, so changing them affects only strings built afterwards.
 */
#include "framework/core/tzr_phtml.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/housemarkup.h"

using namespace Qt::StringLiterals;

void TZR_PHTML::clear()
{
    *this = TZR_PHTML();
}

QString TZR_PHTML::I(int nri) const
{
    // The sign is tested first because the index is then cast to an unsigned type.
    if (nri < 0 || nri >= int(ident.size()))
        return QString();
    return Ix(ident[size_t(nri)]);
}

QString TZR_PHTML::Ix(int x)
{
    return u"<ind =\""_s + QString::number(x) + u"\">"_s;
}

QString TZR_PHTML::FontC(TColor c)
{
    return u"<font color =\""_s + StoredColor::toString(c) + u"\">"_s;
}

QString TZR_PHTML::Img(int id)
{
    return u"<IMG src=\"idx:"_s + QString::number(id) + u"\" align=\"top\">"_s;
}

QString TZR_PHTML::M_comment(const QString &t)
{
    return u"&nbsp;&nbsp;&nbsp;<font size=\"8\" color=\"clblue\">"_s + HouseMarkup::escapeOperatorText(t)
        + u"</font>"_s;
}

QString TZR_PHTML::Unt(const QString &u) const
{
    // Uses slot 1, by default 400 pixels, so a unit stands to the right of a value placed at slot
    // 0.
    return I(1) + HouseMarkup::escapeOperatorText(u);
}

QString TZR_PHTML::YN(bool b) const
{
    return YN(b, u"NIE"_s, u"TAK"_s);
}

QString TZR_PHTML::YN(bool b, const QString &sN, const QString &sY) const
{
    // Yes is bold and no is plain, so the two differ by more than colour.
    if (b)
        return u"<b>"_s + FontC(color_yes) + HouseMarkup::escapeOperatorText(sY) + u"</font></b>"_s;
    return FontC(color_no) + HouseMarkup::escapeOperatorText(sN) + u"</font>"_s;
}

// Escapes the name but inserts value as it stands, so each caller must pass it ready for markup.
// With default indents, slot 1, name Qty, value 5 and bold give Qty, the 400 pixel indent, then 5
// inside a font tag nested in a bold tag.
QString TZR_PHTML::param(int ix, const QString &pn, TColor colour, const QString &value, bool bold) const
{
    const QString b = bold ? u"<b>"_s : QString();
    const QString endB = bold ? u"</b>"_s : QString();
    return HouseMarkup::escapeOperatorText(pn) + I(ix) + b + FontC(colour) + value + u"</font>"_s + endB;
}

QString TZR_PHTML::Params(const QString &pn, const QString &pw, bool bold) const
{
    return ParamsI(0, pn, pw, bold);
}

QString TZR_PHTML::Params(const QString &pn, qint32 pi, bool bold) const
{
    return ParamsI(0, pn, pi, bold);
}

QString TZR_PHTML::Params(const QString &pn, float pi, bool bold, const QString &fmt) const
{
    return ParamsI(0, pn, pi, bold, fmt);
}

QString TZR_PHTML::ParamsI(int ix, const QString &pn, const QString &pw, bool bold) const
{
    return param(ix, pn, color_params, HouseMarkup::escapeOperatorText(pw), bold);
}

QString TZR_PHTML::ParamsI(int ix, const QString &pn, qint32 pi, bool bold) const
{
    // Digits and a minus sign need no escaping.
    return param(ix, pn, color_num, QString::number(pi), bold);
}

QString TZR_PHTML::ParamsI(int ix, const QString &pn, float pi, bool bold, const QString &fmt) const
{
    // The pattern's own literals may hold markup-like characters; the result is escaped as a value.
    return param(ix, pn, color_num, HouseMarkup::escapeOperatorText(FormatFloat(fmt, double(pi))), bold);
}

QString TZR_PHTML::CaseName(int index, const QStringList &texts)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}
