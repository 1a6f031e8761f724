/*
 * Plays the device end of a serial line on a pseudo-terminal. start() opens both ends and launches
 * a thread in run(), which looks for request bytes and calls answer() for each. answer() takes the
 * next script entry and any pending faults under m_mutex, then builds and writes the frame with
 * the lock released, so the setters never wait for a slow write. stop() ends the thread before it
 * closes the descriptors.
 */
#include "tests/support/emulator/concentratoremulator.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr quint8 Request = 0xAA;

// Raw mode switches off echo, line editing and character translation, so binary frame bytes pass
// unchanged. If the settings can't be read, the terminal is left as it is.
void makeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}

} // namespace

ConcentratorEmulator::ConcentratorEmulator(std::array<quint8, 4> key) : m_key(key) {}

ConcentratorEmulator::~ConcentratorEmulator()
{
    stop();
}

bool ConcentratorEmulator::start()
{
    // A second call while running changes nothing. Failed attempts go through stop(), which sets
    // m_master back to -1, so start() can be tried again.
    if (m_master >= 0)
        return true;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        // The error text is taken before stop(), whose close calls could overwrite errno.
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Our own slave descriptor keeps the terminal alive across the link's close and reopen;
    // raw mode on it means nothing the link has not configured is echoed back to us.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return false;
    }
    makeRaw(m_slave);
    makeRaw(m_master);
    // Must be cleared before the thread starts, or run() would leave at once after an earlier
    // stop().
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ConcentratorEmulator::stop()
{
    // The order matters: flag, join, then close, so the thread never polls a descriptor number
    // that has been closed and perhaps reused.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void ConcentratorEmulator::setScript(std::vector<Pattern> script)
{
    std::lock_guard lock(m_mutex);
    // An empty script becomes one blank pattern, because answer() takes the position modulo the
    // script's size.
    m_script = script.empty() ? std::vector<Pattern>{Pattern{}} : std::move(script);
    m_next = 0;
}

void ConcentratorEmulator::corruptChecksums(int frames)
{
    std::lock_guard lock(m_mutex);
    m_corrupt = frames;
}

void ConcentratorEmulator::sendGarbageBeforeNextFrame(const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    m_garbage = bytes;
}

void ConcentratorEmulator::ignoreRequests(int requests)
{
    std::lock_guard lock(m_mutex);
    m_ignore = requests;
}

void ConcentratorEmulator::ignoreRequestsFor(std::chrono::milliseconds span)
{
    std::lock_guard lock(m_mutex);
    m_silentUntil = std::chrono::steady_clock::now() + span;
}

void ConcentratorEmulator::splitFrames(int frames, int pieces, std::chrono::milliseconds gap)
{
    std::lock_guard lock(m_mutex);
    m_split = frames;
    // The lower bound keeps the division in answer() valid; the upper one is the frame length, one
    // byte per piece.
    m_pieces = qBound(1, pieces, 16);
    m_gap = gap;
}

QByteArray ConcentratorEmulator::buildFrame(const Pattern &pattern, quint8 keyByte, const std::array<quint8, 4> &key)
{
    // Picks eight neighbouring inputs: in(9) shifts by 8 and returns inputs 9 to 16, the lowest in
    // bit 0.
    const auto in = [&](int firstInput) { return char((pattern.inputs >> (firstInput - 1)) & 0xFF); };
    QByteArray f(16, '\0');
    f[0] = char(0xAA);
    f[1] = char(0xAC);
    f[2] = char(0xEE);
    f[3] = in(9);
    f[4] = in(1);
    f[5] = in(25);
    f[6] = in(17);
    f[7] = char(QRandomGenerator::global()->bounded(255));
    f[8] = in(41);
    f[9] = in(33);
    f[10] = in(57);
    f[11] = in(49);
    f[12] = char(keyByte);
    f[13] = char(pattern.virtualInputs & 0xFF);
    f[14] = char(pattern.virtualInputs >> 8);
    // The sum of key byte and constant wraps at 256, so 250 and 10 give a mask of 4. This has to
    // come before the checksum, which covers the scrambled bytes.
    for (int i = 0; i < 4; ++i)
        f[3 + i] = char(quint8(f[3 + i]) ^ quint8(keyByte + key[i]));
    quint8 sum = 0;
    for (int i = 0; i < 15; ++i)
        sum ^= quint8(f[i]);
    f[15] = char(sum);
    return f;
}

void ConcentratorEmulator::run()
{
    char buf[256];
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        // The 10 ms limit lets the loop notice m_stop when no request arrives.
        const int n = ::poll(&p, 1, 10);
        if (n <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // A hang-up makes poll() return immediately, so without this pause the loop would
            // spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const ssize_t got = ::read(m_master, buf, sizeof buf);
        // One read may bring several requests, and each gets its own reply. A failed read returns
        // -1 and skips the loop.
        for (ssize_t i = 0; i < got && !m_stop; ++i) {
            if (quint8(buf[i]) != Request)
                continue;
            ++m_requests;
            answer();
        }
    }
}

void ConcentratorEmulator::answer()
{
    Pattern pattern;
    QByteArray garbage;
    bool corrupt = false;
    int pieces = 1;
    std::chrono::milliseconds gap{0};
    {
        std::lock_guard lock(m_mutex);
        // An ignored request uses up neither a script entry nor any other pending fault. It still
        // lowers m_ignore during a silent span.
        if (m_ignore > 0 || std::chrono::steady_clock::now() < m_silentUntil) {
            if (m_ignore > 0)
                --m_ignore;
            ++m_ignored;
            return;
        }
        pattern = m_script[m_next++ % m_script.size()];
        garbage.swap(m_garbage);
        if (m_corrupt > 0) {
            --m_corrupt;
            corrupt = true;
        }
        if (m_split > 0) {
            --m_split;
            pieces = m_pieces;
            gap = m_gap;
        }
    }
    QByteArray frame = buildFrame(pattern, quint8(QRandomGenerator::global()->bounded(255)), m_key);
    if (corrupt)
        frame[15] = char(quint8(frame[15]) ^ 0x5A);
    if (!garbage.isEmpty() && !writeAll(garbage.constData(), garbage.size()))
        return;
    // Rounded up so that no bytes are left over: 16 bytes in 3 pieces go out as 6, 6 and 4.
    const qsizetype piece = (frame.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < frame.size(); at += piece) {
        if (at > 0)
            std::this_thread::sleep_for(gap);
        if (!writeAll(frame.constData() + at, qMin(piece, frame.size() - at)))
            return;
    }
    // Reached only after the whole frame is written, so a reply cut short by an error or stop()
    // counts as neither kind.
    ++(corrupt ? m_faultySent : m_framesSent);
}

bool ConcentratorEmulator::writeAll(const char *data, qsizetype size)
{
    while (size > 0 && !m_stop) {
        const ssize_t n = ::write(m_master, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        // A full buffer or an interrupted call is only a reason to wait and retry; other errors
        // give up.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return size == 0;
}
