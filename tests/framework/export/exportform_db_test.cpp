// The export window over a data set read from a fresh embedded database: the snapshot, the
// column list, the files each button writes (read back by real readers), the overwrite question,
// the failures and the clipboard.
#include "framework/export/tds_export_form.h"

#include "framework/sql/dataset.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each select draws on rdb$database, which holds one row, so the union gives exactly three.
// Together they cover markup characters in a text, nulls in every column but NAZWA, a null NAZWA,
// a negative integer, a float with three decimals and a timestamp at midnight.
const QString Rows = uR"(select cast('Alfa & <b>' as varchar(30)) as NAZWA, 7 as ILE, cast(2.5 as double precision) as WAGA,
  cast('2024-05-01 08:30:00' as timestamp) as CZAS from rdb$database
union all select 'Beta', null, null, null from rdb$database
union all select null, -3, 12345.678, cast('2024-05-02 00:00:00' as timestamp) from rdb$database)"_s;

// Compared letter for letter, so the two trailing blanks count. Buttons 1, 2 and 6 share this
// text; the HTML button has its own.
const QString WriteFailed = u"Nie można zapisać pliku - prawdopodobnie jest używany przez inny program !  "_s;

using outsidereader::pythonRows;

// Cell values of the first sheet, row by row, each at its column (numbers as JSON numbers,
// missing cells "").
const char *XlsxReader = R"(
import json, sys, zipfile, re
import xml.etree.ElementTree as ET
m = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
z = zipfile.ZipFile(sys.argv[1])
shared = ["".join(t.text or "" for t in si.iter(m + "t")) for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(m + "si")] if "xl/sharedStrings.xml" in z.namelist() else []
out = []
for row in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter(m + "row"):
    cells = []
    for c in row.iter(m + "c"):
        i = ord(re.match("[A-Z]", c.get("r")).group(0)) - 65
        cells += [""] * (i + 1 - len(cells))
        v = c.find(m + "v").text
        cells[i] = shared[int(v)] if c.get("t") == "s" else float(v)
    out.append(cells)
print(json.dumps(out))
)";

