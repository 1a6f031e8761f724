// Photo storage against a fresh embedded photo database made from db/fotobase.sql.
#include "framework/sql/photostore.h"

#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One record of fotografie as plain SQL returns it, so the tests can check what the store wrote
// without relying on the store's own reads. The two owner columns stay QVariant because a null
// owner has to be told from a zero one.
struct Row
{
    int id = 0;
    QByteArray foto;
    QString orgfilename;
    int rozmiar = 0;
    QVariant idp, id1;
};

// Every test gets a new fixture, hence a new database. db is declared before store because store
// is built from db's connection and has to be destroyed first.
class PhotoStoreTest : public ::testing::Test
{
protected:
    TestDatabase db{u"fotobase.sql"_s};
    PhotoStore store{db.db()};

    // The condition is pasted in between the table name and the ordering, so it must be empty or a
    // whole clause starting with "where". The column order has to match both the value indexes and
    // the order of Row's fields. A failed select marks the test as failed and still returns an
    // empty list.
    QList<Row> rows(const QString &where = QString())
    {
        QList<Row> out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(u"select id, foto, orgfilename, rozmiar, idp, id1 from fotografie "_s + where +
                           u" order by id"_s))
            << q.lastError().text().toStdString();
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toByteArray(), q.value(2).toString(), q.value(3).toInt(),
                        q.value(4), q.value(5)});
        return out;
    }

    Row row(int id)
    {
        const QList<Row> found = rows(u"where id = "_s + QString::number(id));
        // An id that is not there gives a default Row, with id 0 and no bytes, so the comparisons
        // fail instead of indexing an empty list.
        return found.isEmpty() ? Row{} : found.first();
    }

    // A second client of the same database.
    QSqlDatabase otherClient(const QString &name)
    {
        // A clone copies the settings but starts closed. The caller picks the name and must remove
        // the connection once its handles and queries are gone.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db.db(), name);
        EXPECT_TRUE(other.open()) << other.lastError().text().toStdString();
        return other;
    }
};

// Not a real image: the tag repeated, with the first two bytes set to FF D8, which is how a JPEG
// begins. The size must be at least 2. Another tag or size gives unequal bytes, so a test can tell
// which picture a row holds.
QByteArray picture(char tag, int size = 2000)
{
    QByteArray bytes(size, tag);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    return bytes;
}

TEST_F(PhotoStoreTest, InsertTakesItsOwnRowsIdWhileAnotherClientInserts)
{
    {
        // The inner block ends the life of the query and the handle before removeDatabase, which
        // must not run while either still uses the connection.
        QSqlDatabase other = otherClient(u"photos_other"_s);
        QSqlQuery q(other);
        // A committed photo with a high id, and one still uncommitted: neither is this client's.
        ASSERT_TRUE(q.exec(u"insert into fotografie (id, foto, rozmiar) values (1000, 'x', 1)"_s));
        // The insert above was committed on its own. The next one stays pending until the commit
        // further down, so the store has to work beside an open transaction and still return its
        // own id.
        ASSERT_TRUE(other.transaction());
        ASSERT_TRUE(q.exec(u"insert into fotografie (foto, rozmiar) values ('y', 1)"_s));

        const QByteArray jpeg = picture('a');
        const PhotoStore::Outcome out = store.insert(jpeg, u"/home/op/Zdjęcia/łąka.jpg"_s);
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        EXPECT_TRUE(out.error.isEmpty());
        EXPECT_NE(out.id, 1000);
        const Row r = row(out.id);
        EXPECT_EQ(r.foto, jpeg);
        EXPECT_EQ(r.orgfilename, u"łąka.jpg"_s);
        EXPECT_EQ(r.rozmiar, 2000);
        // Null owners mark a photo that is kept by its id alone.
        EXPECT_TRUE(r.idp.isNull());
        EXPECT_TRUE(r.id1.isNull());
        EXPECT_EQ(store.read(out.id), jpeg);

        ASSERT_TRUE(other.commit());
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"photos_other"_s);
    // Three rows: the one with id 1000, the store's own, and the one the other client has just
    // committed.
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(PhotoStoreTest, UpdateReplacesAnExistingPhotoAndRefusesAMissingOne)
{
    const int first = store.insert(picture('a'), u"a.jpg"_s).id;
    const int second = store.insert(picture('b'), u"b.jpg"_s).id;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    // A Windows path has to lose its folder on any platform, and the new length of 3000 shows that
    // rozmiar is rewritten together with the bytes.
    const PhotoStore::Outcome replaced = store.update(first, picture('c', 3000), u"C:\\foto\\c.jpg"_s);
    EXPECT_EQ(replaced.id, first);
    EXPECT_TRUE(replaced.error.isEmpty());
    EXPECT_EQ(row(first).foto, picture('c', 3000));
    EXPECT_EQ(row(first).orgfilename, u"c.jpg"_s);
    EXPECT_EQ(row(first).rozmiar, 3000);
    EXPECT_EQ(row(second).foto, picture('b')) << "the other photo is left alone";

    const int missing = second + 50;
    const PhotoStore::Outcome refused = store.update(missing, picture('d'), u"d.jpg"_s);
    EXPECT_EQ(refused.id, 0);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, u"Nie ma zdjęcia o numerze "_s + QString::number(missing));
    EXPECT_EQ(rows().size(), 2) << "nothing was inserted instead";
}

