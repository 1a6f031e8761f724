/*
 * A fixed-pitch, unwrapped text edit that colours its document as ini text. Qt's highlighter
 * machinery calls highlightBlock for a line when it needs formatting, and the line's own text
 * alone decides the colour, with no state carried from one line to the next.
 */
#include "forms/settings/inimemo.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace qbn {

namespace {

class IniHighlighter : public QSyntaxHighlighter
{
public:
    explicit IniHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
    {
        m_section.setForeground(QColor(0x00, 0x00, 0x80));
        m_section.setFontWeight(QFont::Bold);
        m_comment.setForeground(QColor(0x00, 0x80, 0x00));
        m_comment.setFontItalic(true);
        m_key.setForeground(QColor(0x80, 0x00, 0x00));
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const QString t = text.trimmed();
        // Comments are tested first, so "; a=b" is coloured whole and not as a key up to the '='.
        if (t.startsWith(u';') || t.startsWith(u'#')) {
            setFormat(0, int(text.size()), m_comment);
        } else if (t.startsWith(u'[')) {
            setFormat(0, int(text.size()), m_section);
        } else if (const qsizetype eq = text.indexOf(u'='); eq > 0) {
            setFormat(0, int(eq), m_key);
        }
    }

private:
    QTextCharFormat m_section;
    QTextCharFormat m_comment;
    QTextCharFormat m_key;
};

} // namespace

IniMemo::IniMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document becomes the highlighter's parent and deletes it, so no pointer is kept.
    new IniHighlighter(document());
}

} // namespace qbn
