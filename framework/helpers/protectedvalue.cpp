/*
 * Seals texts with libsodium's secret box under a key kept in a file, and opens them again.
 * Protecting loads the key, making the key file first when there is none, then packs nonce,
 * authenticator and ciphertext into one Base64 text behind the marker; unprotecting undoes these
 * steps and passes unmarked text through. The two ini methods wrap this around a single entry. An
 * object holds just the path of the key file, so separate calls share no key state. libsodium has
 * to be initialised before its random and cipher functions run, which is why both directions check
 * that first.
 */
#include "framework/helpers/protectedvalue.h"

#include "framework/helpers/tinifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1String marker("sbox1:");
constexpr qsizetype nonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype macSize = crypto_secretbox_MACBYTES;
constexpr qsizetype keySize = crypto_secretbox_KEYBYTES;

bool sodiumReady()
{
    // The static is set once, on the first call, and a failure is kept until the process ends.
    // sodium_init gives 0 on success and 1 when the library was already initialised, so both count
    // as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Clears the bytes through sodium_memzero, which the compiler may not drop as a dead store. The
// array must not share its data with another QByteArray: data() would then detach, and the copy
// would be cleared instead of the original.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// Holds the key for the length of a scope and clears it on every way out, early returns included.
// Copying is disabled so that no second copy is left in memory. The bytes are uninitialised until
// filled, so use them only after loadKey has returned Loaded or randombytes_buf has run.
struct Key
{
    unsigned char bytes[keySize];
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

// Sole owner of a descriptor; copying is disabled because two owners would close the same number
// twice. A negative value means that nothing is open.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The result of close() matters after writing: it can be the first report of a failed write.
    bool close()
    {
        if (m_fd < 0)
            return true;
        const bool ok = ::close(m_fd) == 0;
        // Resetting the number makes a second close(), such as the destructor's, do nothing. errno
        // from ::close is still intact for the caller.
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString failure(const QString &what, const QString &path, int error)
{
    // The arguments go in with one call to arg, so a "%1" inside a path is not taken for a
    // placeholder, as it could be with chained calls.
    return u"%1 %2: %3"_s.arg(what, QDir::toNativeSeparators(path), systemError(error));
}

// Missing is the one outcome after which protect makes a new key. Refused means that something is
// there, or may be, that must not be replaced.
enum class KeyLoad { Loaded, Missing, Refused };

// Opens the file first and then checks the open descriptor, so the file examined is the file read
// even if the name is pointed elsewhere in between. On any outcome but Loaded, error is set and
// the key bytes must not be used.
KeyLoad loadKey(const QString &path, Key &key, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking so that a FIFO planted under the name cannot hang the open; a regular file ignores it.
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        // errno is saved at once, since building the message may change it. ENOENT also covers a
        // missing parent folder, which createKey makes.
        const int err = errno;
        *error = err == ENOENT ? u"The key file %1 does not exist"_s.arg(QDir::toNativeSeparators(path))
                               : failure(u"Cannot open the key file"_s, path, err);
        return err == ENOENT ? KeyLoad::Missing : KeyLoad::Refused;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        *error = failure(u"Cannot examine the key file"_s, path, errno);
        return KeyLoad::Refused;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (!S_ISREG(st.st_mode)) {
        *error = u"The key file %1 is not a regular file; it is not used"_s.arg(shown);
        return KeyLoad::Refused;
    }
    if (st.st_uid != ::geteuid()) {
        *error = u"The key file %1 belongs to another user; it is not used"_s.arg(shown);
        return KeyLoad::Refused;
    }
    // The mask takes the group and other bits: 0640 & 077 leaves 040 and is refused, while 0600
    // and 0400 leave 0 and pass.
    if ((st.st_mode & 077) != 0) {
        *error = u"The key file %1 is open to other users (mode %2); it is not used until only its owner "
                 u"may read it (chmod 600)"_s.arg(shown, QString::number(st.st_mode & 0777, 8));
        return KeyLoad::Refused;
    }
    if (st.st_size != keySize) {
        *error = u"The key file %1 holds %2 bytes instead of %3; it is not used"_s.arg(
            shown, QString::number(st.st_size), QString::number(keySize));
        return KeyLoad::Refused;
    }
    // A read may return fewer bytes than asked for, or be interrupted by a signal, so the loop
    // goes on from the bytes already held. If it gets 20 of 32 bytes, the next call asks for 12 at
    // offset 20. An end of file before 32 bytes is an error, as the file has shrunk since its size
    // was checked.
    qsizetype got = 0;
    while (got < keySize) {
        const ssize_t n = ::read(fd.get(), key.bytes + got, size_t(keySize - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? failure(u"Cannot read the key file"_s, path, errno)
                           : u"The key file %1 was cut short while being read"_s.arg(shown);
            return KeyLoad::Refused;
        }
        got += n;
    }
    return KeyLoad::Loaded;
}

// Only folders made here get 0700; an existing one keeps its mode, since the key file's own mode guards the key.
bool makeFolder(const QString &folder, QString *error)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(folder);
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *error = u"%1 is not a folder"_s.arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Missing parents are made first, from the outermost inwards. The comparison ends the
    // recursion at the root, whose parent is itself.
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolder(parent, error))
        return false;
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = failure(u"Cannot make the folder"_s, folder, errno);
        return false;
    }
    return true;
}

// Goes on after partial writes and interruptions until all bytes are written. On failure errno
// holds the reason, which createKey reports.
bool writeAll(int fd, const unsigned char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied; otherwise the message would
            // name some earlier error.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The new key is written in full to a private temporary file and then linked under the key file's
// name. Unlike a rename, the link never replaces a key file that another process has just made
// (the program and the forms library may both make the first one at once): the loser of that race
// uses the winner's key, and no value is ever sealed with a key that then disappears.
bool createKey(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).path();
    if (!makeFolder(folder, error))
        return false;
    // The temporary file lies beside the key file because a hard link cannot cross file systems.
    // mkostemp replaces the X's in this buffer, so temp afterwards holds the real name for link
    // and unlink.
    QByteArray temp = QFile::encodeName(path + u".XXXXXX"_s);
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600: the file is never readable by others.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        *error = failure(u"Cannot make the key file"_s, path, errno);
        return false;
    }
    // The umask may have removed owner bits at creation; this sets exactly 0600, which the owner
    // needs to read the key back.
    bool ok = ::fchmod(fd.get(), 0600) == 0;
    int err = ok ? 0 : errno;
    if (ok) {
        Key key;
        randombytes_buf(key.bytes, sizeof key.bytes);
        // The contents reach the disk before the file gets its final name, so that name does not
        // lead to a half-written key after a crash.
        ok = writeAll(fd.get(), key.bytes, keySize) && ::fsync(fd.get()) == 0;
        err = ok ? 0 : errno;
    }
    // close() stands first in the condition so that it runs even after an earlier failure; err
    // then keeps the first error.
    if (!fd.close() && ok) {
        ok = false;
        err = errno;
    }
    // EEXIST counts as success: a key file is already there, and protect loads that one next.
    if (ok && ::link(temp.constData(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST) {
        ok = false;
        err = errno;
    }
    ::unlink(temp.constData());
    if (!ok) {
        *error = failure(u"Cannot write the key file"_s, path, err);
        return false;
    }
    // The new name must itself survive a power cut, or values already sealed lose their key.
    FileDescriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
    return true;
}

QString noKeyFolder()
{
    return u"There is no folder for the key file (the user's configuration folder is unknown)"_s;
}

ProtectedValue::Result failed(const QString &error)
{
    ProtectedValue::Result r;
    r.error = error;
    return r;
}

} // namespace

QString ProtectedValue::defaultKeyFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + u"/TarvoVidaSV/protect.key"_s;
}

