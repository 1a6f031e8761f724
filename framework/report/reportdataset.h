// The rows a report template's data band runs over, as field texts. A template names its fields;
// whoever holds the rows (a fetched data set, the in-memory table) answers through this, so the
// report tool needs no data library of its own.
#pragma once

#include "framework/report/reportnamespace.h"

#include <QString>

TARVO_REPORT_BEGIN

class ReportDataSet
{
public:
    virtual ~ReportDataSet() = default;

    virtual qsizetype recordCount() const = 0;
    // The field's text as it prints; empty for a field the rows don't have.
    virtual QString fieldText(qsizetype record, const QString &field) const = 0;
};

TARVO_REPORT_END