TEST_F(PhotoStoreTest, AnOwnerPairKeepsOneRowHoldingTheLastPicture)
{
    // This row has no owner, so the stores and reads by pair below must neither change nor return
    // it.
    const int byId = store.insert(picture('z'), u"z.jpg"_s).id;
    const PhotoStore::Outcome first = store.storeForOwner(7, 3, picture('a'), u"a.jpg"_s);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    // The same pair again, now with no file name: the existing row keeps its id while its bytes,
    // name and size are all replaced, so the old "a.jpg" must not linger.
    const PhotoStore::Outcome second = store.storeForOwner(7, 3, picture('b', 2500), QString());
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.id, first.id);
    // Only the second number differs, which shows that both columns together make the key.
    const PhotoStore::Outcome otherPair = store.storeForOwner(7, 4, picture('c'), u"c.jpg"_s);
    ASSERT_TRUE(otherPair.ok());
    EXPECT_NE(otherPair.id, first.id);

    const QList<Row> pair = rows(u"where idp = 7 and id1 = 3"_s);
    ASSERT_EQ(pair.size(), 1);
    EXPECT_EQ(pair[0].id, first.id);
    EXPECT_EQ(pair[0].foto, picture('b', 2500));
    EXPECT_EQ(pair[0].orgfilename, QString()) << "a picture with no file keeps no file name";
    EXPECT_EQ(pair[0].rozmiar, 2500);
    EXPECT_EQ(store.readForOwner(7, 3), picture('b', 2500));
    EXPECT_EQ(store.readForOwner(7, 4), picture('c'));
    EXPECT_EQ(store.read(byId), picture('z')) << "photos kept by id are no pair's";
    EXPECT_TRUE(store.readForOwner(8, 3).isEmpty());
    // Four stores leave three rows, because the two for the pair 7 and 3 share one.
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(PhotoStoreTest, AnOwnerPairStoredByTwoWritersAtOnceKeepsOneRow)
{
    // The other writer inserts the pair's row and commits only after this writer looked for the
    // row, found none and tried its own insert, which the unique index then refuses.
    const QString file = db.filePath();
    std::promise<void> inserted;
    std::future<void> insertedFuture = inserted.get_future();
    std::thread other([&] {
        {
            // Qt lets a connection be used only in the thread that created it, so this thread
            // adds, uses and removes its own.
            QSqlDatabase o = QSqlDatabase::addDatabase(u"QIBASE"_s, u"photos_writer"_s);
            o.setDatabaseName(file);
            o.setUserName(u"SYSDBA"_s);
            o.setConnectOptions(u"ISC_DPB_LC_CTYPE=UTF8"_s);
            if (o.open() && o.transaction()) {
                QSqlQuery q(o);
                q.exec(u"insert into fotografie (foto, rozmiar, idp, id1) values ('other', 5, 7, 3)"_s);
                inserted.set_value();
                // Keeps the row uncommitted while the main thread runs its store. With a much
                // shorter pause the commit could come first, and the store would simply find the
                // row instead of colliding with it.
                QThread::msleep(800);
                q.finish();
                o.commit();
            } else {
                // The promise is kept on this path too, otherwise the main thread would wait for
                // ever when the connection fails.
                inserted.set_value();
            }
            o.close();
        }
        QSqlDatabase::removeDatabase(u"photos_writer"_s);
    });
    insertedFuture.wait();
    const PhotoStore::Outcome out = store.storeForOwner(7, 3, picture('a'), u"a.jpg"_s);
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable terminates the program.
    other.join();

    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    const QList<Row> pair = rows(u"where idp = 7 and id1 = 3"_s);
    ASSERT_EQ(pair.size(), 1);
    EXPECT_EQ(pair[0].id, out.id);
    EXPECT_EQ(pair[0].foto, picture('a')) << "the later store wins";
}

TEST_F(PhotoStoreTest, AClosedConnectionStoresNothingAndSaysWhy)
{
    // The clone is never opened, so each call below meets a closed connection.
    QSqlDatabase closed = QSqlDatabase::cloneDatabase(db.db(), u"photos_closed"_s);
    {
        PhotoStore offline(closed);
        // The three writes run while this table is being built; the loop only looks at their
        // outcomes.
        const struct
        {
            const char *name;
            PhotoStore::Outcome outcome;
        } cases[] = {
            {"insert", offline.insert(picture('a'), u"a.jpg"_s)},
            {"update", offline.update(1, picture('a'), u"a.jpg"_s)},
            {"owner", offline.storeForOwner(1, 1, picture('a'), u"a.jpg"_s)},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.outcome.id, 0);
            EXPECT_FALSE(c.outcome.error.isEmpty());
        }
        QString error;
        EXPECT_TRUE(offline.read(1, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        // Emptied so that the second read has to report its own error and cannot pass on the first
        // one's.
        error.clear();
        EXPECT_TRUE(offline.readForOwner(1, 1, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    // Lets go of the last handle here, so the connection is no longer in use when it is removed.
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"photos_closed"_s);
    EXPECT_TRUE(rows().isEmpty());
}

TEST(PhotoStoreFileName, KeepsTheStorableNameWithoutItsFolder)
{
    const struct
    {
        const char *name;
        QString path;
        QString stored;
    } cases[] = {
        {"unix_folder", u"/home/op/Zdjęcia/łąka.jpg"_s, u"łąka.jpg"_s},
        {"windows_folder", u"C:\\Zdjęcia\\Żółw.JPG"_s, u"Żółw.JPG"_s},
        {"no_folder", u"foto.jpg"_s, u"foto.jpg"_s},
        {"clipboard", QString(), QString()},
        {"outside_the_code_page", u"/a/写真.jpg"_s, u"??.jpg"_s},
        {"surrogate_pair_is_one_mark", u"/a/\U0001F600.jpg"_s, u"?.jpg"_s},
        {"cut_to_the_column", u"/a/"_s + QString(300, u'ą'), QString(255, u'ą')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhotoStore::storableFileName(c.path), c.stored);
    }
}

} // namespace
