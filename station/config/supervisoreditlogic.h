// The supervisor editor's rules without a screen: control values to and from a record, text
// capacities, the save warnings and which picture files are taken.
#pragma once

#include "station/engine/stationdata.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

class SupervisorEditLogic
{
public:
    // Capacities of the record's string[n] fields, in code-page-1250 bytes.
    static constexpr int NazwaCapacity = 100;
    static constexpr int OpisCapacity = 200;
    static constexpr int JednostkaCapacity = 30;
    static constexpr int EventTextCapacity = 50;

    static constexpr int MainInputMin = 1;
    static constexpr int MainInputMax = 64;
    static constexpr int SpinMin = 0;
    static constexpr int SpinMax = 999;

    // Items of the drop-downs; a stored value outside them is shown as no item and kept.
    static constexpr int ModeItems = 3;
    static constexpr int PanelColourItems = 4;
    static constexpr int TimeModeItems = 2;
    static constexpr int CycleTimeModeItems = 2;
    static constexpr int EfficiencyItems = 4;

    // The largest picture taken; the machine view draws it unscaled from its top-left corner.
    static constexpr int MaxPictureWidth = 250;
    static constexpr int MaxPictureHeight = 120;

    // Section heights by mode: shown or collapsed to one pixel.
    static constexpr int SectionHeight = 88;
    static constexpr int CollapsedHeight = 1;

    // What the editor's controls hold. Numbers are as typed (see outOfRange); a drop-down
    // index of -1 stands for a stored value that has no item.
    struct Fields
    {
        bool use = false;
        int mode = 0;
        QString nazwa;
        QString opis;
        int we = MainInputMin;
        bool notwe = false;
        int topOn = 0;
        int topOff = 0;
        int tblokada = 0;
        int panelKolor = 0;
        bool lampaOff = false;
        bool kasowanie = false;
        int timemode = 0;
        int timett = 0;
        int mpczas = 0;
        int gniazd = 0;
        QString jednostka;
        int trybCzasCykl = 0;
        int trybWydajnosc = 0;
        bool evon = false;
        QString evTxtOn;
        bool evonDb = false;
        bool evoff = false;
        QString evTxtOff;
        bool evoffDb = false;
        bool replayUse = false;
        int replayTime = 0;

        bool operator==(const Fields &) const = default;
    };

    static Fields fromRecord(const TPPNadzorca &record);
    // Writes the edited fields into record; every other field keeps its value. Texts are cut to
    // their capacities, gniazd becomes the whole number shown, and a drop-down at -1 keeps the
    // stored value.
    static void applyTo(const Fields &fields, TPPNadzorca &record);

    // The text as its string[capacity] field will hold it: characters outside code page 1250
    // become '?', then the first `capacity` characters.
    static QString cutText(const QString &text, int capacity);
    // The pieces per pulse as the spin edit shows them: halves to the even neighbour, then
    // kept inside 0..999 (a value that is not a number shows as 0).
    static int shownGniazd(float gniazd);

    struct SectionHeights
    {
        int workTime;
        int cycle;
        bool operator==(const SectionHeights &) const = default;
    };
    // Mode 0 shows both sections, 1 collapses the cycle counter, 2 both.
    static SectionHeights sectionHeights(int mode);

    // A number box that refuses what is typed beyond its limits, rather than dropping digits.
    struct NumberBox
    {
        const char *objectName;
        const char *caption;
        int Fields::*field;
        int min;
        int max;
    };
    static const std::array<NumberBox, 8> &numberBoxes();
    // The first number box whose value lies outside its limits, in the order of the window;
    // nullptr when every one is inside.
    static const NumberBox *outOfRange(const Fields &fields);
    // "Pole "<caption>" przyjmuje wartości od <min> do <max> !"
    static QString rangeRefusal(const NumberBox &box);

    // An active supervisor without a machine name (spaces only count as none): the grid, the
    // reports and the charts would name the machine with nothing. "Pole "Nazwa" nie może być
    // puste !"; empty when the name may stand.
    static QString nameRefusal(const Fields &fields);

    // The warning lines "OK" collects, in order; empty when there is nothing to warn about.
    static QString warnings(const Fields &fields);
    // The question asked before saving despite warnings.
    static QString warningQuestion(const QString &warnings);

    enum class PictureVerdict { Accepted, NotBmp, TooLarge };
    struct Picture
    {
        PictureVerdict verdict = PictureVerdict::NotBmp;
        QImage image;
        // The picture as a BMP file, what the picture table stores; only when accepted.
        QByteArray bmp;
    };
    // Reads a picture file: it must be a BMP by its content (the name does not count) and at
    // most MaxPictureWidth x MaxPictureHeight pixels.
    static Picture loadPicture(const QString &path);
    // The message that refuses a picture; empty for an accepted one.
    static QString refusal(PictureVerdict verdict);
    // The message after the picture table refused a write.
    static QString storeFailure(const QString &error);

    static QString caption(int nr);
};
