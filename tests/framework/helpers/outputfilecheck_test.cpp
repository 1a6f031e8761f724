/*
 * Checks how a path is sorted before anything is written to it: a free name, an existing file, or
 * a refusal with a reason. The first test fills a temporary folder with real files, links, a pipe
 * and a socket, then runs a table of paths through checkOutputFile and compares target and texts.
 * The second pins the wording of the replace question.
 */
#include "framework/helpers/outputfilecheck.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A listening-less socket file at path; false when the system would not make one.
bool makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // Equality is rejected too, since one byte must stay for the terminating zero that the zeroed
    // struct supplies: with Linux's 108-byte sun_path the longest name is 107 bytes.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() is what creates the file; closing the descriptor does not remove it, so the socket
    // stays in the folder for the check.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(OutputFileCheck, JudgesWhatStandsAtTheNameWithoutOpeningIt)
{
    TempFolder folder;
    folder.write(u"stary.pdf"_s, "stary");
    // A check that opened this pipe for blocking writing would hang here, as no reader ever comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"potok"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"katalog"_s)));
    ASSERT_TRUE(makeSocketFile(folder.filePath(u"gniazdo"_s)));
    ASSERT_TRUE(QFile::link(folder.filePath(u"potok"_s), folder.filePath(u"do_potoku"_s)));
    ASSERT_TRUE(QFile::link(folder.filePath(u"stary.pdf"_s), folder.filePath(u"do_pliku"_s)));
    // nie_ma is never created, so this link dangles; the table expects NewFile for it.
    ASSERT_TRUE(QFile::link(folder.filePath(u"nie_ma"_s), folder.filePath(u"donikad"_s)));
    folder.write(u"tylko.pdf"_s, "zachowany");
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(u"tylko.pdf"_s), QFile::ReadOwner | QFile::ReadGroup));

    using Target = OutputFileCheck::Target;
    const struct
    {
        const char *name;
        QString path;
        Target target;
        // Empty for accepted targets, which also selects the branch that expects no texts at all.
        QString why; // a part of the refusal
    } cases[] = {
        {"nothing_there", folder.filePath(u"nowy.pdf"_s), Target::NewFile, {}},
        {"regular_file", folder.filePath(u"stary.pdf"_s), Target::ExistingFile, {}},
        {"link_to_a_file", folder.filePath(u"do_pliku"_s), Target::ExistingFile, {}},
        {"link_to_nothing", folder.filePath(u"donikad"_s), Target::NewFile, {}},
        {"read_only_file", folder.filePath(u"tylko.pdf"_s), Target::Refused, u"plik jest tylko do odczytu"_s},
        {"named_pipe", folder.filePath(u"potok"_s), Target::Refused, u"to jest potok nazwany (FIFO)"_s},
        {"link_to_a_pipe", folder.filePath(u"do_potoku"_s), Target::Refused, u"to jest potok nazwany (FIFO)"_s},
        {"folder", folder.filePath(u"katalog"_s), Target::Refused, u"to jest folder, a nie plik"_s},
        {"device", u"/dev/null"_s, Target::Refused, u"to jest urządzenie"_s},
        {"socket", folder.filePath(u"gniazdo"_s), Target::Refused, u"to jest gniazdo"_s},
        {"under_a_file", folder.filePath(u"stary.pdf/x.pdf"_s), Target::Refused, u"nie można sprawdzić"_s},
        {"no_name", QString(), Target::Refused, u"nie podano nazwy pliku"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OutputFileCheck check = checkOutputFile(c.path);
        EXPECT_EQ(check.target, c.target);
        if (c.why.isEmpty()) {
            EXPECT_TRUE(check.refusal.isEmpty() && check.reason.isEmpty()) << check.refusal.toStdString();
        } else {
            // The path is quoted as given, so for no_name nothing stands between "do " and the
            // colon.
            EXPECT_EQ(check.refusal, u"Nie można zapisać do "_s + c.path + u": "_s + check.reason);
            EXPECT_TRUE(check.reason.contains(c.why)) << check.reason.toStdString();
        }
    }
}

TEST(OutputFileCheck, TheReplaceQuestionNamesTheFile)
{
    EXPECT_EQ(replaceFileQuestion(u"/tmp/raport.pdf"_s), u"/tmp/raport.pdf już istnieje.\nCzy chcesz go zastąpić?"_s);
}

} // namespace
