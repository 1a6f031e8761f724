/*
 * Puts together the SQL lines and bound values for listing and deleting event-log rows. Both
 * statements take their filter from addFilter, so they test kind and time alike.
 */
#include "forms/dialogs/log1statements.h"

namespace qbn {

namespace {

// The kind and time lines both statements share; the trailing blanks are kept as the lines
// have always been written.
void addFilter(Log1Statement &st, const QString &kindParam, int kindRow, TDateTime day, TDateTime day2)
{
    // Row 0 adds neither the line nor the parameter. Row 3 with kindParam "te" adds "and TE=:te "
    // and binds te to 3; text and value must go in together.
    if (kindRow > 0) {
        st.lines << QStringLiteral("and TE=:%1 ").arg(kindParam);
        st.params.insert(kindParam, kindRow);
    }
    // The upper test is a strict less-than, so day2 is bound through stopBound() rather than as it
    // stands.
    st.lines << QStringLiteral("and czas>= :day  and czas < :day2 ");
    st.params.insert(QStringLiteral("day"), day.toQDateTime());
    st.params.insert(QStringLiteral("day2"), day2.stopBound());
}

} // namespace

Log1Statement Log1Statements::select(int kindRow, TDateTime day, TDateTime day2)
{
    Log1Statement st;
    st.lines << QStringLiteral("Select * from log1") << QStringLiteral("where ID>0");
    addFilter(st, QStringLiteral("te"), kindRow, day, day2);
    st.lines << QStringLiteral("order by czas desc");
    return st;
}

Log1Statement Log1Statements::deleteShown(int kindRow, TDateTime day, TDateTime day2, qint64 upperId)
{
    Log1Statement st;
    st.lines << QStringLiteral("delete from log1 where id>0");
    addFilter(st, QStringLiteral("typ"), kindRow, day, day2);
    st.lines << QStringLiteral("and id<=:maxid");
    st.params.insert(QStringLiteral("maxid"), upperId);
    return st;
}

} // namespace qbn