// Gives each test its own database, open data set, export request, scripted dialog and temporary
// folder. SetUp replaces the form's save-file chooser with one that records the request and
// returns chosen, so no real file dialog opens. A test sets chosen, clicks a button and then reads
// the file back.
class ExportFormDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        ds = std::make_unique<DataSet>(db->connectionName());
        ds->setSelectSql(Rows);
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
        // The request holds a bare pointer and the fixture keeps ownership, so ds must stay alive
        // while a snapshot is being taken from the request.
        request.DS = ds.get();
        request.w_name = u"Zdarzenia"_s;
        request.w_nr = 100;
        // The third value is the mode: 0 reads the field as text, 1 as an integer, 2 as a float
        // shown with two decimals. Two entries are deliberate oddities: "czas" differs in case
        // from the column CZAS and must still be found, and BRAK is not in the select at all, so
        // as an integer it yields 0.
        const std::tuple<QString, QString, quint8> fields[] = {{u"NAZWA"_s, u"Nazwa"_s, 0},
                                                               {u"ILE"_s, u"Ilość"_s, 1},
                                                               {u"WAGA"_s, u"Waga"_s, 2},
                                                               {u"czas"_s, u"Czas"_s, 0},
                                                               {u"BRAK"_s, u"Brak"_s, 1}};
        for (const auto &[field, label, mode] : fields) {
            // c_fields is both the count and the next free slot, so the slot is filled before the
            // count goes up.
            request.f[size_t(request.c_fields)] = {field, label, mode, {}, {}};
            ++request.c_fields;
        }
        // The setter hands back the chooser it replaces, which TearDown needs. The lambda captures
        // this fixture, so it must not stay installed after the test ends.
        previousChooser = TDS_Export_form::setSaveFileChooser([this](QWidget *, const TDS_Export_form::SaveRequest &r) {
            requests.append(r);
            return chosen;
        });
    }
    // The chooser is shared by all forms; left in place, it would point into a destroyed fixture
    // during the next test.
    void TearDown() override { TDS_Export_form::setSaveFileChooser(previousChooser); }

    // A shown form with its grid filled, as the operator first sees it.
    std::unique_ptr<TDS_Export_form> shownForm()
    {
        auto form = std::make_unique<TDS_Export_form>(request, dialog);
        form->show();
        // show() alone leaves the loading panel up; the grid is filled while pending events run.
        // Without this call the tests would look at an unfilled form.
        QCoreApplication::processEvents();
        return form;
    }
    // Finds a button by its object name, "XiButton" plus the number: 1 workbook, 2 CSV, 3 HTML
    // file, 4 plain text to the clipboard, 5 HTML to the clipboard, 6 XML. The ASSERT needs a void
    // function and leaves only click itself, so the calling test runs on after a missing button.
    static void click(TDS_Export_form &form, int button)
    {
        auto *b = form.findChild<fw::TXiButton *>(u"XiButton"_s + QString::number(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reads the model rather than the view, so columns hidden in the view are still returned. The
    // header comes first, which gives the result the same shape as ExpectedGrid.
    static QList<QStringList> gridTexts(const TDS_Export_form &form)
    {
        const QAbstractItemModel *m = form.findChild<QTableView *>(u"sg1"_s)->model();
        QList<QStringList> out;
        QStringList header;
        for (int c = 0; c < m->columnCount(); ++c)
            header.append(m->headerData(c, Qt::Horizontal).toString());
        out.append(header);
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row.append(m->index(r, c).data().toString());
            out.append(row);
        }
        return out;
    }

    // Declared before ds so that it is destroyed after it: the data set works on this database's
    // connection.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSet> ds;
    TDS_Export_set request;
    ScriptedDialog dialog;
    TempFolder dir;
    // The path the replaced chooser returns; empty stands for a cancelled dialog.
    QString chosen;
    QList<TDS_Export_form::SaveRequest> requests;
    TDS_Export_form::SaveFileChooser previousChooser;
};

// The shown texts, header first. Mode decides what a null becomes: empty for text, "0" for an
// integer, "0.00" for a float. Floats are rounded to two decimals, so 12345.678 shows as 12345.68,
// and a timestamp at midnight shows its date alone.
const QList<QStringList> ExpectedGrid = {
    {u"Nazwa"_s, u"Ilość"_s, u"Waga"_s, u"Czas"_s, u"Brak"_s},
    {u"Alfa & <b>"_s, u"7"_s, u"2.50"_s, u"2024-05-01 08:30:00"_s, u"0"_s},
    {u"Beta"_s, u"0"_s, u"0.00"_s, QString(), u"0"_s},
    {QString(), u"-3"_s, u"12345.68"_s, u"2024-05-02"_s, u"0"_s},
};

TEST_F(ExportFormDb, SnapshotTakesEveryRowByModeAndLeavesTheCurrentRow)
{
    // The snapshot has to walk through every row, so the data set is first put on a known one; the
    // check after the snapshot shows that it was put back there.
    ds->setRecNo(1);
    const ExportGrid grid = ExportGrid::fromRequest(request);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(grid.caption, u"Zdarzenia"_s);
    QList<QStringList> texts = grid.textRows(true);
    EXPECT_EQ(texts, ExpectedGrid);
    // Integers and floats are numbers (a null one 0), texts are not.
    const std::optional<double> numbers[3][5] = {{std::nullopt, 7, 2.5, std::nullopt, 0},
                                                 {std::nullopt, 0, 0, std::nullopt, 0},
                                                 {std::nullopt, -3, 12345.678, std::nullopt, 0}};
    // The cell keeps the unrounded value beside its text: 12345.678 here against "12345.68" in
    // ExpectedGrid.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(grid.rows[r][c].number, numbers[r][c]) << r << "," << c;

    // The condition is never true, so the columns stay known but there are no rows to walk.
    ds->setSelectSql(u"select * from ("_s + Rows + u") where 1 = 0"_s);
    ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    EXPECT_EQ(ExportGrid::fromRequest(request).textRows(true), QList<QStringList>{ExpectedGrid[0]})
        << "an empty data set gives the header only";

    // Dates, times and a float read as text show as the station's formats show them.
    ds->setSelectSql(u"select cast('2024-05-03' as date) as NAZWA, cast('07:05:09' as time) as ILE, "
                     u"cast(2.5 as double precision) as WAGA, cast(null as timestamp) as CZAS from rdb$database"_s);
    ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    // Only the first four fields turn to text; BRAK stays an integer, which is why the row below
    // still ends in "0".
    for (int i = 0; i < 4; ++i)
        request.f[size_t(i)].mode = 0;
    // With mode 0 the same float 2.5 shows as "2.5" and not "2.50": the two decimals belong to
    // mode 2. Passing false leaves the header out.
    EXPECT_EQ(ExportGrid::fromRequest(request).textRows(false),
              (QList<QStringList>{{u"2024-05-03"_s, u"07:05:09"_s, u"2.5"_s, QString(), u"0"_s}}));
}

TEST_F(ExportFormDb, FirstShowingFillsTheGridOnceAndTheListShowsAndHidesColumns)
{
    TDS_Export_form form(request, dialog);
    auto *loading = form.findChild<QLabel *>(u"Panel2"_s);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), u"Wczytuje dane"_s);
    form.show();
    EXPECT_TRUE(loading->isVisible()) << "the loading panel shows until the grid is filled";
    QCoreApplication::processEvents();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(form.windowTitle(), u"Zdarzenia"_s);
    EXPECT_EQ(gridTexts(form), ExpectedGrid);
    auto *list = form.findChild<QListWidget *>(u"lp1"_s);
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->item(i)->text(), ExpectedGrid[0][i]);
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    }
    EXPECT_TRUE(form.findChild<QCheckBox *>(u"CheckBox1"_s)->isChecked());
    EXPECT_EQ(form.findChild<QCheckBox *>(u"CheckBox1"_s)->text(), u"Z nagłówkiem"_s);

    // A later activation keeps the snapshot.
    ds->close();
    // The data set is closed by now, so a second fill could not produce these rows again; equal
    // texts mean that the first snapshot was kept.
    form.FormActivate();
    EXPECT_EQ(gridTexts(form), ExpectedGrid);

    auto *grid = form.findChild<QTableView *>(u"sg1"_s);
    // Item n of the list stands for grid column n, so this hides "Ilość" and the next line "Czas".
    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_FALSE(grid->isColumnHidden(2));
    chosen = dir.filePath(u"z.xml"_s);
    click(form, 6);
    QXmlStreamReader x(dir.read(u"z.xml"_s));
    QStringList names;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            names.append(x.name().toString());
    EXPECT_FALSE(x.hasError());
    // The root, then an X11 for each record with its shown fields. The third record has no Nazwa
    // because an empty cell writes no element, so it adds three names where the others add four.
    EXPECT_EQ(names, (QStringList{u"Zdarzenia"_s, u"X11"_s, u"Nazwa"_s, u"Waga"_s, u"Brak"_s, u"X11"_s, u"Nazwa"_s,
                                  u"Waga"_s, u"Brak"_s, u"X11"_s, u"Waga"_s, u"Brak"_s}));

    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(grid->isColumnHidden(1));
    chosen = dir.filePath(u"z.csv"_s);
    click(form, 2);
    // "Ilość" is back in its old place between its neighbours, while "Czas" is still unchecked and
    // stays out of the file.
    EXPECT_EQ(pythonRows(outsidereader::CsvRows, chosen)[0].toArray(),
              QJsonArray({u"Nazwa"_s, u"Ilość"_s, u"Waga"_s, u"Brak"_s}));
}

