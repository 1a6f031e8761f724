// Everything logged through Qt's message handler while a capture lives, from any thread. One
// capture at a time; it starts empty.
#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>

class LogCapture
{
public:
    // passOn: also hand each message to the handler that was there before (standard error).
    explicit LogCapture(bool passOn = true)
    {
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_text.clear();
            s_passOn = passOn;
        }
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QString text() const
    {
        std::lock_guard<std::mutex> guard(s_lock);
        return s_text;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        bool passOn = false;
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_text += message + u'\n';
            passOn = s_passOn;
        }
        if (passOn && s_previous)
            s_previous(type, context, message);
    }
    static inline std::mutex s_lock;
    static inline QString s_text;
    static inline bool s_passOn = true;
    static inline QtMessageHandler s_previous = nullptr;
};
