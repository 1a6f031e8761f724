/*
 * Converts a supervisor's record to the values the editor's controls hold and back, and decides
 * what may be saved. fromRecord fits stored values to the controls, and applyTo writes them over
 * the same record, so whatever the controls cannot show keeps its stored value. outOfRange and
 * nameRefusal find what must be refused, while warnings only gathers text for a question. Pictures
 * take a path of their own: loadPicture gives a verdict and, when accepted, the bytes to store.
 * Nothing here keeps state between calls.
 */
#include "station/config/supervisoreditlogic.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/housemarkup.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Takes 64 bits so that a value is limited before it is narrowed to int: 1200 gives 999 and -5
// gives 0 with the default limits.
int clampSpin(qint64 value, int min = SupervisorEditLogic::SpinMin, int max = SupervisorEditLogic::SpinMax)
{
    return int(std::clamp<qint64>(value, min, max));
}

// With 3 items, a stored 2 stays 2 and a stored 3 becomes -1, which selects nothing.
int itemIndex(int stored, int items)
{
    return stored >= 0 && stored < items ? stored : -1;
}

// The way back from itemIndex: -1 returns the previous value, so a stored 7 that had no item
// survives a save. The index has no upper check here.
quint8 storedIndex(int index, quint8 previous)
{
    return index >= 0 ? quint8(index) : previous;
}

} // namespace

SupervisorEditLogic::Fields SupervisorEditLogic::fromRecord(const TPPNadzorca &r)
{
    Fields f;
    f.use = r.Use;
    f.mode = itemIndex(r.MODE, ModeItems);
    f.nazwa = r.nazwa;
    f.opis = r.Opis;
    // The limits start at 1, so a stored 0 is shown as 1 and is written back as 1 by applyTo.
    f.we = clampSpin(r.we, MainInputMin, MainInputMax);
    f.notwe = r.notwe;
    f.topOn = clampSpin(r.filtry.top_on);
    f.topOff = clampSpin(r.filtry.top_off);
    f.tblokada = clampSpin(r.filtry.tblokada);
    f.panelKolor = itemIndex(r.panel_kolor, PanelColourItems);
    f.lampaOff = r.lampa_off;
    f.kasowanie = r.kasowanie;
    f.timemode = itemIndex(r.timemode, TimeModeItems);
    f.timett = clampSpin(r.timett);
    f.mpczas = clampSpin(r.mpczas);
    f.gniazd = shownGniazd(r.gniazd);
    f.jednostka = r.jednostka;
    f.trybCzasCykl = itemIndex(r.trybczascykl, CycleTimeModeItems);
    f.trybWydajnosc = itemIndex(r.tryb_wydajnosc, EfficiencyItems);
    f.evon = r.DB.evon;
    f.evTxtOn = r.DB.ev_txt_on;
    f.evonDb = r.DB.evon_db;
    f.evoff = r.DB.evoff;
    f.evTxtOff = r.DB.ev_txt_off;
    f.evoffDb = r.DB.evoff_db;
    f.replayUse = r.DB.replay_use;
    f.replayTime = clampSpin(r.DB.replay_time);
    return f;
}