TEST_F(ExportFormDb, SaveDialogsOfferAPolishFilterAndTheWindowsNameWithTheTime)
{
    struct Case
    {
        int button;
        QString filter;
        QString suffix;
    };
    const Case cases[] = {
        {1, u"Pliki programu Excel (*.xlsx)"_s, u"xlsx"_s},
        {2, u"plik CSV (*.csv)"_s, u"csv"_s},
        {3, u"plik html (*.html)"_s, u"html"_s},
        {6, u"plik XML (*.xml)"_s, u"xml"_s},
    };
    // Set before the form is built from the request. The dot and the hyphen matter: in the
    // proposed file name both become "_", while blanks stay.
    request.w_name = u"Zdarzenia maszyn 1.2-3"_s;
    auto form = shownForm();
    chosen.clear(); // every dialog cancelled
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        requests.clear();
        click(*form, c.button);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].filter, c.filter);
        // After the name come a four-digit group and four two-digit ones, as in "Zdarzenia maszyn
        // 1_2_3_2024_05_01_08_30.xlsx".
        const QRegularExpression name(u"^Zdarzenia maszyn 1_2_3_\\d{4}(_\\d\\d){4}\\."_s + c.suffix + u'$');
        EXPECT_TRUE(name.match(requests[0].proposedName).hasMatch()) << requests[0].proposedName.toStdString();
    }
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
}

