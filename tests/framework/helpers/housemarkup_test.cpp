/*
 * Checks the conversion of a small HTML-like dialect into Qt rich text and into plain text. A
 * table of constructs compares exact output; further tests convert a whole panel text, draw an
 * indented line on a real label, and pass escaped operator text through both the converter and
 * Qt's own HTML parser. Random splices of markup pieces then check that tags stay balanced. Images
 * are looked up through a function the caller hands in, here images().
 */
#include "framework/helpers/housemarkup.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

using namespace Qt::StringLiterals;

namespace {

// Wraps the cells of a line that has indents. Such a line becomes a one-row table, in which each
// cell but the last is as wide as the distance to the next indent: stops at 70 and 210 give widths
// 70 and 140. Both constants have to stay above the case table, which uses them while it is being
// initialised.
const QString T = u"<table cellspacing=\"0\" cellpadding=\"0\"><tr>"_s;
const QString E = u"</tr></table>"_s;

// Knows indexes 0 to 4 only; the empty path for others makes the converter leave the image out, as
// the case with idx:9 expects.
QString images(int index)
{
    return index < 5 ? u":/img/%1.png"_s.arg(index) : QString();
}

struct Case
{
    const char *name;
    QString in;
    QString out;
};

class HouseMarkupConversion : public ::testing::TestWithParam<Case>
{};

TEST_P(HouseMarkupConversion, GivesQtRichText)
{
    // Compared as std::string, which GoogleTest prints as readable text when a case fails.
    EXPECT_EQ(HouseMarkup::toQtRichText(GetParam().in, images).toStdString(), GetParam().out.toStdString());
}

// A stored colour such as $00AAFFFF is read as blue, green, red: AA, FF, FF turns into #ffffaa,
// while a # colour keeps its order. A table starts on a line of its own, so the break next to an
// indented line is dropped, yet an empty line between two such lines survives in the way the
// expected texts show. Overlapping tags are closed and opened again so that the output nests:
// closing b inside i ends both and then reopens i.
const Case kCases[] = {
    {"PlainText", u"Start programu"_s, u"Start programu"_s},
    {"BoldItalicAndKeptBlanks", u"<b>01</b>  <i>Styczeń</i>"_s, u"<b>01</b> &nbsp;<i>Styczeń</i>"_s},
    {"TagsInAnyCase", u"<b>UWAGA</B> Cała"_s, u"<b>UWAGA</b> Cała"_s},
    {"UnderlineStrikeSub", u"<U>u</U><S>s</S><sub>1</sub>"_s, u"<u>u</u><s>s</s><sub>1</sub>"_s},
    {"Breaks", u"a<br>b<BR><br>c"_s, u"a<br>b<br><br>c"_s},
    {"ColourNameLowerCase", u"<font color=\"clgreen\">od</font>"_s, u"<span style=\"color:#008000\">od</span>"_s},
    {"ColourWithBlankBeforeEquals", u"<font color =\"clsilver\">szary</font>"_s,
     u"<span style=\"color:#c0c0c0\">szary</span>"_s},
    {"StoredHexColourIsBlueGreenRed", u"<font color =\"$00AAFFFF\">x</font>"_s,
     u"<span style=\"color:#ffffaa\">x</span>"_s},
    {"ShortStoredHexColour", u"<font color=\"$0000FF\">x</font>"_s, u"<span style=\"color:#ff0000\">x</span>"_s},
    {"HtmlHexColourIsRedGreenBlue", u"<FONT color=\"#FF0000\">Po</FONT>"_s, u"<span style=\"color:#ff0000\">Po</span>"_s},
    {"SystemColourName", u"<font color=\"clWindowText\">x</font>"_s, u"<span style=\"color:#000000\">x</span>"_s},
    {"SizeInPointsAndColour", u"<font size=\"8\" color=\"clblue\">kom</font>"_s,
     u"<span style=\"font-size:8pt;color:#0000ff\">kom</span>"_s},
    {"FaceAndBackground", u"<font face=\"Arial\" bgcolor=\"clYellow\">x</font>"_s,
     u"<span style=\"font-family:'Arial';background-color:#ffff00\">x</span>"_s},
    {"FaceCannotBreakTheStyle", u"<font face=\"A';color:red\">x</font>"_s,
     u"<span style=\"font-family:'Acolor:red'\">x</span>"_s},
    {"IndentTagWithX", u"Lokalizacja pliku logu:<IND x=\"200\"><font color=\"clblue\">W katalogu</font><br>dalej"_s,
     T + u"<td width=\"200\">Lokalizacja pliku logu:</td><td><span style=\"color:#0000ff\">W katalogu</span></td>"_s + E
         + u"dalej"_s},
    {"IndentAtLineStart", u"<ind=\"20\">Skasowano"_s, T + u"<td width=\"20\"></td><td>Skasowano</td>"_s + E},
    {"IndentWithBlankBeforeEquals", u"Moc<ind =\"200\"><b><font color =\"clGreen\">12</font></b>"_s,
     T + u"<td width=\"200\">Moc</td><td><b><span style=\"color:#008000\">12</span></b></td>"_s + E},
    {"SeveralIndentsGiveCellWidthsBetweenThem", u"a<ind=\"70\">b<ind=\"210\">c"_s,
     T + u"<td width=\"70\">a</td><td width=\"140\">b</td><td>c</td>"_s + E},
    {"IndentLeftOfThePreviousIsDropped", u"a<ind=\"70\">b<ind=\"30\">c"_s,
     T + u"<td width=\"70\">a</td><td>bc</td>"_s + E},
    {"UnreadableIndentIsDropped", u"a<ind=\"x\">b"_s, u"ab"_s},
    {"FormattingCarriedAcrossIndentCells",
     u"<i>Ostatnie zdarzenia<ind=\"250\"></i><a href=\"pklp\"><IMG src=\"idx:0\">wyczyść</a><br>12:00"_s,
     T + u"<td width=\"250\"><i>Ostatnie zdarzenia</i></td><td><a href=\"pklp\"><img src=\":/img/0.png\">wyczyść</a></td>"_s
         + E + u"12:00"_s},
    {"OpenTagReopensInTheNextCell", u"<b>a<ind=\"50\">b</b>"_s,
     T + u"<td width=\"50\"><b>a</b></td><td><b>b</b></td>"_s + E},
    {"BreakBeforeAnIndentedLineIsDropped", u"a<br><ind=\"20\">b<br>c"_s,
     u"a"_s + T + u"<td width=\"20\"></td><td>b</td>"_s + E + u"c"_s},
    {"EmptyLineBetweenIndentedLinesKept", u"<ind=\"20\">a<br><br><ind=\"20\">b"_s,
     T + u"<td width=\"20\"></td><td>a</td>"_s + E + T + u"<td width=\"20\"></td><td>b</td>"_s + E},
    {"ImageWithAlign", u"<IMG src=\"idx:3\" align=\"top\">  Bieżący"_s,
     u"<img src=\":/img/3.png\" align=\"top\"> &nbsp;Bieżący"_s},
    {"ImageWithoutSrcName", u"<img \"idx:2\">x"_s, u"<img src=\":/img/2.png\">x"_s},
    {"ImageWithMisspeltSrc", u"&nbsp;<IMG isrc=\"idx:1\"> <b>12</b> rec."_s,
     u"&nbsp;<img src=\":/img/1.png\"> <b>12</b> rec."_s},
    {"ImageTheOwnerDoesNotHave", u"<img src=\"idx:9\">x"_s, u"x"_s},
    {"ImageFromAFileIsLeftOut", u"<img src=\"/etc/passwd\">x"_s, u"x"_s},
    {"LinkKeepsItsName", u"<A href=\"rst\" ><b>Skasuj</b></a>"_s, u"<a href=\"rst\"><b>Skasuj</b></a>"_s},
    {"LinkNameIsEscaped", u"<a href='x\"><b'>y</a>"_s, u"<a href=\"x&quot;&gt;&lt;b\">y</a>"_s},
    {"RuleAbsorbsTheBreakAfterIt", u"<font color=\"clGray\">Liczniki</font><hr><br>b. miesiąc"_s,
     u"<span style=\"color:#808080\">Liczniki</span><hr>b. miesiąc"_s},
    {"ParagraphAlign", u"<P align=\"right\">x</P>y"_s, u"<p align=\"right\">x</p>y"_s},
    {"EntitiesPassThrough", u"&nbsp;&nbsp;Zalogowany &amp; &#380;"_s, u"&nbsp;&nbsp;Zalogowany &amp; &#380;"_s},
    {"LeadingBlanksKept", u"  x"_s, u"&nbsp;&nbsp;x"_s},
    {"CommentLeftOut", u"a<!-- b -->c"_s, u"ac"_s},
    // Malformed texts degrade to text.
    {"StrayAmpersand", u"A & B &x"_s, u"A &amp; B &amp;x"_s},
    {"StrayLessThan", u"x < 5 > 3 <3"_s, u"x &lt; 5 &gt; 3 &lt;3"_s},
    {"UnterminatedTag", u"a <b"_s, u"a &lt;b"_s},
    {"UnterminatedQuoteInTag", u"a <font color=\"clRed>b"_s, u"a &lt;font color=\"clRed&gt;b"_s},
    {"UnclosedTagClosedAtTheEnd", u"<b>bold"_s, u"<b>bold</b>"_s},
    {"UnclosedTagAcrossBreak", u"<b>a<br>b"_s, u"<b>a</b><br><b>b</b>"_s},
    {"StrayClosingTag", u"a</b></font>b"_s, u"ab"_s},
    {"OverlappingTags", u"<b><i>x</b>y</i>"_s, u"<b><i>x</i></b><i>y</i>"_s},
    {"EmptyTagsLeaveNothing", u"<b></b><font color=\"clRed\"></font>x"_s, u"x"_s},
    {"UnknownColourDropped", u"<font color=\"clBlurple\">x</font>"_s, u"x"_s},
    {"BadHexColourDropped", u"<font color=\"$GG\" size=\"abc\">x</font>"_s, u"x"_s},
    {"UnknownTagDroppedTextKept", u"<SHAD>cień</SHAD><blink>!</blink>"_s, u"cień!"_s},
};

// The lambda makes each case's name part of the test name, so names have to be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Constructs, HouseMarkupConversion, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs the constructs together, as rules that hold singly could still clash. The font colour
// opened before the first indent is repeated in all three cells of the heading, the rule swallows
// the break after it, and the last line becomes a table of its own with an empty cell 20 wide.
TEST(HouseMarkup, InformationPanelCountersConvert)
{
    // Holds the 210 indent itself, so the text it is appended to has to supply the 70 one; the
    // middle cell is then 210 - 70 = 140 wide.
    const QString counters = u"<b><font size=\"9\">1 234</font></b><font size=\"8\"> szt</font><ind=\"210\">"
                             "<b><font size=\"9\">12:30:00</font></b>"_s;
    const QString in = u"<font color=\"clGray\">Liczniki<ind=\"70\">Cykle*Krotość [ 2 ]<ind=\"210\">Efektywny czas pracy"
                       "</font><hr><br>b. miesiąc:<ind=\"70\">"_s
        + counters + u"<br><ind=\"20\"><a href=\"rst\"><IMG src=\"idx:0\"><b>Skasuj liczniki</b></a>"_s;
    const QString expected =
        T + u"<td width=\"70\"><span style=\"color:#808080\">Liczniki</span></td>"
            "<td width=\"140\"><span style=\"color:#808080\">Cykle*Krotość [ 2 ]</span></td>"
            "<td><span style=\"color:#808080\">Efektywny czas pracy</span></td>"_s
        + E + u"<hr>"_s + T
        + u"<td width=\"70\">b. miesiąc:</td>"
          "<td width=\"140\"><b><span style=\"font-size:9pt\">1 234</span></b><span style=\"font-size:8pt\"> szt</span></td>"
          "<td><b><span style=\"font-size:9pt\">12:30:00</span></b></td>"_s
        + E + T
        + u"<td width=\"20\"></td><td><a href=\"rst\"><img src=\":/img/0.png\"><b>Skasuj liczniki</b></a></td>"_s + E;
    EXPECT_EQ(HouseMarkup::toQtRichText(in, images).toStdString(), expected.toStdString());
}

TEST(HouseMarkup, ImagesWithoutASourceAreLeftOut)
{
    // With no image function given, even index 0 yields nothing and the text after it stays.
    EXPECT_EQ(HouseMarkup::toQtRichText(u"<IMG src=\"idx:0\">x"_s), u"x"_s);
}

// The column after an indent starts where the dialect puts it, on a real label.
TEST(HouseMarkup, IndentedTextStartsAtItsPixel)
{
    QLabel label;
    label.setTextFormat(Qt::RichText);
    // Without margins the pixel columns of the image can be compared directly with the indent
    // values.
    label.setContentsMargins(0, 0, 0, 0);
    // The full block fills its character cell from the left edge, so the first dark column marks
    // where the text starts. Ordinary letters would add their own side bearing.
    label.setText(HouseMarkup::toQtRichText(u"<ind=\"40\">█<ind=\"130\">█"_s));
    label.adjustSize();
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    QList<int> starts;
    bool inInk = false;
    // Goes through the image column by column and notes a start wherever a dark column follows one
    // without ink, so each block counts once however wide it is.
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height(); ++y)
            ink = ink || qGray(image.pixel(x, y)) < 100;
        if (ink && !inInk)
            starts << x;
        inInk = ink;
    }
    // Stops the test here if the blocks were not both found, since the next lines index the list.
    ASSERT_EQ(starts.size(), 2);
    // Two pixels of leeway absorb differences in font and drawing between machines.
    EXPECT_NEAR(starts[0], 40, 2);
    EXPECT_NEAR(starts[1], 130, 2);
}

