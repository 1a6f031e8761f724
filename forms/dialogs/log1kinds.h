// The event kinds the caller of the event-log viewer names: each kind's name for the filter and
// the "Typ zdarzenia" column, and the colours its rows are painted in.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/helpers/storedcolor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qbn {

class Log1Kinds
{
public:
    // The viewer's tables hold this many kinds; a caller's further kinds are dropped.
    static constexpr int MaxKinds = 20;

    struct RowLook
    {
        StoredColor::TColor background;
        StoredColor::TColor text;
        bool operator==(const RowLook &) const = default;
    };

    Log1Kinds() = default;
    // i[0] kinds (held to 0..MaxKinds); kind j: name s[j], background c[j], text colour c[20+j].
    static Log1Kinds fromParams(const TDLL_ParamsEx &p);

    int count() const { return int(m_kinds.size()); }
    // The name of kind te; "" for a kind not configured.
    QString name(int te) const;
    // The colours of kind te's rows; none for a kind not configured (the grid's own then).
    std::optional<RowLook> look(int te) const;
    // The kind filter's rows: "wszystko", then every name; row r stands for kind r.
    QStringList filterRows() const;

private:
    struct Kind
    {
        QString name;
        RowLook look;
    };
    const Kind *kind(int te) const;

    QList<Kind> m_kinds;
};

} // namespace qbn
