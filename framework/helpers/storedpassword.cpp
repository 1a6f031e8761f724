#include "framework/helpers/storedpassword.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/tmystr.h"

#include <QByteArrayView>
#include <QList>

#include <sodium.h>

#include <new>
#include <utility>

namespace {

// Argon2id at m = 19 MiB, t = 2, p = 1: the lowest setting in common password-storage advice.
// A check takes some tens of milliseconds, which matters because a new user password is matched
// against every stored value of its column to keep passwords unique.
constexpr unsigned long long opsLimit = 2;
constexpr size_t memLimit = 19u * 1024u * 1024u;

// Bounds for values being checked, so that a damaged or planted value cannot make a check
// allocate gigabytes or run for minutes.
constexpr qulonglong maxMemKiB = 256u * 1024u;
constexpr qulonglong maxPasses = 16;

constexpr QByteArrayView marker("$argon2id$");

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("StoredPassword: libsodium could not be initialised");
}

void wipe(QString &s)
{
    if (!s.isEmpty())
        sodium_memzero(s.data(), size_t(s.size()) * sizeof(QChar));
    s.clear();
}

// Bytes of a password, wiped when they go.
class SecretBytes
{
public:
    explicit SecretBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    ~SecretBytes()
    {
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
    }
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }
    bool operator==(const SecretBytes &other) const
    {
        return m_bytes.size() == other.m_bytes.size()
            && sodium_memcmp(m_bytes.constData(), other.m_bytes.constData(), size_t(m_bytes.size())) == 0;
    }

private:
    QByteArray m_bytes;
};

// The text that is hashed or compared: composed form (an "ó" typed as "o" plus an accent is the
// same letter), upper-cased, as UTF-8, so no two different passwords share one byte form.
QByteArray hashInput(const QString &password)
{
    QString text = password.normalized(QString::NormalizationForm_C);
    QString upper = std::move(text).toUpper();
    wipe(text);
    QByteArray bytes = upper.toUtf8();
    wipe(upper);
    return bytes;
}

bool isBase64Text(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}

bool parseParameter(QByteArrayView field, QByteArrayView name, qulonglong max, qulonglong *value)
{
    if (!field.startsWith(name) || field.size() == name.size() || field.size() > name.size() + 10)
        return false;
    qulonglong v = 0;
    for (char c : field.sliced(name.size())) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + qulonglong(c - '0');
    }
    *value = v;
    return v >= 1 && v <= max;
}

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>", within the bounds above.
bool isWellFormed(const QByteArray &stored)
{
    if (stored.size() >= qsizetype(crypto_pwhash_argon2id_STRBYTES))
        return false;
    for (char c : stored) {
        if (c < '!' || c > '~')
            return false;
    }
    const QList<QByteArray> fields = stored.split('$');
    if (fields.size() != 6 || !fields[0].isEmpty() || fields[1] != "argon2id" || fields[2] != "v=19")
        return false;
    const QList<QByteArray> params = fields[3].split(',');
    qulonglong m = 0, t = 0, p = 0;
    return params.size() == 3 && parseParameter(params[0], "m=", maxMemKiB, &m) && parseParameter(params[1], "t=", maxPasses, &t)
        && parseParameter(params[2], "p=", 1, &p) && isBase64Text(fields[4]) && isBase64Text(fields[5]);
}

} // namespace

namespace StoredPassword {

QString typedText(const QString &typed)
{
    return TmyStr::BezSpacjiZLewej(typed);
}

QByteArray make(const QString &password)
{
    if (password.isEmpty())
        return {};
    ensureSodium();
    const SecretBytes input(hashInput(password));
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, input.data(), input.size(), opsLimit, memLimit) != 0)
        throw std::bad_alloc();
    return QByteArray(out);
}

bool isHashed(const QByteArray &stored)
{
    return stored.startsWith(marker);
}

bool match(const QString &typed, const QByteArray &stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    ensureSodium();
    if (isHashed(stored)) {
        if (!isWellFormed(stored))
            return false;
        const SecretBytes input(hashInput(typed));
        return crypto_pwhash_argon2id_str_verify(stored.constData(), input.data(), input.size()) == 0;
    }
    QString plain = Cp1250::decode(stored);
    const SecretBytes storedInput(hashInput(plain));
    wipe(plain);
    return SecretBytes(hashInput(typed)) == storedInput;
}

} // namespace StoredPassword