TEST(HouseMarkup, OperatorTextCannotMakeTagsOrLinks)
{
    // Mixes a tag, both kinds of quote, a bare ampersand and a ready-made entity. The entity must
    // be escaped again, to &amp;amp;, or the reader would see & in place of what was typed.
    const QString name = u"<a href=x>Piła \"A\" & 'B' <b>&amp;"_s;
    const QString escaped = HouseMarkup::escapeOperatorText(name);
    EXPECT_EQ(escaped, u"&lt;a href=x&gt;Piła &quot;A&quot; &amp; &#39;B&#39; &lt;b&gt;&amp;amp;"_s);

    // Puts the text both inside a formatted cell and after an indent, as the converter must leave
    // the escapes intact in either place.
    const QString html = HouseMarkup::toQtRichText(u"<b>"_s + escaped + u"</b><ind=\"50\">"_s + escaped);
    EXPECT_FALSE(html.contains(u"<a"_s));
    QTextDocument doc;
    doc.setHtml(html);
    // Qt's parser undoes the escaping, so the name has to come out exactly as typed, once per
    // cell.
    EXPECT_EQ(doc.toPlainText().count(name), 2) << doc.toPlainText().toStdString();
    // Looks at the parsed document as well, since a link could arise there without the literal
    // text searched for above.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            EXPECT_FALSE(it.fragment().charFormat().isAnchor());
    }
}

