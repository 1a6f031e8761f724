/*
 * Translates label texts in a small HTML-like dialect into markup Qt can draw, reduces them to
 * plain text, and escapes foreign text for use inside them. A text is first cut into a flat list
 * of tokens; the converter and the plain-text path both read that list, so they agree on what
 * counts as a tag. The converter takes the tokens in order, with a stack of open tags, the cells
 * of the current line and a few flags as its state. Content collects in the current cell and
 * reaches the output only when the line ends, once it is known whether the line needs a table.
 */
#include "framework/helpers/housemarkup.h"

#include "framework/helpers/storedcolor.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace HouseMarkup {

namespace {

// Keeps layouts sane when a text carries a nonsense indent.
constexpr int kMaxIndent = 4096;

struct Attribute
{
    QString name; // lower case; empty for <ind="20"> and <img "idx:0">
    QString value;
};

// Only the fields of its kind are filled. A Comment carries nothing, and both readers of the list
// skip it.
struct Token
{
    enum Kind { Text, Entity, Tag, Comment };
    Kind kind = Text;
    QString text;   // Text: the characters; Entity: "&…;" as written
    QString name;   // Tag: lower case
    bool closing = false;
    QList<Attribute> attributes;

    // The first attribute of that name wins. A missing one and an empty one both give an empty
    // string; has() tells them apart. n must be lower case, as the stored names are.
    QString attribute(QLatin1StringView n) const
    {
        for (const Attribute &a : attributes) {
            if (a.name == n)
                return a.value;
        }
        return {};
    }
    bool has(QLatin1StringView n) const
    {
        for (const Attribute &a : attributes) {
            if (a.name == n)
                return true;
        }
        return false;
    }
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Reads the part of a tag between its name and the '>'. Either half of an attribute may be absent:
// ="20" and a bare "20" both give an empty name with the value 20, a lone word gives a name with
// an empty value. Order and duplicates are kept.
QList<Attribute> parseAttributes(QStringView s)
{
    QList<Attribute> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto readValue = [&](Attribute &a) {
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
            const QChar quote = s[i++];
            const qsizetype start = i;
            while (i < n && s[i] != quote)
                ++i;
            a.value = s.mid(start, i - start).toString();
            if (i < n)
                ++i;
        } else {
            const qsizetype start = i;
            // An unquoted value ends at a blank only, so a=b=c gives a the value b=c.
            while (i < n && !isBlank(s[i]))
                ++i;
            a.value = s.mid(start, i - start).toString();
        }
    };
    while (i < n) {
        while (i < n && isBlank(s[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype before = i;
        Attribute a;
        if (s[i] == u'"' || s[i] == u'\'') {
            readValue(a);
            out.append(a);
            continue;
        }
        const qsizetype start = i;
        while (i < n && !isBlank(s[i]) && s[i] != u'=' && s[i] != u'"' && s[i] != u'\'')
            ++i;
        a.name = s.mid(start, i - start).toString().toLower();
        while (i < n && isBlank(s[i]))
            ++i;
        // Blanks around the '=' are allowed: size = 12 reads like size=12.
        if (i < n && s[i] == u'=') {
            ++i;
            while (i < n && isBlank(s[i]))
                ++i;
            readValue(a);
        }
        out.append(a);
        if (i == before)
            ++i;
    }
    return out;
}

// Splits a text of the dialect into text runs, entities and tags. Anything that does not
// read as a tag or an entity is text, so no input is ever lost or rejected.
QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    QString text;
    // Must run before any other token is appended, or the text collected so far would land behind
    // it.
    auto flushText = [&] {
        if (!text.isEmpty()) {
            tokens.append(Token{Token::Text, text, {}, false, {}});
            text.clear();
        }
    };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'<') {
            if (QStringView(s).mid(i, 4) == u"<!--") {
                // The search starts behind the four opening characters, so their dashes cannot
                // serve as the end as well. A comment that is never closed takes the rest of the
                // text with it.
                const qsizetype end = s.indexOf(u"-->"_s, i + 4);
                flushText();
                tokens.append(Token{Token::Comment, {}, {}, false, {}});
                i = end < 0 ? n : end + 3;
                continue;
            }
            qsizetype j = i + 1;
            const bool closing = j < n && s[j] == u'/';
            if (closing)
                ++j;
            // A letter must follow at once, so the '<' in "a < 5" falls through to the text below.
            if (j < n && s[j].isLetter()) {
                const qsizetype nameStart = j;
                while (j < n && isNameChar(s[j]))
                    ++j;
                const qsizetype nameEnd = j;
                QChar quote;
                // A '>' inside quotes does not end the tag, and within one kind of quote the other
                // is an ordinary character. If the text ends first, nothing is consumed: i still
                // stands at the '<', which becomes text, and scanning resumes right behind it.
                while (j < n && (s[j] != u'>' || !quote.isNull())) {
                    if (quote.isNull() && (s[j] == u'"' || s[j] == u'\''))
                        quote = s[j];
                    else if (s[j] == quote)
                        quote = QChar();
                    ++j;
                }
                if (j < n) {
                    flushText();
                    Token t;
                    t.kind = Token::Tag;
                    t.closing = closing;
                    t.name = s.mid(nameStart, nameEnd - nameStart).toLower();
                    t.attributes = parseAttributes(QStringView(s).mid(nameEnd, j - nameEnd));
                    tokens.append(t);
                    i = j + 1;
                    continue;
                }
            }
        } else if (c == u'&') {
            qsizetype j = i + 1;
            bool ok = false;
            if (j < n && s[j] == u'#') {
                ++j;
                const bool hex = j < n && (s[j] == u'x' || s[j] == u'X');
                if (hex)
                    ++j;
                const qsizetype digits = j;
                while (j < n && (hex ? isHexDigit(s[j]) : s[j].isDigit()))
                    ++j;
                // Seven digits are enough for the highest code point, 1114111 in decimal. The
                // value itself is not checked here; decodeEntity() does that.
                ok = j > digits && j - digits <= 7 && j < n && s[j] == u';';
            } else {
                const qsizetype start = j;
                while (j < n && s[j].unicode() < 128 && s[j].isLetterOrNumber())
                    ++j;
                // Only the shape is tested, not whether the name is known: "&copy;" is an entity,
                // while "R&D" has no semicolon and stays text.
                ok = j > start && s[start].isLetter() && j < n && s[j] == u';';
            }
            if (ok) {
                flushText();
                tokens.append(Token{Token::Entity, s.mid(i, j + 1 - i), {}, false, {}});
                i = j + 1;
                continue;
            }
        }
        text.append(c);
        ++i;
    }
    flushText();
    return tokens;
}

// Takes a whole decimal integer only: " 12 " gives 12, "12pt" and an empty value give nothing.
// Negative numbers pass, so callers check the range.
std::optional<int> number(const QString &value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Any attribute whose value is "idx:N" names picture N (src=, the misspelt isrc= and the
// bare quoted form all occur in the texts).
std::optional<int> imageIndex(const Token &t)
{
    // A negative or unreadable index does not end the search; a later attribute may still name the
    // picture.
    for (const Attribute &a : t.attributes) {
        const QString v = a.value.trimmed();
        if (v.startsWith("idx:"_L1, Qt::CaseInsensitive)) {
            bool ok = false;
            const int index = v.mid(4).trimmed().toInt(&ok);
            if (ok && index >= 0)
                return index;
        }
    }
    return std::nullopt;
}

// Serves one text only, since nothing resets the output or the tag stack. Styling carries over
// from line to line because tags stay on the stack when a line or cell ends: they are closed there
// and opened again at the next content.
class Converter
{
public:
    explicit Converter(const ImageSource &images)
        : m_images(images)
    {
        // cell() takes the last entry, so the list must never be empty; endLine() keeps this up by
        // putting one fresh cell back.
        m_cells.append(Cell{});
    }

    QString run(const QString &markup)
    {
        for (const Token &t : tokenize(markup)) {
            switch (t.kind) {
            case Token::Text:
                text(t.text);
                break;
            case Token::Entity:
                // Entities go through as written, since text() would escape their '&'. One counts
                // as a drawn character, so a blank after it starts a new run.
                content(t.text);
                m_prevBlank = false;
                break;
            case Token::Tag:
                tag(t);
                break;
            case Token::Comment:
                break;
            }
        }
        // Without this the text after the last break would never reach the output.
        endLine(End);
        return m_out;
    }

private:
    enum Terminator { Break, Rule, Block, End };

    struct Cell
    {
        // Left edge in pixels; the first cell of a line stands at 0.
        int x = 0;
        QString html;
        bool hasContent = false;
    };
    struct OpenTag
    {
        // The output element's name, written into the closing tag and matched by pop(): "span" for
        // a font tag, "s" for strike.
        QString name;
        QString open; // empty for a tag that only has to be matched by its closing tag
        // True while the opening tag stands unclosed in the current cell. Emitted entries always
        // lie below the others on the stack, which keeps the output properly nested.
        bool emitted = false;
    };

    Cell &cell() { return m_cells.last(); }

    // Tags open lazily, at the first content inside them, so every line and table cell is
    // self-contained and an empty <b></b> leaves nothing behind.
    void content(const QString &html)
    {
        for (OpenTag &t : m_stack) {
            if (!t.emitted) {
                cell().html += t.open;
                t.emitted = true;
            }
        }
        cell().html += html;
        cell().hasContent = true;
        m_afterRule = false;
    }

    // The dialect draws every blank; Qt would fold a run of them into one.
    void text(const QString &run)
    {
        // Two blanks between a and b become a plain space and one &nbsp;. m_prevBlank outlives the
        // call, so a run split by a tag is still seen as one run. A line feed counts as a blank
        // and a carriage return as nothing, so CR LF draws a single blank.
        QString html;
        for (const QChar c : run) {
            if (c == u'\r')
                continue;
            if (isBlank(c)) {
                // hasContent is set only once this run is handed on, so html is checked too;
                // otherwise every blank in the first run of a line would count as leading.
                const bool lead = !cell().hasContent && html.isEmpty();
                html += (lead || m_prevBlank) ? "&nbsp;"_L1 : " "_L1;
                m_prevBlank = true;
                continue;
            }
            m_prevBlank = false;
            if (c == u'<')
                html += "&lt;"_L1;
            else if (c == u'>')
                html += "&gt;"_L1;
            else if (c == u'&')
                html += "&amp;"_L1;
            else
                html += c;
        }
        // A run of carriage returns alone must not count as content, or it would open the waiting
        // tags.
        if (!html.isEmpty())
            content(html);
    }

    // Closes emitted tags from the top of the stack down to index from, writing into the current
    // cell, but leaves them on the stack to be opened again.
    void closeEmitted(int from)
    {
        for (int i = int(m_stack.size()) - 1; i >= from; --i) {
            OpenTag &t = m_stack[i];
            if (t.emitted && !t.open.isEmpty())
                cell().html += "</"_L1 + t.name + u'>';
            t.emitted = false;
        }
    }

    void push(const QString &name, const QString &open)
    {
        m_stack.append(OpenTag{name, open, false});
    }

    // Closes the innermost open tag of that name; a closing tag without a partner is ignored.
    // <b><i>x</b>y becomes <b><i>x</i></b><i>y</i>.
    void pop(const QString &name)
    {
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            if (m_stack[i].name == name) {
                // Tags opened after it close with it and open again at the next content.
                closeEmitted(i);
                m_stack.removeAt(i);
                return;
            }
        }
    }

    void tag(const Token &t)
    {
        const QString &n = t.name;
        if (n == "br"_L1) {
            if (!t.closing)
                lineBreak();
        } else if (n == "hr"_L1) {
            if (!t.closing) {
                // The text before the rule has to be written out first, as the rule goes straight
                // into the output and not into a cell.
                endLine(Rule);
                m_out += "<hr>"_L1;
                m_afterRule = true;
            }
        } else if (n == "p"_L1) {
            paragraph(t);
        } else if (n == "ind"_L1) {
            if (!t.closing)
                indent(t);
        } else if (n == "img"_L1) {
            if (!t.closing)
                image(t);
        } else if (n == "b"_L1 || n == "i"_L1 || n == "u"_L1 || n == "s"_L1 || n == "sub"_L1
                   || n == "sup"_L1 || n == "strike"_L1) {
            // One name for both spellings, so either closing form ends either tag.
            const QString name = n == "strike"_L1 ? u"s"_s : n;
            if (t.closing)
                pop(name);
            else
                push(name, u'<' + name + u'>');
        } else if (n == "font"_L1) {
            // A font tag with nothing usable still goes on the stack, with an empty opening, so
            // that its closing tag removes this entry and not the span of an outer font.
            if (t.closing)
                pop(u"span"_s);
            else
                push(u"span"_s, font(t));
        } else if (n == "a"_L1) {
            if (t.closing) {
                pop(u"a"_s);
            } else {
                const QString href = t.attribute("href"_L1);
                push(u"a"_s, t.has("href"_L1) ? "<a href=\""_L1 + href.toHtmlEscaped() + "\">"_L1 : QString());
            }
        }
        // Any other tag (<shad>, <z>, typing slips) is left out; its text stays.
    }

    static QString font(const Token &t)
    {
        QStringList style;
        const QString face = t.attribute("face"_L1);
        if (!face.isEmpty()) {
            // The name lands in single quotes inside a double-quoted style attribute, so
            // characters that could end either, or begin a tag or entity, are taken out.
            QString clean;
            for (const QChar c : face) {
                if (c != u'\'' && c != u'"' && c != u';' && c != u'<' && c != u'>' && c != u'&')
                    clean += c;
            }
            if (!clean.trimmed().isEmpty())
                style << "font-family:'"_L1 + clean.trimmed() + u'\'';
        }
        // A size outside 1 to 400 is ignored, not clamped, which leaves the surrounding size in
        // force.
        if (const std::optional<int> size = number(t.attribute("size"_L1)); size && *size > 0 && *size <= 400)
            style << "font-size:"_L1 + QString::number(*size) + "pt"_L1;
        if (const std::optional<StoredColor::TColor> c = StoredColor::fromString(t.attribute("color"_L1))) {
            if (const QString html = StoredColor::toHtml(*c); !html.isEmpty())
                style << "color:"_L1 + html;
        }
        if (const std::optional<StoredColor::TColor> c = StoredColor::fromString(t.attribute("bgcolor"_L1))) {
            if (const QString html = StoredColor::toHtml(*c); !html.isEmpty())
                style << "background-color:"_L1 + html;
        }
        if (style.isEmpty())
            return {};
        return "<span style=\""_L1 + style.join(u';') + "\">"_L1;
    }

    void image(const Token &t)
    {
        // Without an index, a source or a URL the picture leaves no trace and does not count as
        // content. The source is tested first because calling an empty std::function throws.
        const std::optional<int> index = imageIndex(t);
        if (!index || !m_images)
            return;
        const QString url = m_images(*index);
        if (url.isEmpty())
            return;
        QString html = "<img src=\""_L1 + url.toHtmlEscaped() + u'"';
        const QString align = t.attribute("align"_L1).trimmed().toLower();
        if (align == "top"_L1 || align == "middle"_L1 || align == "bottom"_L1)
            html += " align=\""_L1 + align + u'"';
        html += u'>';
        content(html);
        m_prevBlank = false;
    }

    // <ind="x"> and <ind x="x">: the rest of the line starts x pixels from the label's left.
    // Qt has no tab to a pixel position, so such a line becomes a one-row table whose cells
    // start at the indents. An indent at or left of the one before is dropped.
    void indent(const Token &t)
    {
        std::optional<int> x;
        for (const Attribute &a : t.attributes) {
            // The first nameless or x attribute decides. If its value is no number the whole tag
            // is ignored, even when another attribute follows.
            if (a.name.isEmpty() || a.name == "x"_L1) {
                x = number(a.value);
                break;
            }
        }
        // The first cell starts at 0, so zero and negative indents drop out here too, and no cell
        // width in endLine() can come out negative.
        if (!x || *x <= cell().x)
            return;
        // The open tags must close in the old cell before the new one becomes current, or their
        // closing tags would land in the wrong cell.
        closeEmitted(0);
        m_cells.append(Cell{std::min(*x, kMaxIndent), {}, false});
        m_prevBlank = false;
    }

    void lineBreak()
    {
        // <hr> already ends its line; the <br> written after it would add an empty one.
        if (m_afterRule && m_cells.size() == 1 && !cell().hasContent) {
            // Swallows one break only; a second one in a row is written.
            m_afterRule = false;
            return;
        }
        endLine(Break);
    }

    void paragraph(const Token &t)
    {
        // The current line still belongs to the paragraph before, so it goes out before that
        // paragraph is closed.
        endLine(Block);
        if (t.closing) {
            if (m_paragraphOpen)
                m_out += "</p>"_L1;
            m_paragraphOpen = false;
            return;
        }
        // Paragraphs do not nest: a new one ends the one still open, whose own closing tag may be
        // missing from the text.
        if (m_paragraphOpen)
            m_out += "</p>"_L1;
        const QString align = t.attribute("align"_L1).trimmed().toLower();
        if (align == "left"_L1 || align == "center"_L1 || align == "right"_L1 || align == "justify"_L1)
            m_out += "<p align=\""_L1 + align + "\">"_L1;
        else
            m_out += "<p>"_L1;
        m_paragraphOpen = true;
    }

    // Writes out the finished line and starts an empty one. A line with a single cell goes out as
    // it is; A, an indent of 50 and B give a table row with a cell 50 pixels wide holding A and a
    // last cell holding B.
    void endLine(Terminator how)
    {
        closeEmitted(0);
        const bool table = m_cells.size() > 1;
        if (table) {
            // A table is a block of its own: the <br> before or after it would add a line.
            m_out += "<table cellspacing=\"0\" cellpadding=\"0\"><tr>"_L1;
            for (qsizetype i = 0; i < m_cells.size(); ++i) {
                // Each width is the distance to the next indent: cells at 0, 50 and 120 get the
                // widths 50 and 70, and the last has none.
                if (i + 1 < m_cells.size())
                    m_out += "<td width=\""_L1 + QString::number(m_cells[i + 1].x - m_cells[i].x) + "\">"_L1;
                else
                    m_out += "<td>"_L1;
                m_out += m_cells[i].html + "</td>"_L1;
            }
            m_out += "</tr></table>"_L1;
        } else {
            // A break is written in front of the line after it, because only then is it known
            // whether that line is a table, which drops the break.
            if (m_pendingBreak)
                m_out += "<br>"_L1;
            m_out += cell().html;
        }
        m_pendingBreak = how == Break && !table;
        if (how == End && m_paragraphOpen) {
            m_out += "</p>"_L1;
            m_paragraphOpen = false;
        }
        m_cells = {Cell{}};
        m_prevBlank = false;
        if (how != Rule)
            m_afterRule = false;
    }

    // A reference, not a copy: the source must outlive the converter.
    const ImageSource &m_images;
    QString m_out;
    // Cells of the line being built, their left edges never decreasing.
    QList<Cell> m_cells;
    // Tags still open in the input, outermost first.
    QList<OpenTag> m_stack;
    bool m_pendingBreak = false;
    bool m_prevBlank = false;
    // A rule was just written and no content has been added since.
    bool m_afterRule = false;
    bool m_paragraphOpen = false;
};

// Expects the entity as tokenize() cut it, with its '&' and ';', and strips both: "&#65;" and
// "&#x41;" give "A". An unknown name or an unusable number comes back as written.
QString decodeEntity(const QString &entity)
{
    const QStringView body = QStringView(entity).mid(1, entity.size() - 2);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const uint code = body.startsWith(u"#x", Qt::CaseInsensitive) ? body.mid(2).toUInt(&ok, 16)
                                                                       : body.mid(1).toUInt(&ok, 10);
        // Zero, the surrogates D800 to DFFF and values above 10FFFF stand for no character of
        // their own. A code above FFFF yields two QChars.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return entity;
    }
    static const struct
    {
        QLatin1StringView name;
        char16_t ch;
    } known[] = {{"nbsp"_L1, u' '}, {"amp"_L1, u'&'},  {"lt"_L1, u'<'},
                 {"gt"_L1, u'>'},   {"quot"_L1, u'"'}, {"apos"_L1, u'\''}};
    for (const auto &k : known) {
        if (body.compare(k.name, Qt::CaseInsensitive) == 0)
            return QString(QChar(k.ch));
    }
    return entity;
}

} // namespace

