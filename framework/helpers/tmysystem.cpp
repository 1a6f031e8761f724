/*
 * Gives the program its view of the Linux desktop: folders, names, starting other programs,
 * launcher files and some placement and percentage arithmetic. Opening a file runs in two steps:
 * openCommand decides the program and its arguments, and odpalzparametrami starts them detached.
 * For launchers, CreateLink turns a folder number into a path and hands over to CreateShellLink,
 * which quotes each argument for the Exec line and then escapes the line as a desktop-entry value.
 * Folder paths pass through Tmyfile::ForceBackslash so that names can be appended directly.
 */
#include "framework/helpers/tmysystem.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/tmyfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>
#include <QThread>
#include <QtNumeric>

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A float the caller can use, or 0 where the division failed or the value does not fit.
float finiteFloat(double r)
{
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined.
    return std::isfinite(r) && std::fabs(r) <= double(FLT_MAX) ? float(r) : 0.0f;
}

const std::array<char, 256> &winToIsoTable()
{
    // Built on the first call and reused afterwards; C++ makes this initialization happen once
    // even with several threads.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        QStringDecoder fromWin("windows-1250");
        QStringEncoder toIso("ISO-8859-2");
        QStringDecoder fromIso("ISO-8859-2");
        for (int b = 0; b < 256; ++b) {
            // The starting value stands if a converter is unavailable or the character has no
            // counterpart: ASCII maps to itself, the upper half to '?'.
            t[b] = b < 0x80 ? char(b) : '?';
            if (!fromWin.isValid() || !toIso.isValid() || !fromIso.isValid())
                continue;
            const char byte = char(b);
            const QString ch = fromWin.decode(QByteArrayView(&byte, 1));
            const QByteArray iso = toIso.encode(ch);
            // The encoder writes 0x1A for a missing character and its error flag never resets,
            // so a character counts as mapped only when it reads back the same.
            if (ch.size() == 1 && iso.size() == 1 && QString(fromIso.decode(iso)) == ch)
                t[b] = iso[0];
        }
        return t;
    }();
    return table;
}

// One argument of a launcher's Exec line, quoted by the desktop-entry rules where needed.
QString execArgument(const QString &arg)
{
    // Each character that gets a backslash below is also in this set, so an escape always ends up
    // inside quotes. The text $5 becomes "\$5", a b becomes "a b", and 50% becomes 50%% without
    // quotes.
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#`()"_s;
    QString quoted;
    // An empty argument must be written as "" or it would vanish from the command line.
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg) {
        if (reserved.contains(c))
            needsQuotes = true;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = u'"' + quoted + u'"';
    // A lone % would start a field code.
    return quoted.replace(u'%', u"%%"_s);
}

// Escapes of the desktop-entry string type; they apply on top of the Exec quoting.
QString entryValue(const QString &value)
{
    // A reader undoes these escapes before it parses the Exec quoting, so a backslash added by
    // execArgument is doubled here: "\$5" is stored as "\\$5".
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u' ' && i == 0)
            out += u"\\s"_s; // a reader trims blanks after '='
        else
            out += c;
    }
    return out;
}

} // namespace

QString Tmysystem::MojKatalog()
{
    // A relative TARVO_HOME is resolved against the current directory at the time of the call.
    const QString home = qEnvironmentVariable("TARVO_HOME");
    if (!home.isEmpty())
        return Tmyfile::ForceBackslash(QDir(home).absolutePath());
    // applicationDirPath() needs a QCoreApplication object. Before one exists, the folder comes
    // from resolving the kernel's link to the running executable.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(u"/proc/self/exe"_s).canonicalPath();
    return Tmyfile::ForceBackslash(dir);
}

QString Tmysystem::PodKatalog(const QString &katalog)
{
    return MojKatalog() + katalog + u'/';
}

