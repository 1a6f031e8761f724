// Date, time and duration texts of the station, and the one routine that turns two date-times into seconds.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>

class Tmytime
{
public:
    // Styles 0..11; anything else gives an empty text. Styles 9 and 10 show the time since aDT.
    static QString CzasToStr(TDateTime aDT, int Styl);
    static QString CzasToStr(TDateTime aDT, int Styl, TDateTime now);
    static QString TTostr(TDateTime dt);
    static QString TimeToGM(TDateTime t);
    static QString DateToDM(TDateTime t);
    static QString DateToDzienT(TDateTime d);
    // 1 = January; empty outside 1..12.
    static QString MiesiacAsString(int nr);
    // 1 = Sunday .. 7 = Saturday; empty outside 1..7.
    static QString DzienT(int d);
    static QString DzienTshort(int d);

    static QString SecToGMS(int s);
    static QString SecTcDGM(int s);
    static QString SecTcDGM2(int s);
    static QString LhToLhStr(int sec);
    static float LhToLh(int sec);

    // "yyyymmddhhnn" and back; decode gives 0 for a text that is not such a code and throws
    // EInvalidDate when its numbers name no date or time.
    static QString date_time_code(TDateTime dt);
    static TDateTime decode_date_time(const QString &sx);
    static QString DateFileName(TDateTime t, bool sec);

    static int SekundOdDo(TDateTime t1, TDateTime t2);

    static quint16 Rok(TDateTime t);
    static quint16 Mies(TDateTime t);
    static quint16 Dzien(TDateTime t);
    static quint16 Godzina(TDateTime t);
    static quint16 Minuta(TDateTime t);

    static int Dni_w_miesiacu(int mc, int rok);
    // Both throw EInvalidDate for a month or year that does not exist.
    static TDateTime EncodeDateEnd(int rok, int mc);
    static TDateTime RokMcToDate(int rok, int mc);

    static int DniOdDoTeraz(TDateTime D);
    static int DniOdDoTeraz(TDateTime D, TDateTime today);
    static int DniOdTerazDo(TDateTime D);
    static int DniOdTerazDo(TDateTime D, TDateTime today);

    static bool GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM);
    static bool CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM);

    // Sets the local clock, keeping the current seconds; false when the date is invalid or the
    // system refuses (no right to change the clock).
    static bool SetSystemTime(int Y, int M, int D, int G, int Mi);
};
