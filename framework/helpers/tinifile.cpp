/*
 * Reads and edits INI files as lists of lines, so that a write changes only the lines it must and
 * keeps comments, order and unknown lines. A read loads and parses the file anew, looks up a key
 * and falls back to the caller's default. A write takes one mutex shared by all objects, loads the
 * file, changes its lines and saves the whole. Section and key names are trimmed and compared
 * without regard to letter case. Where a key occurs twice in a section, the first one counts.
 */
#include "framework/helpers/tinifile.h"

#include "framework/helpers/cp1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

// A static inside a function is built on first use, so the mutex and the folder are ready even for
// a caller that runs during static initialisation.
QMutex &defaultFolderMutex()
{
    static QMutex m;
    return m;
}

QString &defaultFolderValue()
{
    static QString folder;
    return folder;
}

// Writes are read-modify-write of the whole file; without this two threads writing different keys
// of one file could each drop the other's key.
QMutex &writeMutex()
{
    static QMutex m;
    return m;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Other is a line that fits no rule, such as "=5" or a bare word. Lookups pass over it and a save
// writes it back unchanged.
enum class LineKind { Blank, Comment, Section, Key, Other };

// Each line keeps its own ending, so a file with mixed endings is saved with the same mix.
struct Line
{
    QString text;
    QString eol; // "\r\n", "\n", or empty on a last line without one
};

// The name is a view into the text given to parseLine, valid only while that string lives
// unchanged.
struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QStringView name;        // section or key name
    qsizetype valueFrom = 0; // for a key: index just behind the '='
};

// The order of the tests decides the kind: "[a=b]" is a section and ";a=1" a comment, though both
// hold '='. The last ']' closes a section name, so "[a]b]" is named "a]b". The index behind '='
// counts in the untrimmed text: "  Port = 80" gives the name "Port" and valueFrom 8.
ParsedLine parseLine(const QString &text)
{
    ParsedLine p;
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty()) {
        p.kind = LineKind::Blank;
    } else if (t.front() == u'[' && t.lastIndexOf(u']') > 0) {
        p.kind = LineKind::Section;
        p.name = t.sliced(1, t.lastIndexOf(u']') - 1).trimmed();
    } else if (t.front() == u';' || t.front() == u'#') {
        // Only a whole line can be a comment; a ';' behind a value belongs to that value.
        p.kind = LineKind::Comment;
    } else if (const qsizetype eq = text.indexOf(u'='); eq >= 0 && !QStringView(text).left(eq).trimmed().isEmpty()) {
        // The first '=' splits the line: "a=b=c" is key "a" with the value "b=c".
        p.kind = LineKind::Key;
        p.name = QStringView(text).left(eq).trimmed();
        p.valueFrom = eq + 1;
    }
    return p;
}

