// Builders of the house mini-HTML snippets that the framework's labels and grids show.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QString>
#include <QStringList>

#include <array>

// Every text argument is taken as plain text and escaped (HouseMarkup::escapeOperatorText), so a
// name or value can never open a tag; compose markup by joining the builders' results.
class TZR_PHTML
{
public:
    using TColor = StoredColor::TColor;

    // Indent positions in pixels.
    std::array<qint32, 5> ident{200, 400, 0, 0, 0};
    TColor color_yes = 0xFF0000;
    TColor color_no = 0x0000FF;
    TColor color_params = 0x000080;
    TColor color_num = 0x008000;

    // Restores the values above.
    void clear();

    // The indent tag for ident[nri]; empty for an index outside 0..4.
    QString I(int nri) const;
    static QString Ix(int x);
    // <font color ="name-or-$hex">
    static QString FontC(TColor c);
    static QString Img(int id);
    static QString M_comment(const QString &t);
    QString Unt(const QString &u) const;
    QString YN(bool b) const;
    QString YN(bool b, const QString &sN, const QString &sY) const;

    QString Params(const QString &pn, const QString &pw, bool bold) const;
    QString Params(const QString &pn, qint32 pi, bool bold) const;
    // pi written with the FormatFloat pattern fmt.
    QString Params(const QString &pn, float pi, bool bold, const QString &fmt) const;
    // A fraction needs its pattern; without one it would be cut to an integer.
    QString Params(const QString &pn, double pi, bool bold) const = delete;
    QString ParamsI(int ix, const QString &pn, const QString &pw, bool bold) const;
    QString ParamsI(int ix, const QString &pn, qint32 pi, bool bold) const;
    QString ParamsI(int ix, const QString &pn, float pi, bool bold, const QString &fmt) const;
    QString ParamsI(int ix, const QString &pn, double pi, bool bold) const = delete;

    // The text at index, "" outside the list.
    static QString CaseName(int index, const QStringList &texts);

private:
    QString param(int ix, const QString &pn, TColor colour, const QString &value, bool bold) const;
};