QString toQtRichText(const QString &markup, const ImageSource &images)
{
    return Converter(images).run(markup);
}

// Each input character is replaced once, so the '&' of a replacement is not escaped again. A
// second call on the result would do that, turning "&lt;" into "&amp;lt;", so a text must pass
// through here once only.
QString escapeOperatorText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += "&amp;"_L1; break;
        case u'<': out += "&lt;"_L1; break;
        case u'>': out += "&gt;"_L1; break;
        case u'"': out += "&quot;"_L1; break;
        case u'\'': out += "&#39;"_L1; break;
        default: out += c;
        }
    }
    return out;
}

// The result is no longer markup: "&lt;b&gt;" decodes to "<b>", so it must be escaped before it
// goes into a label text again. A rule gives a line feed like a break; the other tags leave
// nothing.
QString plainText(const QString &markup)
{
    QString out;
    for (const Token &t : tokenize(markup)) {
        switch (t.kind) {
        case Token::Text:
            out += t.text;
            break;
        case Token::Entity:
            out += decodeEntity(t.text);
            break;
        case Token::Tag:
            if (!t.closing && (t.name == "br"_L1 || t.name == "hr"_L1))
                out += u'\n';
            break;
        case Token::Comment:
            break;
        }
    }
    return out;
}

} // namespace HouseMarkup