// Windows drops one pair of matching quotes around a value.
QString unquote(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

QString keyValue(const Line &line, const ParsedLine &p)
{
    // Trimming comes before unquoting, so blanks inside the quotes survive.
    return unquote(QStringView(line.text).sliced(p.valueFrom).trimmed());
}

struct SectionRange
{
    qsizetype header;
    qsizetype end; // one past its last line
};

// newline is the ending given to added lines: that of the file's first ended line, or "\n" when
// there is none.
struct Document
{
    bool bom = false;
    QString newline = QStringLiteral("\n");
    std::vector<Line> lines;

    // An end of -1 marks a range still open; the next header of any name closes it, or else the
    // end of the file. With "[A]", "x=1", "[B]", "[a]" the ranges for "a" are 0 to 2 and 3 to 4.
    std::vector<SectionRange> sections(QStringView name) const
    {
        std::vector<SectionRange> out;
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
            const ParsedLine p = parseLine(lines[i].text);
            if (p.kind != LineKind::Section)
                continue;
            // Closing must come before opening, or a repeated header would close the range it has
            // just begun.
            if (!out.empty() && out.back().end < 0)
                out.back().end = i;
            if (sameName(p.name, name))
                out.push_back({i, -1});
        }
        if (!out.empty() && out.back().end < 0)
            out.back().end = qsizetype(lines.size());
        return out;
    }

    // Key lines of the section in file order; a section named twice counts as one.
    std::vector<qsizetype> keyLines(QStringView section) const
    {
        std::vector<qsizetype> out;
        for (const SectionRange &r : sections(section)) {
            for (qsizetype i = r.header + 1; i < r.end; ++i) {
                if (parseLine(lines[i].text).kind == LineKind::Key)
                    out.push_back(i);
            }
        }
        return out;
    }

    std::vector<qsizetype> keyLines(QStringView section, QStringView key) const
    {
        std::vector<qsizetype> out = keyLines(section);
        std::erase_if(out, [&](qsizetype i) { return !sameName(parseLine(lines[i].text).name, key); });
        return out;
    }

    // No value means that the key is absent. A key with nothing behind '=' gives an empty string,
    // so callers do not fall back to their default.
    std::optional<QString> value(QStringView section, QStringView key) const
    {
        const std::vector<qsizetype> found = keyLines(section, key);
        if (found.empty())
            return std::nullopt;
        const Line &line = lines[found.front()];
        return keyValue(line, parseLine(line.text));
    }

    // Inserts before index `at`; the line count as index adds at the end. Indices from there on
    // move by one, so positions found earlier no longer hold.
    void append(qsizetype at, const QString &text)
    {
        // Without an ending on the line before, "a=1" and a new "b=2" would be saved as "a=1b=2".
        if (at > 0 && lines[at - 1].eol.isEmpty())
            lines[at - 1].eol = newline;
        lines.insert(lines.begin() + at, Line{text, newline});
    }
};

// "a\r\nb" gives "a" with "\r\n" and "b" with no ending. Text that ends in a line break gives no
// extra empty line, so joining texts and endings restores the input exactly.
Document parseDocument(const QString &text, bool bom)
{
    Document doc;
    doc.bom = bom;
    bool newlineSeen = false;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', from);
        if (lf < 0) {
            doc.lines.push_back({text.sliced(from), QString()});
            break;
        }
        // The first test keeps the index from falling before the text when it starts with "\n".
        const bool crlf = lf > from && text[lf - 1] == u'\r';
        const qsizetype end = crlf ? lf - 1 : lf;
        doc.lines.push_back({text.sliced(from, end - from), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        if (!newlineSeen) {
            doc.newline = doc.lines.back().eol;
            newlineSeen = true;
        }
        from = lf + 1;
    }
    return doc;
}

// A missing file reads as empty. A file that exists but cannot be read fails, so that a write
// never replaces it with only the one key.
bool loadDocument(const QString &path, Document *doc)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *doc = Document();
        return !f.exists();
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got before an error, so only this check tells a cut-off file
    // from a short one.
    if (f.error() != QFileDevice::NoError)
        return false;
    bool bom = false;
    const QString text = Cp1250::decodeText(bytes, &bom);
    *doc = parseDocument(text, bom);
    return true;
}

// For reads only: a file that cannot be read looks empty here, and the caller's defaults apply.
// Writes call loadDocument themselves to see the failure.
Document readDocument(const QString &path)
{
    Document doc;
    if (!loadDocument(path, &doc))
        return Document();
    return doc;
}

