// Finding a text in laid-out report pages: every box whose text holds it is a hit, in reading
// order (page by page, in the order the boxes were laid out); the preview steps through them.
#pragma once

#include "framework/report/reportlayout.h"
#include "framework/report/reportnamespace.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

TARVO_REPORT_BEGIN

struct ReportSearchHit
{
    qsizetype page = 0; // from 0
    qsizetype item = 0; // index into the page's items
    QRectF rect;        // the box, in paper coordinates (the document's transform applied)
    bool operator==(const ReportSearchHit &) const = default;
};

class ReportTextSearch
{
public:
    // Every box holding `text` (rich text by its plain text); an empty text finds nothing.
    static QList<ReportSearchHit> findAll(const ReportDocument &doc, const QString &text,
                                          Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // A new search; the current hit becomes the first on or after page `fromPage` (from 0), or
    // the first of all when none follows. False when nothing is found.
    bool find(const ReportDocument &doc, const QString &text, qsizetype fromPage,
              Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // Step to the following or the preceding hit, round from the last to the first and back.
    // False when there are no hits.
    bool next();
    bool previous();
    void clear();

    const QString &text() const { return m_text; }
    qsizetype count() const { return m_hits.size(); }
    // From 0; -1 when there is no hit.
    qsizetype currentIndex() const { return m_current; }
    std::optional<ReportSearchHit> current() const;

private:
    QString m_text;
    QList<ReportSearchHit> m_hits;
    qsizetype m_current = -1;
};

TARVO_REPORT_END
