// Link throughput against the emulated concentrator on a pseudo-terminal: polls per second,
// how close that comes to the bound the 4-ms request wait sets, and frames lost on the way.
#include "station/engine/concentratorinputs.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    const DescramblingKey key{11, 22, 33, 44};
    ConcentratorEmulator emulator(key);
    emulator.setPattern({0x0123456789ABCDEFull, 0x5A5A});
    if (!emulator.start()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qUtf8Printable(emulator.errorString()));
        return 1;
    }

    LinkSettings settings;
    settings.portmode = 4;
    settings.device = emulator.slavePath();
    settings.key = key;
    ConcentratorInputs inputs;
    Trs rs(settings, inputs);
    if (!rs.openPort()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(rs.portName()), qUtf8Printable(rs.portErrorString()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    rs.sendrs(); // skips the start-up second before the watchdog's first request
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const qint32 requestsAtEnd = rs.licznikzapytan();

    // Let the reply to the request still on its way arrive, and answer nothing more.
    emulator.ignoreRequests(1 << 30);
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    emulator.stop();

    const qint64 requests = rs.licznikzapytan();
    const qint64 frames = rs.licznikpakietow();
    const qint64 faulty = rs.licznikerr();
    const qint64 unanswered = qint64(emulator.requestsIgnored());
    const double polls = requestsAtEnd / elapsed;
    const double ptyBound = 1000.0 / 4.0;
    // A real line adds the request byte and the 16-byte reply, 10 bit times each at 9600 baud.
    const double lineBound = 1.0 / (0.004 + 17 * 10 / 9600.0);

    std::printf("link over a pseudo-terminal, %.1f s\n", elapsed);
    std::printf("  polls per second          %8.1f\n", polls);
    std::printf("  bound of the 4-ms wait    %8.1f   (ratio %.3f)\n", ptyBound, polls / ptyBound);
    std::printf("  bound on a 9600-baud line %8.1f   (4 ms + 17 bytes)\n", lineBound);
    std::printf("  requests %lld, good frames %lld, faulty %lld, left unanswered at the end %lld\n",
                (long long)requests, (long long)frames, (long long)faulty, (long long)unanswered);
    std::printf("  frames lost               %8lld   (target 0)\n", (long long)(requests - frames - faulty - unanswered));
    std::printf("  watchdog reopenings       %8d\n", rs.lwznowien());
    std::printf("  inputs published          %s\n",
                inputs.load() == 0x0123456789ABCDEFull ? "as sent" : "DIFFERENT from what was sent");
    return 0;
}