// The path is made absolute here, so a later change of the working directory does not lead to
// another key file. An empty path stays empty, which protect and unprotect test for.
ProtectedValue::ProtectedValue(const QString &keyFile)
    : m_keyFile(keyFile.isEmpty() ? QString() : QFileInfo(keyFile).absoluteFilePath())
{
}

// Looks at the marker alone, with letter case significant; a damaged value still counts as
// protected and is refused by unprotect.
bool ProtectedValue::isProtected(const QString &stored)
{
    return stored.startsWith(marker);
}

// Does not look for the marker in its input, so a text that is already protected would be sealed a
// second time.
ProtectedValue::Result ProtectedValue::protect(const QString &plain) const
{
    if (!sodiumReady())
        return failed(u"The encryption library could not be initialised"_s);
    if (m_keyFile.isEmpty())
        return failed(noKeyFolder());

    Key key;
    QString error;
    KeyLoad state = loadKey(m_keyFile, key, &error);
    if (state == KeyLoad::Missing) {
        if (!createKey(m_keyFile, &error))
            return failed(error);
        // Loading again, rather than taking the key from createKey, puts the new file through the
        // same checks and picks up the other process's key if that one was linked first.
        state = loadKey(m_keyFile, key, &error);
    }
    if (state != KeyLoad::Loaded)
        return failed(error);

    QByteArray message = plain.toUtf8();
    // The layout is nonce, authenticator, ciphertext, the last as long as the text: 5 bytes of
    // UTF-8 make a box of 24 + 16 + 5 = 45 bytes, 60 Base64 characters and 66 with the marker.
    QByteArray box(nonceSize + macSize + message.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    // Each call draws a fresh nonce, since reusing one with the same key would break the
    // encryption. The same text therefore gives a different value each time.
    randombytes_buf(out, size_t(nonceSize));
    crypto_secretbox_easy(out + nonceSize, reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), out, key.bytes);
    wipe(message);

    Result r;
    r.text = marker + QString::fromLatin1(box.toBase64());
    return r;
}

