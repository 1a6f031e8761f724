/*
 * Reads the caller's event kinds out of the parameter block and looks them up by number, counting
 * from 1.
 */
#include "forms/dialogs/log1kinds.h"

#include "forms/shell/zr_dll_tools.h"

#include <algorithm>

namespace qbn {

Log1Kinds Log1Kinds::fromParams(const TDLL_ParamsEx &p)
{
    Log1Kinds kinds;
    // The clamp keeps j inside the tables: a negative count gives no kinds, and 25 gives 20.
    const int n = std::clamp(p.i[0], 0, MaxKinds);
    for (int j = 1; j <= n; ++j) {
        // Kind 3, for example, takes s[3], c[3] and c[23].
        kinds.m_kinds.append({PCharToStr(p.s[j]),
                              {StoredColor::TColor(quint32(p.c[j])), StoredColor::TColor(quint32(p.c[MaxKinds + j]))}});
    }
    return kinds;
}

const Log1Kinds::Kind *Log1Kinds::kind(int te) const
{
    // Kind 1 is list entry 0. The pointer aims into m_kinds and holds only while the list is
    // unchanged.
    return te >= 1 && te <= count() ? &m_kinds.at(te - 1) : nullptr;
}

QString Log1Kinds::name(int te) const
{
    const Kind *k = kind(te);
    return k ? k->name : QString();
}

std::optional<Log1Kinds::RowLook> Log1Kinds::look(int te) const
{
    if (const Kind *k = kind(te))
        return k->look;
    return std::nullopt;
}

QStringList Log1Kinds::filterRows() const
{
    QStringList rows{QStringLiteral("wszystko")};
    for (const Kind &k : m_kinds)
        rows << k.name;
    return rows;
}

} // namespace qbn