TEST_F(ExportFormDb, WorkbookAsksBeforeOverwritingAndHonoursTheHeaderBox)
{
    auto form = shownForm();
    chosen = dir.filePath(u"z.xlsx"_s);
    // Puts a file at the chosen path so that the question is asked; its text is no workbook, so a
    // later good read proves that it was replaced.
    dir.write(u"z.xlsx"_s, "stary");
    dialog.answer(u"YesNo"_s, false);
    click(*form, 1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].suffix, u"xlsx"_s);
    EXPECT_TRUE(requests[0].filter.contains(u"*.xlsx"_s));
    ASSERT_EQ(dialog.callCount(u"YesNo"_s), 1);
    EXPECT_EQ(dialog.calls(u"YesNo"_s)[0].texts.value(0), u"Plik  "_s + chosen + u" istnieje ! Zapisać  ?"_s);
    EXPECT_EQ(dir.read(u"z.xlsx"_s), "stary") << "a no keeps the old file";

    dialog.answer(u"YesNo"_s, true);
    click(*form, 1);
    // The second click asks again and is answered yes, which brings the count of questions to two.
    const QJsonArray withHeader = pythonRows(XlsxReader, chosen);
    ASSERT_EQ(withHeader.size(), 4);
    EXPECT_EQ(withHeader[0].toArray()[1], u"Ilość"_s);
    EXPECT_EQ(withHeader[1].toArray(), QJsonArray({u"Alfa & <b>"_s, 7.0, 2.5, u"2024-05-01 08:30:00"_s, 0.0}));
    // The reader pads from the cell reference: the row's first cell is B, so it puts "" in place
    // of A before storing -3. A cell written in the wrong column would shift this list.
    EXPECT_EQ(withHeader[3].toArray(), QJsonArray({QString(), -3.0, 12345.678, u"2024-05-02"_s, 0.0}))
        << "the float is written whole, not as shown; the empty text is left out";

    form->findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
    chosen = dir.filePath(u"bez.xlsx"_s);
    click(*form, 1);
    // Still the two questions from the first path, so this click added none.
    EXPECT_EQ(dialog.callCount(u"YesNo"_s), 2) << "a new file is written without the question";
    const QJsonArray noHeader = pythonRows(XlsxReader, chosen);
    ASSERT_EQ(noHeader.size(), 3);
    EXPECT_EQ(noHeader[0].toArray()[0], u"Alfa & <b>"_s);

    chosen = dir.filePath(u"bez.csv"_s);
    click(*form, 2);
    const QJsonArray csv = pythonRows(outsidereader::CsvRows, chosen);
    ASSERT_EQ(csv.size(), 3);
    // CSV takes the shown text, 12345.68, where the workbook above took the value 12345.678. The
    // missing header shows that the box governs CSV too.
    EXPECT_EQ(csv[2].toArray(), QJsonArray({QString(), u"-3"_s, u"12345.68"_s, u"2024-05-02"_s, u"0"_s}));
    EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
}

TEST_F(ExportFormDb, FailedWritesShowTheirMessageAndTheFormStaysOpen)
{
    struct Case
    {
        int button;
        QString message;
    };
    const Case cases[] = {{1, WriteFailed}, {2, WriteFailed}, {3, u"błąd!  "_s}, {6, WriteFailed}};
    auto form = shownForm();
    // The folder "brak" does not exist, so every writer fails to create its file, and with no file
    // there the overwrite question does not come up.
    chosen = dir.filePath(u"brak/plik"_s);
    for (const Case &c : cases) {
        // Forgets the calls made for the previous button, so the count of one below belongs to
        // this click alone.
        dialog.clear();
        click(*form, c.button);
        ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1) << c.button;
        EXPECT_EQ(dialog.calls(u"OK_Stop"_s)[0].texts.value(0), c.message) << c.button;
        EXPECT_TRUE(form->isVisible()) << c.button;
    }

    // A cancelled save dialog writes nothing and says nothing.
    chosen.clear();
    dialog.clear();
    for (int b : {1, 2, 3, 6})
        click(*form, b);
    EXPECT_TRUE(dialog.calls().isEmpty());
    // Covers the failed writes above as well: none of them created the missing folder or left a
    // partial file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportFormDb, ClipboardGetsPlainTextOrHtml)
{
    auto form = shownForm();
    // Hides "Brak", which must then be absent from both clipboard forms.
    form->findChild<QListWidget *>(u"lp1"_s)->item(4)->setCheckState(Qt::Unchecked);
    click(*form, 4);
    const QMimeData *plain = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasHtml());
    // Every line ends with a newline, and an empty cell keeps its tab, so Beta's line ends in a
    // tab and the last line starts with one.
    EXPECT_EQ(plain->text(), u"Nazwa\tIlość\tWaga\tCzas\n"
                             u"Alfa & <b>\t7\t2.50\t2024-05-01 08:30:00\n"
                             u"Beta\t0\t0.00\t\n"
                             u"\t-3\t12345.68\t2024-05-02\n"_s);

    click(*form, 5);
    // Fetched anew, because the object behind the earlier pointer need not outlive a change of the
    // clipboard.
    const QMimeData *html = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(html, nullptr);
    ASSERT_TRUE(html->hasHtml());
    EXPECT_TRUE(html->html().contains(u"<td>Alfa &amp; &lt;b&gt;</td>"_s)) << html->html().toStdString();
    EXPECT_FALSE(html->html().contains(u"<th>Brak</th>"_s));
}

} // namespace