// The record must still hold its old values on entry, because each drop-down at -1 falls back to
// them. Numbers are limited again here, so a caller that skipped outOfRange still cannot store one
// beyond its box.
void SupervisorEditLogic::applyTo(const Fields &f, TPPNadzorca &r)
{
    r.Use = f.use;
    r.MODE = storedIndex(f.mode, r.MODE);
    r.nazwa = cutText(f.nazwa, NazwaCapacity);
    r.Opis = cutText(f.opis, OpisCapacity);
    r.we = quint16(clampSpin(f.we, MainInputMin, MainInputMax));
    r.notwe = f.notwe;
    r.filtry.top_on = clampSpin(f.topOn);
    r.filtry.top_off = clampSpin(f.topOff);
    r.filtry.tblokada = clampSpin(f.tblokada);
    r.panel_kolor = storedIndex(f.panelKolor, r.panel_kolor);
    r.lampa_off = f.lampaOff;
    r.kasowanie = f.kasowanie;
    r.timemode = storedIndex(f.timemode, r.timemode);
    r.timett = clampSpin(f.timett);
    r.mpczas = clampSpin(f.mpczas);
    // A fraction does not survive the round trip: a stored 2.5 is shown as 2 and saved as 2.0,
    // even when the operator left the box alone.
    r.gniazd = float(clampSpin(f.gniazd));
    r.jednostka = cutText(f.jednostka, JednostkaCapacity);
    r.trybczascykl = storedIndex(f.trybCzasCykl, r.trybczascykl);
    r.tryb_wydajnosc = storedIndex(f.trybWydajnosc, r.tryb_wydajnosc);
    r.DB.evon = f.evon;
    r.DB.ev_txt_on = cutText(f.evTxtOn, EventTextCapacity);
    r.DB.evon_db = f.evonDb;
    r.DB.evoff = f.evoff;
    r.DB.ev_txt_off = cutText(f.evTxtOff, EventTextCapacity);
    r.DB.evoff_db = f.evoffDb;
    r.DB.replay_use = f.replayUse;
    r.DB.replay_time = clampSpin(f.replayTime);
}

QString SupervisorEditLogic::cutText(const QString &text, int capacity)
{
    // Through the code page first: one character is then one stored byte, so the cut counts
    // what the field holds and never splits a surrogate pair.
    return Cp1250::storable(text).left(capacity);
}

int SupervisorEditLogic::shownGniazd(float gniazd)
{
    // Infinity has a sign and goes to the matching end; a NaN fails the comparison and so gives 0.
    if (!std::isfinite(gniazd))
        return gniazd > 0 ? SpinMax : SpinMin;
    // nearbyint under the default rounding mode rounds halves to the even neighbour.
    return clampSpin(qint64(std::clamp(std::nearbyint(double(gniazd)), -1.0, double(SpinMax) + 1)));
}

SupervisorEditLogic::SectionHeights SupervisorEditLogic::sectionHeights(int mode)
{
    switch (mode) {
    case 1:
        return {SectionHeight, CollapsedHeight};
    case 2:
        return {CollapsedHeight, CollapsedHeight};
    // Also taken for -1, a stored mode without an item, so both sections stay reachable.
    default:
        return {SectionHeight, SectionHeight};
    }
}

// The order decides which box outOfRange reports first. The limits must stay equal to those
// applyTo clamps with; a value that passes here is then stored as typed.
const std::array<SupervisorEditLogic::NumberBox, 8> &SupervisorEditLogic::numberBoxes()
{
    static const std::array<NumberBox, 8> boxes{{
        {"SpinEdit1", "Wejście glówne", &Fields::we, MainInputMin, MainInputMax},
        {"SpinEdit2", "opóźnienia załączenia", &Fields::topOn, SpinMin, SpinMax},
        {"SpinEdit3", "opóźnienia wyłączenia", &Fields::topOff, SpinMin, SpinMax},
        {"SpinEdit4", "blokady", &Fields::tblokada, SpinMin, SpinMax},
        {"SpinEdit7", "Czas TT dla trybu doliczania", &Fields::timett, SpinMin, SpinMax},
        {"SpinEdit8", "Czas mikro postojów", &Fields::mpczas, SpinMin, SpinMax},
        {"SpinEdit5", "Przelicznik na impuls (krotność)", &Fields::gniazd, SpinMin, SpinMax},
        {"SpinEdit10", "Czas wznowienia", &Fields::replayTime, SpinMin, SpinMax},
    }};
    return boxes;
}

// The result points into the static table, so it stays valid after the call and the caller must
// not delete it.
const SupervisorEditLogic::NumberBox *SupervisorEditLogic::outOfRange(const Fields &fields)
{
    for (const NumberBox &box : numberBoxes()) {
        const int value = fields.*box.field;
        if (value < box.min || value > box.max)
            return &box;
    }
    return nullptr;
}

