// The variables of one report: case-insensitive names, values kept as literal text. A value
// is never evaluated, so an apostrophe, "[Page]" or markup in it prints exactly as given.
#pragma once

#include "framework/report/reportnamespace.h"

#include <QList>
#include <QString>
#include <QStringList>

TARVO_REPORT_BEGIN

class ReportVariables
{
public:
    void clear() { m_items.clear(); }
    void set(const QString &name, const QString &value);
    void set(const QString &name, int value) { set(name, QString::number(value)); }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // Empty for a name never set.
    QString value(const QString &name) const;
    // 0 for a name never set or a value that is no whole number.
    int intValue(const QString &name) const;
    // In the order first set.
    QStringList names() const;
    qsizetype count() const { return m_items.size(); }

private:
    qsizetype indexOf(const QString &name) const;

    struct Item
    {
        QString name;
        QString value;
    };
    QList<Item> m_items;
};

TARVO_REPORT_END
