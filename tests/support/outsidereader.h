// Files the program writes for others are read back by the real tools of their formats. These
// run such a tool and hand back what it printed; a tool that does not run, or fails, fails the
// calling test and gives "".
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace outsidereader {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text pdftotext reads from a PDF, laid out as printed; pages end with a form feed.
inline QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             path, QStringLiteral("-")});
}

// The text of each page of a PDF, in order.
inline QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// What a python3 script prints as JSON about the file at path, as rows of cells.
inline QJsonArray pythonRows(const char *script, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The rows of a CSV file as python's csv module reads them.
inline const char *const CsvRows = R"(
import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    print(json.dumps(list(csv.reader(f))))
)";

// The cells of an XLSX workbook's first sheet, each row at its number and each cell at its
// column (numbers as JSON numbers, missing cells "").
inline const char *const XlsxSheetRows = R"(
import json, sys, zipfile, re
import xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if "xl/sharedStrings.xml" in z.namelist():
    for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
        shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
def col(ref):
    n = 0
    for ch in re.match("[A-Z]+", ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n - 1
out = []
for row in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter("{%s}row" % ns["m"]):
    r = int(row.get("r")) - 1
    while len(out) <= r:
        out.append([])
    for c in row.findall("m:c", ns):
        i = col(c.get("r"))
        v = c.find("m:v", ns)
        value = (shared[int(v.text)] if c.get("t") == "s" else float(v.text)) if v is not None else ""
        while len(out[r]) <= i:
            out[r].append("")
        out[r][i] = value
print(json.dumps(out))
)";

} // namespace outsidereader