// QSaveFile writes to a temporary file and replaces the target in commit, so a failed save leaves
// the old file as it was. The text goes out as UTF-8, with the byte order mark only if the file
// had one.
bool saveDocument(const QString &path, const Document &doc)
{
    QString text;
    for (const Line &line : doc.lines)
        text += line.text + line.eol;
    QByteArray bytes = doc.bom ? utf8Bom : QByteArray();
    bytes += text.toUtf8();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool hasLineBreak(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// A line break would split the header into two lines. A ']' is allowed, since parseLine takes the
// last one as the end.
bool validSection(QStringView section)
{
    return !section.isEmpty() && !hasLineBreak(section);
}

// A key must not read back as a section, a comment or part of the value.
bool validKey(QStringView key)
{
    return !key.isEmpty() && !hasLineBreak(key) && !key.contains(u'=') && key.front() != u'['
        && key.front() != u';' && key.front() != u'#';
}

// Quotes keep what reading would otherwise strip: outer whitespace, or a pair of quotes of its own.
QString storedValue(const QString &value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    if (quoted || value.trimmed().size() != value.size())
        return u'"' + value + u'"';
    return value;
}

// Takes an optional sign, then decimal digits, or hex digits after "$" or "0x". Blanks, other
// characters, missing digits and numbers too large give no value, which callers turn into their
// default.
std::optional<int> parseInteger(QStringView s)
{
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.sliced(1);
    } else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s = s.sliced(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    // Checked by hand so that a second sign or a second prefix, as in "$0x10", never reaches the
    // conversion.
    for (QChar c : s) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // A stored 32-bit hex value is read as the bit pattern: $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        // Unsigned arithmetic wraps, so "-$1" becomes the bits FFFFFFFF, which is -1.
        const quint32 bits = negative ? quint32(0u - quint32(magnitude)) : quint32(magnitude);
        return qint32(bits);
    }
    const qulonglong limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits because 2147483648, the magnitude of the lowest int, does not fit an int
    // itself.
    return negative ? int(-qlonglong(magnitude)) : int(magnitude);
}

} // namespace

// A relative name is resolved against the default folder at this moment; setting another folder
// later does not move this object. No file is opened yet.
TIniFile::TIniFile(const QString &fileName)
{
    const QString path = QDir::isRelativePath(fileName) ? QDir(defaultFolder()).absoluteFilePath(fileName) : fileName;
    m_fileName = QDir::cleanPath(path);
}

void TIniFile::setDefaultFolder(const QString &folder)
{
    QMutexLocker lock(&defaultFolderMutex());
    defaultFolderValue() = folder;
}

// An empty folder means none was set. The inner block lets go of the mutex before Qt is asked for
// the fallback; applicationDirPath needs an application object, so without one the current
// directory serves.
QString TIniFile::defaultFolder()
{
    {
        QMutexLocker lock(&defaultFolderMutex());
        if (!defaultFolderValue().isEmpty())
            return defaultFolderValue();
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return readDocument(m_fileName).value(section.trimmed(), key.trimmed()).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> v = readDocument(m_fileName).value(section.trimmed(), key.trimmed());
    return v ? parseInteger(*v).value_or(defaultValue) : defaultValue;
}

// The words are tried first, then a number, where anything but 0 is true. Other text, such as
// "yes", gives the default.
bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<QString> v = readDocument(m_fileName).value(section.trimmed(), key.trimmed());
    if (!v)
        return defaultValue;
    if (sameName(*v, u"true"))
        return true;
    if (sameName(*v, u"false"))
        return false;
    const std::optional<int> n = parseInteger(*v);
    return n ? *n != 0 : defaultValue;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    std::optional<QString> v = readDocument(m_fileName).value(section.trimmed(), key.trimmed());
    if (!v)
        return defaultValue;
    // A comma counts as the decimal sign only when there is no point: "3,5" is 3.5, while
    // "1,234.5" stays as it is, fails to convert and gives the default.
    if (v->contains(u',') && !v->contains(u'.'))
        v->replace(u',', u'.');
    bool ok = false;
    const double d = v->toDouble(&ok);
    return ok && std::isfinite(d) ? d : defaultValue;
}