QString Tmysystem::GetNetUser()
{
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        return user;
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(hint > 0 ? hint : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A zero return with found still null means the user has no entry. pw_name points into buffer,
    // so it is converted to a QString before buffer is released.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}

QString Tmysystem::GetNetworkName()
{
    QString name = QSysInfo::machineHostName().toLower();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

void Tmysystem::WaitWithProcess(int dsec)
{
    // Event handlers can run inside this loop, so callers must expect their own state to change
    // before it returns. Processing them adds to the total time; a dsec of 0 or less returns at
    // once.
    for (int i = 0; i < dsec; ++i) {
        QThread::msleep(100);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

int Tmysystem::GetTaskBarHeight(const QRect &screen, const QRect &workArea)
{
    // A bar at the top pushes the work area down: work area y 40 on a screen at y 0 gives 40.
    const int top = workArea.y() - screen.y();
    if (top >= 1)
        return top;
    // Otherwise the bottom edges are compared: 1080 against 1040 gives 40. A bar at the side
    // changes neither edge and gives 0.
    const int below = (screen.y() + screen.height()) - (workArea.y() + workArea.height());
    return below > 0 ? below : 0;
}

QPoint Tmysystem::PozycjaXY(QPoint cursor, QSize form, QSize screen)
{
    // Each axis flips on its own. With a screen 1920 wide, a cursor at x 1900 and a form 300 wide,
    // 2200 passes the edge and x becomes 1600. The screen is taken to start at 0,0.
    QPoint topLeft = cursor;
    if (cursor.x() + form.width() > screen.width())
        topLeft.setX(cursor.x() - form.width());
    if (cursor.y() + form.height() > screen.height())
        topLeft.setY(cursor.y() - form.height());
    return topLeft;
}

QPoint Tmysystem::PanelCenterForm(QSize client, QSize panel)
{
    // A panel larger than the client area gets a negative offset, so it overhangs both sides about
    // equally.
    return QPoint((client.width() - panel.width()) / 2, (client.height() - panel.height()) / 2);
}

QPoint Tmysystem::FormCenter(const QRect &monitor, QSize form)
{
    // The monitor's own origin is added, which matters on a second screen: one at x 1920 and 1920
    // wide puts a form 800 wide at 2480.
    return monitor.topLeft()
        + QPoint((monitor.width() - form.width()) / 2, (monitor.height() - form.height()) / 2);
}

Tmysystem::ShellCommand Tmysystem::openCommand(const QString &filename, const QString &params, const QString &cdir)
{
    // An empty program tells odpalzparametrami that there is nothing to start.
    if (filename.isEmpty())
        return {};
    const QFileInfo info(filename);
    // An executable file is run directly with its parameters split into arguments. Anything else
    // goes to xdg-open, which gets the target alone, so params has no effect there.
    if (info.isFile() && info.isExecutable())
        return {info.absoluteFilePath(), QProcess::splitCommand(params), cdir};
    // xdg-open would read a leading '-' as an option of its own.
    const QString target = filename.startsWith(u'-') ? u"./"_s + filename : filename;
    return {u"xdg-open"_s, {target}, cdir};
}

void Tmysystem::odpal(const QString &filename)
{
    odpalzparametrami(filename, {}, {});
}

void Tmysystem::odpalzparametrami(const QString &filename, const QString &params, const QString &cdir)
{
    const ShellCommand command = openCommand(filename, params, cdir);
    if (!command.program.isEmpty())
        QProcess::startDetached(command.program, command.arguments, command.workingDirectory);
}

QString Tmysystem::webAddress(const QString &adress)
{
    if (adress.isEmpty())
        return {};
    for (QLatin1StringView prefix : {"www"_L1, "http://"_L1, "https://"_L1}) {
        if (adress.startsWith(prefix, Qt::CaseInsensitive))
            return adress;
    }
    return u"http://"_s + adress;
}

void Tmysystem::odpalwww(const QString &adress)
{
    const QString url = webAddress(adress);
    if (!url.isEmpty())
        QProcess::startDetached(u"xdg-open"_s, {url});
}

float Tmysystem::procent(qint64 calosc, qint64 czesc)
{
    // The product is formed in checked 64-bit arithmetic, so a part too large to multiply by 100
    // gives 0 instead of a wrapped value. A whole of 200 and a part of 50 give 5000 / 200 = 25.
    qint64 scaled = 0;
    if (calosc == 0 || qMulOverflow(czesc, qint64(100), &scaled))
        return 0.0f;
    return finiteFloat(double(scaled) / double(calosc));
}

float Tmysystem::procentf(float calosc, float czesc)
{
    if (calosc == 0.0f)
        return 0.0f;
    return finiteFloat(double(czesc) * 100.0 / double(calosc));
}

float Tmysystem::procentp(float calosc, float procent)
{
    if (calosc == 0.0f)
        return 0.0f;
    // The reverse of procentf: here the percentage is given and the part comes back, so 15 percent
    // of 200 is 30.
    return finiteFloat(double(calosc) / 100.0 * double(procent));
}

int Tmysystem::RandomInteger(int RandMin, int RandMax)
{
    if (RandMax <= RandMin)
        return RandMin;
    // 64-bit bounds, so the span of INT_MIN..INT_MAX cannot overflow.
    return int(QRandomGenerator::global()->bounded(qint64(RandMin), qint64(RandMax)));
}

QByteArray Tmysystem::WinToIso(const QByteArray &s)
{
    const auto &table = winToIsoTable();
    QByteArray out(s.size(), Qt::Uninitialized);
    // One byte yields one byte, so the loop fills the whole uninitialized buffer. The quint8 cast
    // keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = table[quint8(s[i])];
    return out;
}

bool Tmysystem::CreateShellLink(const QString &FileName, const QString &Target, const QString &Description,
    const QString &StartIn, const QString &Parameters, const QString &IconPath, int IconIndex, quint16 HotKey,
    TShowState ShowState)
{
    Q_UNUSED(IconIndex)
    Q_UNUSED(HotKey)
    Q_UNUSED(ShowState)
    if (FileName.isEmpty() || Target.isEmpty())
        return false;

    // Parameters are split first and then quoted one by one, so an argument containing blanks
    // remains a single argument in the Exec line.
    QStringList exec{execArgument(Target)};
    for (const QString &arg : QProcess::splitCommand(Parameters))
        exec.append(execArgument(arg));
    // A FileName of just ".desktop" has no base name, so the target's file name is shown instead.
    QString name = QFileInfo(FileName).completeBaseName();
    if (name.isEmpty())
        name = QFileInfo(Target).fileName();

    QString entry = u"[Desktop Entry]\nType=Application\n"_s;
    entry += u"Name="_s + entryValue(name) + u'\n';
    if (!Description.isEmpty())
        entry += u"Comment="_s + entryValue(Description) + u'\n';
    entry += u"Exec="_s + entryValue(exec.join(u' ')) + u'\n';
    if (!StartIn.isEmpty())
        entry += u"Path="_s + entryValue(StartIn) + u'\n';
    if (!IconPath.isEmpty())
        entry += u"Icon="_s + entryValue(IconPath) + u'\n';

    // QSaveFile writes to a temporary file and replaces FileName on commit, so a failed write
    // leaves an existing launcher as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // Desktops launch only launchers their owner may execute.
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return true;
}

bool Tmysystem::CreateLink(const QString &name, const QString &exename, const QString &desc, int f)
{
    QString folder;
    switch (f) {
    case 0:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case 1:
    case 3:
        folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        break;
    case 2: {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // An unknown config location must leave folder empty for the check below; appending
        // regardless would give "/autostart" at the file system root.
        if (!config.isEmpty())
            folder = config + u"/autostart"_s;
        break;
    }
    default:
        return false;
    }
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // The program's own folder becomes the launcher's working directory, and the program path also
    // serves as its icon entry.
    const QFileInfo exe(exename);
    return CreateShellLink(Tmyfile::ForceBackslash(folder) + name + u".desktop"_s, exename, desc,
        exe.absolutePath(), {}, exename, 0, 0, ssNormal);
}

QString Tmysystem::EnDeCode(const QString &s)
{
    // Complements the low five bits: printable ASCII stays printable (only '`' turns into DEL),
    // no text character turns into a line break, and applying it twice gives the bytes back.
    constexpr char mask = 0x1F;
    // The mask works on single bytes, hence the detour through the code page: 'A' (0x41) becomes
    // '^' (0x5E), and a second pass gives 'A' again.
    QByteArray bytes = Cp1250::encode(s);
    for (char &b : bytes)
        b = char(b ^ mask);
    return Cp1250::decode(bytes);
}
