// The syntax style the framework's memos share: "//" and "{ }" comments in bold blue, numbers in bold.
#pragma once

#include <QString>
#include <QTextCharFormat>

class QSyntaxHighlighter;
class QTextDocument;

class MemoStyler
{
public:
    MemoStyler();

    QString lineComment = QStringLiteral("//");
    QString blockCommentStart = QStringLiteral("{");
    QString blockCommentEnd = QStringLiteral("}");
    QTextCharFormat commentFormat;
    QTextCharFormat numberFormat;

    // Colours document with this style; the highlighter belongs to the document. A document
    // takes one style at a time, so callers remove the previous highlighter first.
    QSyntaxHighlighter *attach(QTextDocument *document) const;
};
