// Runs the concentrator emulator by hand: prints the device to put in [interface] device
// and answers until interrupted.
#include "tests/support/emulator/concentratoremulator.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// A volatile sig_atomic_t is a type a signal handler may write portably, so the handler only sets
// it and the main loop does the rest.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

void usage()
{
    std::fputs("usage: concentrator_emulator [--key a,b,c,d] [--inputs HEX] [--virtual HEX] [--walk]\n"
               "  --key      position constants of frame bytes 3..6 (as [interface] klucz)\n"
               "  --inputs   the 64 input bits, input 1 in the lowest bit\n"
               "  --virtual  the 16 virtual input bits\n"
               "  --walk     light one input after another, one per reply\n",
               stderr);
}

} // namespace

int main(int argc, char **argv)
{
    std::array<quint8, 4> key{};
    ConcentratorEmulator::Pattern pattern;
    bool walk = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // An option that needs a value but comes last matches none of the branches below and ends
        // in the usage text.
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--key" && hasValue) {
            const QList<QByteArray> parts = QByteArray(argv[++i]).split(',');
            ok = parts.size() == 4;
            // ok is tested before each part is read, so a wrong number of parts never leads to an
            // index outside the list, and the first bad number ends the loop.
            for (int k = 0; ok && k < 4; ++k) {
                const uint v = parts[k].trimmed().toUInt(&ok);
                ok = ok && v <= 255;
                key[k] = quint8(v);
            }
        } else if (arg == "--inputs" && hasValue) {
            pattern.inputs = QByteArray(argv[++i]).toULongLong(&ok, 16);
        } else if (arg == "--virtual" && hasValue) {
            pattern.virtualInputs = QByteArray(argv[++i]).toUShort(&ok, 16);
        } else if (arg == "--walk") {
            walk = true;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            // Status 2 means bad arguments, 1 that the terminal couldn't be opened.
            return 2;
        }
    }

    ConcentratorEmulator emulator(key);
    if (walk) {
        std::vector<ConcentratorEmulator::Pattern> script;
        // The virtual input moves on once every four replies: n = 5 lights input 6 and virtual
        // input 2. After 64 replies the script starts over.
        for (int n = 0; n < 64; ++n)
            script.push_back({quint64(1) << n, quint16(1u << (n / 4 % 16))});
        emulator.setScript(script);
    } else {
        emulator.setPattern(pattern);
    }
    if (!emulator.start()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", emulator.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", emulator.slavePath().toLocal8Bit().constData());
    // Output to a pipe is buffered in full, so without the flush a program waiting for the device
    // path would not see it.
    std::fflush(stdout);

    int ticks = 0;
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Fifty ticks of 100 ms give a status line about every five seconds. It goes to stderr,
        // which leaves only the path on stdout.
        if (++ticks % 50 == 0)
            std::fprintf(stderr, "requests %llu, frames %llu\n", (unsigned long long)emulator.requestsReceived(),
                         (unsigned long long)emulator.framesSent());
    }
    emulator.stop();
    return 0;
}
