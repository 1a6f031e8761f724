/*
 * Gathers the hits once in find and afterwards only moves an index over that list. Hits keep page
 * and item indexes and rectangles from the document as it was then, so a new layout needs a new
 * search. The index is -1 exactly when the list is empty.
 */
#include "framework/report/reportsearch.h"

#include <QTextDocumentFragment>

TARVO_REPORT_BEGIN

QList<ReportSearchHit> ReportTextSearch::findAll(const ReportDocument &doc, const QString &text,
                                                 Qt::CaseSensitivity cs)
{
    QList<ReportSearchHit> hits;
    if (text.isEmpty())
        return hits;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const QList<ReportItem> &items = doc.pages[p].items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ReportItem &item = items[i];
            if (item.kind != ReportItem::Kind::Box || item.text.isEmpty())
                continue;
            // Markup is not what the reader sees: "<b>" must not match "b".
            const QString shown =
                item.richText ? QTextDocumentFragment::fromHtml(item.text).toPlainText() : item.text;
            // A box counts once, however often it holds the text.
            if (shown.contains(text, cs))
                hits.append(ReportSearchHit{p, i, doc.transform.mapRect(item.rect)});
        }
    }
    return hits;
}

bool ReportTextSearch::find(const ReportDocument &doc, const QString &text, qsizetype fromPage,
                            Qt::CaseSensitivity cs)
{
    m_text = text;
    m_hits = findAll(doc, text, cs);
    m_current = m_hits.isEmpty() ? -1 : 0;
    // Hits are in page order, so the first match is the nearest. With hits on pages 0, 2 and 5,
    // starting from 3 picks the third; starting from 6 leaves the first.
    for (qsizetype i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i].page >= fromPage) {
            m_current = i;
            break;
        }
    }
    return m_current >= 0;
}

bool ReportTextSearch::next()
{
    if (m_hits.isEmpty())
        return false;
    m_current = (m_current + 1) % m_hits.size();
    return true;
}

bool ReportTextSearch::previous()
{
    if (m_hits.isEmpty())
        return false;
    // Adding the size avoids a negative remainder: from 0 with three hits, 2 % 3 gives the last.
    m_current = (m_current - 1 + m_hits.size()) % m_hits.size();
    return true;
}

void ReportTextSearch::clear()
{
    m_text.clear();
    m_hits.clear();
    m_current = -1;
}

std::optional<ReportSearchHit> ReportTextSearch::current() const
{
    if (m_current < 0)
        return std::nullopt;
    return m_hits[m_current];
}

TARVO_REPORT_END