// Random splices of the dialect's pieces: never a crash, and every tag the converter writes
// is closed again.
TEST(HouseMarkup, RandomMalformedTextsStayBalanced)
{
    const QStringList pieces = {u"<b>"_s, u"</b>"_s, u"<i>"_s, u"</I>"_s, u"<font color=\"clRed\">"_s,
                                u"</font>"_s, u"<a href=\"x\">"_s, u"</a>"_s, u"<ind=\"40\">"_s,
                                u"<IND x=\"10\">"_s, u"<br>"_s, u"<hr>"_s, u"<p align=\"center\">"_s, u"</p>"_s,
                                u"<img src=\"idx:1\">"_s, u"<"_s, u">"_s, u"&"_s, u"&nbsp;"_s, u"\""_s,
                                u"tekst"_s, u"  "_s, u"<font"_s, u"=\""_s, u"<!--"_s, u"$00"_s};
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(1234);
    for (int round = 0; round < 3000; ++round) {
        QString in;
        // The upper bound is excluded, so a text has 1 to 13 pieces.
        const int count = random.bounded(1, 14);
        for (int i = 0; i < count; ++i)
            in += pieces[random.bounded(int(pieces.size()))];
        const QString out = HouseMarkup::toQtRichText(in, images);
        // Only tags that need a closing partner are listed; br, hr and img have none.
        for (const char *tag : {"b", "i", "span", "a", "table", "p"}) {
            const QString open = u"<"_s + QLatin1StringView(tag);
            const QString close = u"</"_s + QLatin1StringView(tag) + u">"_s;
            // An opening tag is followed by either > or a blank. Counting on "<b" alone would take
            // "<br>" for bold and break the balance.
            const qsizetype opened = out.count(open + u">"_s) + out.count(open + u" "_s);
            // The assertion ends the test at the first unbalanced text and prints it, as thousands
            // of later rounds would only bury it.
            ASSERT_EQ(opened, out.count(close)) << "in: " << in.toStdString() << "\nout: " << out.toStdString();
        }
    }
}

// A break becomes a newline, while an indent vanishes without leaving a gap, so b and c end up
// joined. An unknown entity and a stray less-than sign stay as written, and a text made of tags
// alone gives an empty string.
TEST(HouseMarkup, PlainTextDropsTagsAndDecodesEntities)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"<b>Filtr</b> <font color=\"clRed\">aktywny</font>"_s, u"Filtr aktywny"_s},
        {u"a<br>b<ind=\"20\">c"_s, u"a\nbc"_s},
        {u"&nbsp;x &amp; y &lt;z&gt; &#380; &bogus;"_s, u" x & y <z> ż &bogus;"_s},
        {u"<b></b>"_s, QString()},
        {u"x < 5"_s, u"x < 5"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HouseMarkup::plainText(c.in), c.out) << c.in.toStdString();
}

} // namespace
