// Moves one record by its id between a table and the edit controls of a form: the form binds
// each control to a column, the controller loads the record into the controls and writes them
// back with an insert or an update. Values always travel as parameters bound by column name.
#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class AdvMemo;
class QComboBox;
class QPlainTextEdit;

namespace fw {
class TMultiEdit;
}

// One control-to-column binding.
struct TCg
{
    bool use = false;
    // 0 multi-edit, 1 plain memo, 2 combo box (item index), 3 the integer vint, 4 styled memo.
    quint8 mode = 0;
    // The column read; for all but a join binding also the column written.
    QString field;
    // Join binding: the id column written (from the editor's Tag) and read after field.
    QString fieldj;
    bool join = false;
    bool notnull = false;
    qint32 vint = 0;
    qint32 sl = 0;
    // List-mode editor whose column holds the list entry's id, not its text.
    bool slistid = false;
    fw::TMultiEdit *me = nullptr;
    QPlainTextEdit *memo = nullptr;
    AdvMemo *advmemo = nullptr;
    QComboBox *cb = nullptr;
};

class TIUC
{
public:
    static constexpr int BindingCount = 101;
    // Light red: a required editor left empty.
    static constexpr quint32 NotNullColor = 0x8C8CFF;

    // connectionName: the Qt SQL connection the record lives in.
    explicit TIUC(const QString &connectionName = QString());

    std::array<TCg, BindingCount> C{};
    // 0 add, 1 edit, 2 clone.
    quint8 mode = 0;
    QString tabela;
    bool use_zr_dialog = false;
    // Loaded in edit and clone, written by an update; with use_g the id an insert writes.
    qint32 idd = 0;
    qint32 g_id = 0;
    // The insert writes the column ID with idd (taken from a generator by the owner).
    bool use_g = false;
    QString g_name;
    // An extra key column every insert writes with id_key; empty for none.
    qint32 id_key = 0;
    QString id_key_field;
    // The owner's own select of the record (":id" its parameter), used by GetData(true).
    QString ExtSQL;

    QString connectionName() const { return m_connection; }
    void setConnectionName(const QString &name) { m_connection = name; }

    // Each binds entry idx and moves idx on unless no_inc. Entries past the last are ignored.
    void As_me(quint8 &idx, const QString &field, fw::TMultiEdit *ME, bool no_inc);
    void As_me_join(quint8 &idx, const QString &field, const QString &fieldj, fw::TMultiEdit *ME, bool no_inc);
    void As_me_slid(quint8 &idx, const QString &field, fw::TMultiEdit *ME);
    void As_advmemo(quint8 &idx, const QString &field, AdvMemo *MEMO);
    void As_memo(quint8 &idx, const QString &field, QPlainTextEdit *MEMO);
    void As_vInt(quint8 &idx, const QString &field);

    // True when a required text, date or date-time editor is empty; those editors turn light
    // red (colours of an earlier test stay).
    bool ME_NotNullTest();

    // Loads the record idd into the controls (nothing in add mode). false when the table or a
    // column is not a plain identifier, the select fails or finds no record: lastError() says
    // which and the controls are untouched.
    bool GetData(bool external_select);

    // The new record's id, or 0 when nothing was committed (lastError() says why). Without
    // use_g the id is the one the insert itself returns.
    qint32 Insert();
    // true after the commit.
    bool Update();
    // Edit mode: Update, idd; other modes: Insert. 0 when nothing was committed.
    qint32 OK();

    // The statements Insert and Update run (Insert's without the returning clause).
    QString InsertSQL() const;
    QString UpdateSQL() const;
    QString SelectSQL() const;
    // The parameter values by column name (lower case), as Insert (insertMode) or Update binds them.
    QVariantMap Params(bool insertMode) const;

    // A dictionary pick into the editor (phrase as text); the chosen id, 0 after cancel.
    using DictionaryPick = std::function<qint32(int nr, fw::TMultiEdit &editor)>;
    // The phrase dictionaries by default.
    void setDictionaryPick(DictionaryPick pick) { m_pick = std::move(pick); }
    // Picks from the dictionary of the last binding with a dictionary number whose editor has
    // me's name; me's Tag becomes the id chosen. Returns that id.
    qint32 slownik(fw::TMultiEdit &me);

    QString lastError() const { return m_lastError; }

private:
    TCg *entry(quint8 idx);
    QStringList writtenColumns() const;
    QStringList readColumns() const;
    // The table and every bound column must be plain identifiers.
    bool namesOk();
    // Runs sql in a transaction of its own; the first row's first column into *returned when given.
    bool run(const QString &sql, const QVariantMap &params, QVariant *returned);

    QString m_connection;
    QString m_lastError;
    DictionaryPick m_pick;
};