QString SupervisorEditLogic::rangeRefusal(const NumberBox &box)
{
    // The caption is UTF-8 in the table, hence the explicit decoding.
    return u"Pole \"%1\" przyjmuje wartości od %2 do %3 !"_s.arg(QString::fromUtf8(box.caption)).arg(box.min).arg(box.max);
}

// An inactive supervisor may stay unnamed. Trimming serves the test only; applyTo stores the name
// with its spaces.
QString SupervisorEditLogic::nameRefusal(const Fields &fields)
{
    if (!fields.use || !fields.nazwa.trimmed().isEmpty())
        return {};
    return u"Pole \"Nazwa\" nie może być puste !"_s;
}

// Each line ends with its own break, so the lines can be joined in any combination and set
// straight into warningQuestion.
QString SupervisorEditLogic::warnings(const Fields &f)
{
    QString w;
    if (!f.use)
        w += u"Nadzorca nie jest aktywny - nie będzie widoczny w programie<br>"_s;
    if (f.evon && f.evTxtOn.isEmpty())
        w += u"Załączono zapis zdarzenia podczas załaczenia sygnału ale nie podano treści komunikatu <br>"_s;
    if (f.evoff && f.evTxtOff.isEmpty())
        w += u"Załączono zapis zdarzenia podczas wyłączenia sygnału ale nie podano treści komunikatu <br>"_s;
    return w;
}

QString SupervisorEditLogic::warningQuestion(const QString &warnings)
{
    return u"<b>Ostrzeżenia</b><br><br>"_s + warnings + u"<br> Zapisać zmiany ?"_s;
}

// The verdict starts as NotBmp, so each early return refuses the file: an unreadable one, another
// format, or a BMP that fails to decode.
SupervisorEditLogic::Picture SupervisorEditLogic::loadPicture(const QString &path)
{
    Picture picture;
    QImageReader reader(path);
    // Without this the reader could go by the file's extension, and a renamed PNG might be tried
    // as a BMP.
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "bmp")
        return picture;
    QImage image = reader.read();
    if (image.isNull())
        return picture;
    // Both limits are inclusive: 250 x 120 is taken, 251 x 120 is not.
    if (image.width() > MaxPictureWidth || image.height() > MaxPictureHeight) {
        picture.verdict = PictureVerdict::TooLarge;
        return picture;
    }
    // The stored bytes are encoded anew from the decoded image, not copied from the file. The
    // buffer writes directly into picture.bmp.
    QBuffer buffer(&picture.bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
        // A failed save may leave part of a file behind, and the bytes must be empty unless the
        // picture is accepted.
        picture.bmp.clear();
        return picture;
    }
    picture.verdict = PictureVerdict::Accepted;
    picture.image = std::move(image);
    return picture;
}

QString SupervisorEditLogic::refusal(PictureVerdict verdict)
{
    switch (verdict) {
    case PictureVerdict::NotBmp:
        return u"Plik nie jest rysunkiem w formacie BMP !"_s;
    case PictureVerdict::TooLarge:
        // The size is fixed text here, so it has to change together with MaxPictureWidth and
        // MaxPictureHeight.
        return u"Maksymalny rozmiar grafiki 250 x 120 pixeli !"_s;
    case PictureVerdict::Accepted:
        break;
    }
    return {};
}

QString SupervisorEditLogic::storeFailure(const QString &error)
{
    // The error is escaped before it joins the message, so that a character such as < in it is not
    // taken for markup.
    return u"Nie udało się zapisać grafiki w bazie danych: "_s + HouseMarkup::escapeOperatorText(error);
}

QString SupervisorEditLogic::caption(int nr)
{
    return u"Edytor parametrów nadzorcy nr "_s + QString::number(nr);
}
