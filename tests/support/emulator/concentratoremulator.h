// A concentrator on a pseudo-terminal: answers every 0xAA request with a scrambled reply
// frame from a scripted input pattern, and injects the faults a real line shows.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class ConcentratorEmulator
{
public:
    // One reply's content: bit (n - 1) of `inputs` is input n, bit (n - 1) of `virtualInputs`
    // is virtual input n.
    struct Pattern
    {
        quint64 inputs = 0;
        quint16 virtualInputs = 0;
    };

    // `key` holds the position constants for frame bytes 3, 4, 5, 6, as the firmware has them.
    explicit ConcentratorEmulator(std::array<quint8, 4> key = {});
    ~ConcentratorEmulator();
    ConcentratorEmulator(const ConcentratorEmulator &) = delete;
    ConcentratorEmulator &operator=(const ConcentratorEmulator &) = delete;

    // Opens the pseudo-terminal and starts answering on a thread of its own.
    bool start();
    void stop();
    // The device the link opens, e.g. "/dev/pts/7"; empty before start().
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    // Replies cycle through the script, one entry per answered request.
    void setScript(std::vector<Pattern> script);
    void setPattern(Pattern pattern) { setScript({pattern}); }

    // Faults, each applied to the next replies in turn.
    void corruptChecksums(int frames);
    void sendGarbageBeforeNextFrame(const QByteArray &bytes);
    void ignoreRequests(int requests);
    void ignoreRequestsFor(std::chrono::milliseconds span);
    // The next `frames` replies go out in `pieces` writes with `gap` between them.
    void splitFrames(int frames, int pieces, std::chrono::milliseconds gap);

    quint64 requestsReceived() const { return m_requests.load(); }
    quint64 framesSent() const { return m_framesSent.load(); }
    quint64 faultyFramesSent() const { return m_faultySent.load(); }
    quint64 requestsIgnored() const { return m_ignored.load(); }

    // The 16 reply bytes for a pattern and key byte, scrambled with `key`.
    static QByteArray buildFrame(const Pattern &pattern, quint8 keyByte, const std::array<quint8, 4> &key);

private:
    void run();
    void answer();
    bool writeAll(const char *data, qsizetype size);

    const std::array<quint8, 4> m_key;
    int m_master = -1;
    int m_slave = -1; // held open so the master never sees a hang-up while the link reopens
    QString m_slavePath;
    QString m_error;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    std::mutex m_mutex; // guards everything below up to the counters
    std::vector<Pattern> m_script{Pattern{}};
    std::size_t m_next = 0;
    int m_corrupt = 0;
    QByteArray m_garbage;
    int m_ignore = 0;
    std::chrono::steady_clock::time_point m_silentUntil{};
    int m_split = 0;
    int m_pieces = 1;
    std::chrono::milliseconds m_gap{0};

    std::atomic<quint64> m_requests{0};
    std::atomic<quint64> m_framesSent{0};
    std::atomic<quint64> m_faultySent{0};
    std::atomic<quint64> m_ignored{0};
};
