// Sets an environment variable for one scope and puts the old value back after it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // A path or text, in the file system's encoding.
    ScopedEnv(const char *name, const QString &value) : ScopedEnv(name, QFile::encodeName(value)) {}
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
