// The recorder's journal at its largest: a month's outage of 64 machines, 1,843,200 event rows
// (a few texts per machine) and 47,616 hourly rows, the first week of them finished, read back by
// RecorderJournal::open() as the next start does: seconds, and how far the peak resident memory
// rose above what the process held before. Then the same journal with a run of damaged bytes in
// the middle, which open() has to search through for the next intact record.
//
//   recorderjournal_bench [folder]   (default: a temporary folder)
#include "station/app/recorderjournal.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int Machines = 64;
constexpr int Hours = 31 * 24;
constexpr qint64 EventRows = 1843200;
// A week of the month was committed before the outage.
constexpr int FinishedHours = 7 * 24;

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const char *field)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// Starts the peak resident size afresh from the present one.
bool resetPeak()
{
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct Written
{
    qint64 owedEvents = 0;
    qint64 owedHourly = 0;
};

// Writes the month's journal as the recorder appends it: each hour's events, then its hourly
// rows; a finished mark for each kind after every hour of the first week.
bool writeJournal(const QString &path, qint64 noiseAtHour, qint64 noiseBytes, Written *written)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QStringList texts;
    for (int sv = 1; sv <= Machines; ++sv)
        for (const char *t : {"Załączenie maszyny %1", "Wyłączenie maszyny %1", "Awaria: brak sygnału z czujnika stanowiska %1",
                              "Przezbrojenie stanowiska %1 (zmiana asortymentu)"})
            texts << QString::fromUtf8(t).arg(sv);
    const TDateTime start = TDateTime::encode(2026, 11, 1, 0, 0, 0);
    std::mt19937 random(7);
    QByteArray piece;
    quint64 seq = 0;
    qint64 events = 0;
    for (int h = 0; h < Hours; ++h) {
        quint64 lastEvent = 0;
        quint64 lastHourly = 0;
        const qint64 eventsThisHour = EventRows * (h + 1) / Hours - EventRows * h / Hours;
        for (qint64 i = 0; i < eventsThisHour; ++i, ++events) {
            const int sv = int(events % Machines) + 1;
            const TTMDM::EventRow row{TDateTime(start.days() + (h + double(i) / double(eventsThisHour)) / 24.0), sv,
                                      int(events % 3), texts[(sv - 1) * 4 + int(events / Machines % 4)]};
            piece += RecorderJournal::encodeEvent(lastEvent = ++seq, row);
        }
        for (int sv = 1; sv <= Machines; ++sv) {
            const TTMDM::HourlyRow row{TDateTime(start.days() + h / 24.0), 1 + h % 24 / 8, sv, 100 + sv, 150.5f, 3000, 600, 10};
            piece += RecorderJournal::encodeHourly(lastHourly = ++seq, row);
        }
        if (h < FinishedHours) {
            piece += RecorderJournal::encodeFinished(RecorderJournal::EventKind, lastEvent);
            piece += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, lastHourly);
        } else {
            written->owedEvents += eventsThisHour;
            written->owedHourly += Machines;
        }
        if (h == noiseAtHour)
            for (qint64 i = 0; i < noiseBytes; ++i)
                piece += char(random());
        if (piece.size() > (1 << 20) || h + 1 == Hours) {
            if (file.write(piece) != piece.size())
                return false;
            piece.clear();
        }
    }
    return file.flush();
}

bool measure(const QString &path, const char *title, qint64 noiseBytes)
{
    Written w;
    if (!writeJournal(path, Hours / 2, noiseBytes, &w)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    const double fileMb = double(QFileInfo(path).size()) / 1e6;
    const bool peakReset = resetPeak();
    const long rssBefore = statusKb("VmRSS");
    const long hwmBefore = statusKb("VmHWM");
    const auto t0 = SteadyClock::now();
    RecorderJournal journal(path);
    RecorderJournal::Contents owed;
    const bool opened = journal.open(&owed);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - t0).count();
    const long hwmAfter = statusKb("VmHWM");
    const long rssAfter = statusKb("VmRSS");

    std::printf("%s\n", title);
    std::printf("  journal              %.1f MB\n", fileMb);
    std::printf("  open()               %s in %.2f s\n", opened ? "ok" : "FAILED", seconds);
    std::printf("  owed                 %zu event rows (expected %lld), %zu hourly rows (expected %lld)\n", owed.events.size(),
                static_cast<long long>(w.owedEvents), owed.hourlyRows.size(), static_cast<long long>(w.owedHourly));
    std::printf("  damaged              %lld bytes in %d regions\n", static_cast<long long>(owed.damagedBytes), owed.damagedRegions);
    std::printf("  compacted journal    %.1f MB\n", double(QFileInfo(path).size()) / 1e6);
    std::printf("  peak RSS growth      %.1f MB%s (RSS %.1f MB before, %.1f MB after with the rows held)\n",
                double(hwmAfter - (peakReset ? rssBefore : hwmBefore)) / 1024.0,
                peakReset ? "" : " (peak not reset: above the earlier peak)",
                double(rssBefore) / 1024.0, double(rssAfter) / 1024.0);
    std::printf("  rows held            %.1f MB (%zu bytes an event row, packed)\n",
                double(owed.events.size() * sizeof(RecorderJournal::PackedEvent) + owed.hourlyRows.capacity() * sizeof(TTMDM::HourlyRow)) / 1e6,
                sizeof(RecorderJournal::PackedEvent));
    const bool ok = opened && qint64(owed.events.size()) == w.owedEvents && qint64(owed.hourlyRows.size()) == w.owedHourly;
    if (!owed.keptAs.isEmpty())
        QFile::remove(owed.keptAs);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString path = folder + u'/' + RecorderJournal::fileName();
    // The journal's own messages would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    bool ok = measure(path, "A month's outage, 64 machines, the first week finished", 0);
    ok = measure(path, "The same with 16 MB of random bytes in the middle", 16 << 20) && ok;
    QFile::remove(path);
    return ok ? 0 : 1;
}
