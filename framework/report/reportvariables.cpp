/*
 * Keeps a list of name and text pairs that is searched from its start on each access, so entries
 * stay in the order they were first set.
 */
#include "framework/report/reportvariables.h"

TARVO_REPORT_BEGIN

qsizetype ReportVariables::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportVariables::set(const QString &name, const QString &value)
{
    // An existing entry keeps its place and its first spelling: "Foo" and then "FOO" leave one
    // item, named "Foo", with the second value.
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_items[i].value = value;
    else
        m_items.append({name, value});
}

QString ReportVariables::value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_items[i].value : QString();
}

int ReportVariables::intValue(const QString &name) const
{
    bool ok = false;
    const int v = value(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

QStringList ReportVariables::names() const
{
    QStringList out;
    for (const Item &item : m_items)
        out.append(item.name);
    return out;
}

TARVO_REPORT_END
