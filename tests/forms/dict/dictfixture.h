// A fresh embedded database with a few dictionaries, and a driver that hands each form an
// export opens to the script for its kind.
#pragma once

#include "framework/widgets/htmllabel.h"
#include "tests/forms/formdriver.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <ostream>
#include <map>

namespace dicttest {

using namespace Qt::StringLiterals;

// Base fixture of the dictionary tests. GoogleTest builds a new fixture object for each test, so
// the TestDatabase member is new each time and rows never pass from one test to the next. The
// forms get this database through handle().
class DictDatabase : public ::testing::Test
{
protected:
    // Returned by value: the caller must keep it in a local variable, because constData() is valid
    // only while those bytes live.
    QByteArray handle() const { return db.connectionName().toUtf8(); }

    // Returns the id given by the database, or 0 when the insert yields no row. An idO of 0 means
    // the row has no parent.
    qint64 insertDict(int typ, const QString &kod, const QString &fraza, const QString &uwagi = QString(),
                      qint64 idO = 0)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into zr_dict (typ, kod, fraza, uwagi, kolor, id_o) values (?, ?, ?, ?, 0, ?) "
                              u"returning id"_s));
        q.addBindValue(typ);
        q.addBindValue(kod);
        q.addBindValue(fraza);
        q.addBindValue(uwagi);
        // No parent is bound as a typed integer null, not as 0, so that id_o never points to a row
        // that does not exist.
        q.addBindValue(idO == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(idO));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    qint64 insertOld(int typ, const QString &fraza)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into slownik (typ, fraza) values (?, ?) returning id"_s));
        q.addBindValue(typ);
        q.addBindValue(fraza);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    // One column of a select, row by row.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    TestDatabase db;
};

// Forms by object name; a form nobody expects fails the test.
class Driver
{
public:
    using Handler = std::function<void(QDialog &)>;

    // Registering the same form twice keeps only the later handler.
    Driver &on(const QString &form, Handler h)
    {
        m_handlers[form] = std::move(h);
        return *this;
    }
    // Messages of the library's message box, in order.
    QStringList messages;

    // The callback captures this, so the Driver must outlive the returned object. Tests declare
    // the driver first and the result second, which destroys them in the right order.
    formtest::FormDriver start()
    {
        return formtest::FormDriver([this](QDialog &d) {
            const QString name = d.objectName();
            if (name == u"ZR_DLL_D_D1"_s) {
                if (auto *label = d.findChild<qbn::HtmlLabel *>(u"HTMLabel1"_s))
                    messages << label->plainText();
            }
            // The message text is already recorded here, before a handler can close the box. A
            // message box without a handler is allowed; another form without one is a failure.
            const auto it = m_handlers.find(name);
            if (it != m_handlers.end())
                it->second(d);
            else if (name != u"ZR_DLL_D_D1"_s)
                ADD_FAILURE() << "unexpected form " << name.toStdString();
        });
    }

private:
    std::map<QString, Handler> m_handlers;
};

} // namespace dicttest