// Bad names or a line break in the value are refused before the file is touched. The mutex is held
// from load to save. The key's first line is changed if there is one; otherwise the key joins the
// first section of that name, or a new section at the end.
bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (!validSection(s) || !validKey(k) || hasLineBreak(value))
        return false;
    const QString stored = storedValue(value);

    QMutexLocker lock(&writeMutex());
    Document doc;
    if (!loadDocument(m_fileName, &doc))
        return false;

    if (const std::vector<qsizetype> found = doc.keyLines(s, k); !found.empty()) {
        Line &line = doc.lines[found.front()];
        const ParsedLine p = parseLine(line.text);
        // Keep the key as spelled and the spacing around '=', replace only the value.
        qsizetype valueStart = p.valueFrom;
        // For "Port = 80" and the new value 8080, valueFrom is 6 and valueStart 7, so "Port = " is
        // kept and the rest of the line replaced.
        while (valueStart < line.text.size() && line.text[valueStart].isSpace())
            ++valueStart;
        line.text = line.text.left(valueStart) + stored;
    } else if (const std::vector<SectionRange> ranges = doc.sections(s); !ranges.empty()) {
        const SectionRange &r = ranges.front();
        qsizetype at = r.end;
        // Steps back over trailing blank lines, so the key lands under the section's last content
        // and the gap before the next header stays. The header itself is the lower limit.
        while (at - 1 > r.header && parseLine(doc.lines[at - 1].text).kind == LineKind::Blank)
            --at;
        doc.append(at, k + u'=' + stored);
    } else {
        // Sets the new section apart with a blank line, unless the file is empty or already ends
        // in one.
        if (!doc.lines.empty() && parseLine(doc.lines.back().text).kind != LineKind::Blank)
            doc.append(qsizetype(doc.lines.size()), QString());
        doc.append(qsizetype(doc.lines.size()), u'[' + s + u']');
        doc.append(qsizetype(doc.lines.size()), k + u'=' + stored);
    }
    return saveDocument(m_fileName, doc);
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Writes the fewest digits that read back as the same double, with a point whatever the locale, as
// ReadFloat expects.
bool TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

// A header without keys counts as no section here, though ReadSections lists it.
bool TIniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return readDocument(m_fileName).value(section.trimmed(), key.trimmed()).has_value();
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const Document doc = readDocument(m_fileName);
    QStringList keys;
    for (qsizetype i : doc.keyLines(section.trimmed())) {
        const QString key = parseLine(doc.lines[i].text).name.toString();
        if (!keys.contains(key, Qt::CaseInsensitive))
            keys.append(key);
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    const Document doc = readDocument(m_fileName);
    QStringList names;
    for (const Line &line : doc.lines) {
        const ParsedLine p = parseLine(line.text);
        if (p.kind == LineKind::Section && !p.name.isEmpty() && !names.contains(p.name, Qt::CaseInsensitive))
            names.append(p.name.toString());
    }
    return names;
}

// Skipping repeated keys keeps the first value, the same one ReadString gives.
QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    const Document doc = readDocument(m_fileName);
    QStringList keys;
    QStringList out;
    for (qsizetype i : doc.keyLines(section.trimmed())) {
        const ParsedLine p = parseLine(doc.lines[i].text);
        if (keys.contains(p.name, Qt::CaseInsensitive))
            continue;
        keys.append(p.name.toString());
        out.append(p.name.toString() + u'=' + keyValue(doc.lines[i], p));
    }
    return out;
}

// Removes each section of that name with its comments and blank lines. If there is none, that is
// success and the file is not rewritten.
bool TIniFile::EraseSection(const QString &section)
{
    QMutexLocker lock(&writeMutex());
    Document doc;
    if (!loadDocument(m_fileName, &doc))
        return false;
    const std::vector<SectionRange> ranges = doc.sections(section.trimmed());
    if (ranges.empty())
        return true;
    // From the last range to the first, because erasing shifts the lines behind it and would spoil
    // later indices.
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
        doc.lines.erase(doc.lines.begin() + r->header, doc.lines.begin() + r->end);
    return saveDocument(m_fileName, doc);
}

// Removes each line with that key, not just the first, or a duplicate would become the value that
// reads find. The lines go from last to first, so the remaining indices stay right.
bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    QMutexLocker lock(&writeMutex());
    Document doc;
    if (!loadDocument(m_fileName, &doc))
        return false;
    const std::vector<qsizetype> found = doc.keyLines(section.trimmed(), key.trimmed());
    if (found.empty())
        return true;
    for (auto i = found.rbegin(); i != found.rend(); ++i)
        doc.lines.erase(doc.lines.begin() + *i);
    return saveDocument(m_fileName, doc);
}
