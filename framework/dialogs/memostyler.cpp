/*
 * Colours a document one text block at a time, scanning for comment markers and giving the
 * stretches between them to the number pattern. A block comment left open at the end of a line is
 * passed to the next line through the block state. Attaching creates a highlighter that works on
 * its own copy of the style.
 */
#include "framework/dialogs/memostyler.h"

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace {

// Normal equals the -1 Qt reports when there is no previous block, so the first line starts
// outside a comment.
enum BlockState { Normal = -1, InBlockComment = 1 };

class MemoHighlighter final : public QSyntaxHighlighter
{
public:
    MemoHighlighter(QTextDocument *document, const MemoStyler &style) : QSyntaxHighlighter(document), m_style(style)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression number(QStringLiteral("\\b\\d+(?:\\.\\d+)?\\b"));
        qsizetype i = 0;
        const qsizetype n = text.size();
        // Numbers are coloured in the plain stretches between comments.
        auto plain = [&](qsizetype from, qsizetype to) {
            auto it = number.globalMatch(QStringView(text).mid(from, to - from));
            while (it.hasNext()) {
                const auto m = it.next();
                // Match positions count from the start of the slice, so from is added back.
                setFormat(int(from + m.capturedStart()), int(m.capturedLength()), m_style.numberFormat);
            }
        };
        if (previousBlockState() == InBlockComment) {
            const qsizetype end = text.indexOf(m_style.blockCommentEnd);
            // With no end marker the whole line is comment and the state carries on, also through
            // empty lines.
            if (end < 0) {
                setFormat(0, int(n), m_style.commentFormat);
                setCurrentBlockState(InBlockComment);
                return;
            }
            i = end + m_style.blockCommentEnd.size();
            setFormat(0, int(i), m_style.commentFormat);
        }
        // Set before the scan, so the returns below leave Normal unless a comment stays open.
        setCurrentBlockState(Normal);
        while (i < n) {
            // An empty marker switches its comment kind off; searching for it would match at every
            // position.
            const qsizetype line = m_style.lineComment.isEmpty() ? -1 : text.indexOf(m_style.lineComment, i);
            const qsizetype block = m_style.blockCommentStart.isEmpty() ? -1 : text.indexOf(m_style.blockCommentStart, i);
            if (line < 0 && block < 0) {
                plain(i, n);
                return;
            }
            // The earlier marker wins. In "5 { // } 7" the brace at 2 precedes the slashes at 4,
            // so the slashes are comment text and the 7 is still coloured as a number.
            if (line >= 0 && (block < 0 || line < block)) {
                plain(i, line);
                setFormat(int(line), int(n - line), m_style.commentFormat);
                return;
            }
            plain(i, block);
            // The search starts past the opening marker, so that marker can't close itself when
            // the two share characters.
            const qsizetype end = text.indexOf(m_style.blockCommentEnd, block + m_style.blockCommentStart.size());
            if (end < 0) {
                setFormat(int(block), int(n - block), m_style.commentFormat);
                setCurrentBlockState(InBlockComment);
                return;
            }
            const qsizetype after = end + m_style.blockCommentEnd.size();
            setFormat(int(block), int(after - block), m_style.commentFormat);
            i = after;
        }
    }

private:
    MemoStyler m_style;
};

} // namespace

MemoStyler::MemoStyler()
{
    commentFormat.setForeground(QColor(Qt::blue));
    commentFormat.setFontWeight(QFont::Bold);
    numberFormat.setFontWeight(QFont::Bold);
}

QSyntaxHighlighter *MemoStyler::attach(QTextDocument *document) const
{
    return new MemoHighlighter(document, *this);
}