ProtectedValue::Result ProtectedValue::unprotect(const QString &stored) const
{
    Result r;
    // Unmarked text returns before libsodium or the key file is touched, so older plain values can
    // be read without either.
    if (!isProtected(stored)) {
        r.text = stored;
        r.wasPlain = !stored.isEmpty();
        return r;
    }
    if (!sodiumReady())
        return failed(u"The encryption library could not be initialised"_s);

    const QString damaged = u"The protected value is damaged: %1"_s;
    const QString payloadText = stored.mid(marker.size());
    // A character outside Latin-1 becomes '?', which Base64 rejects.
    const QByteArray payload = payloadText.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    // Only the form protect() writes is accepted, so a value altered in its padding or spare bits is refused too.
    if (!decoded || decoded.decoded.toBase64() != payload)
        return failed(damaged.arg(u"not valid Base64"_s));
    const QByteArray &box = decoded.decoded;
    // Exactly 40 bytes is valid and stands for an empty text. The check also keeps the sizes
    // computed below from going negative.
    if (box.size() < nonceSize + macSize)
        return failed(damaged.arg(u"too short"_s));

    Key key;
    QString error;
    if (m_keyFile.isEmpty())
        error = noKeyFolder();
    else if (loadKey(m_keyFile, key, &error) == KeyLoad::Loaded)
        error.clear();
    if (!error.isEmpty())
        return failed(u"The protected value cannot be read: %1"_s.arg(error));

    QByteArray message(box.size() - nonceSize - macSize, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(box.constData());
    // The authenticator is verified before anything is decrypted, so a wrong key and an altered
    // box fail alike and cannot be told apart.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), in + nonceSize,
                                   static_cast<unsigned long long>(box.size() - nonceSize), in, key.bytes)
        != 0) {
        wipe(message);
        return failed(u"The protected value does not open with the key file %1: it was protected with another "
                      u"key or it has been altered"_s.arg(QDir::toNativeSeparators(m_keyFile)));
    }
    // Stateless makes a sequence cut off at the end an error instead of leaving it pending for a
    // further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is assigned to the string, so hasError() and the
    // wiping of message must come after this line.
    r.text = utf8.decode(message);
    const bool badText = utf8.hasError();
    wipe(message);
    if (badText)
        return failed(damaged.arg(u"the text inside is not UTF-8"_s));
    return r;
}

ProtectedValue::Result ProtectedValue::readSecret(const TIniFile &ini, const QString &section,
                                                  const QString &key) const
{
    // The empty default makes a missing entry come back as a success with empty text and wasPlain
    // unset.
    return unprotect(ini.ReadString(section, key, QString()));
}

ProtectedValue::Result ProtectedValue::writeSecret(TIniFile &ini, const QString &section, const QString &key,
                                                   const QString &plain) const
{
    // For an empty secret this fresh result is used as it is, so its empty text overwrites any
    // value stored before.
    Result r;
    if (!plain.isEmpty()) {
        r = protect(plain);
        if (!r.ok())
            return r;
    }
    if (!ini.WriteString(section, key, r.text))
        return failed(u"Cannot write [%1] %2 to %3"_s.arg(section, key, QDir::toNativeSeparators(ini.FileName())));
    return r;
}
