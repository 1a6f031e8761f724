// The framework's access to the phrase dictionaries the forms library edits and picks from: up
// to 50 numbered descriptors the application defines, picks that bring the chosen phrase back as
// text, into a multi-edit or into a filter panel, and a menu of all defined dictionaries.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QMenu;

namespace fw {
class TMultiEdit;
class TMultiFiltr;
} // namespace fw

// One dictionary; an empty name means no dictionary has that number.
struct TRZ_DICT_SET_D
{
    QString name;
    QString c_name;
    QString c_k_name;
    QString c_u_name;
    QString old_c_name;
};

struct TRZ_DICT_SET
{
    // Slots 1..50; slot 0 is never used.
    std::array<TRZ_DICT_SET_D, 51> D{};
    bool master_edit = false;
    bool old_no_edit_button = false;
};

class TZR_DICTIONARY
{
public:
    static constexpr int FirstDict = 1;
    static constexpr int LastDict = 50;

    // The forms library's dialogs this object opens; the real exports unless a test replaces them.
    struct Library
    {
        std::function<void(TDLL_IDR *, TDLL_DBHandle, TDLL_Params)> dicF1 = ZDLLDICF1;
        std::function<void(TDLL_IDR *, TDLL_DBHandle, TDLL_Params)> dicF1Old = ZDLLDICF1_OLD;
        std::function<void(TDLL_IDR *, TDLL_DBHandle, TDLL_Params)> dicC1 = ZDLLDICC1;
        std::function<std::int32_t(TDLL_DBHandle, TDLL_Text, std::int32_t, bool, std::int32_t, std::int32_t)> slMemo =
            ZDLLSlMEMO;
    };

    // connection: the program's main database connection (its Qt name), asked at every pick.
    explicit TZR_DICTIONARY(std::function<QString()> connection);
    ~TZR_DICTIONARY();
    TZR_DICTIONARY(const TZR_DICTIONARY &) = delete;
    TZR_DICTIONARY &operator=(const TZR_DICTIONARY &) = delete;

    // The root's dictionaries over its main database: made on first use (after the application
    // object), never freed.
    static TZR_DICTIONARY &instance();

    void setLibrary(Library library) { m_library = std::move(library); }

    TRZ_DICT_SET S;
    // The outcome of the last pick.
    qint32 Return_id = 0;
    QString Return_Field;
    QString Return_Field2;
    QString Return_kod;
    // "<b>" + code + "</b> " + phrase, both escaped: markup for a filter panel.
    QString Return_Field_HTML;
    QString Return_FieldsCD;

    QMenu *DpopMenu() const { return m_menu.get(); }

    // Numbers outside 1..50 are ignored.
    void SetDict(int nr, const QString &aName, const QString &aFraza, const QString &aUwagi, const QString &aKod);

    // Every pick of a dictionary number outside 1..50 opens nothing and gives "" or 0.
    QString GetFraza(int nr);
    // The phrase goes into the box and the id into the tag; a cancelled pick leaves e as it was.
    qint32 ToMultiEdit(int nr, fw::TMultiEdit &e);
    // As ToMultiEdit, the text being "[" + code + "]  " + phrase.
    qint32 K_ToMultiEdit(int nr, fw::TMultiEdit &me);
    // Sets the filter to the phrase (or the code and phrase) and the id; a cancelled pick leaves
    // the panel as it was.
    qint32 ToMultiFiltr(int nr, fw::TMultiFiltr &mf);
    qint32 K_ToMultiFiltr(int nr, fw::TMultiFiltr &mf);
    // A pick over the application's own query template: aSQL must be the application's constant
    // text (never from an ini file, a database row or typed text), with "#" (after a blank) where
    // the filter clauses go.
    qint32 GetSql(const QString &aSQL, const QString &WName, const QString &fkFname, const QString &ffFname,
                  const QString &kname, const QString &fName, const QString &uname);
    // The item phrase chosen in a two-level dictionary (groups nr1, items nr2).
    QString CD_GetFraza(int nr1, int nr2, qint32 master_id);
    // The older flat dictionary (table SLOWNIK), over the main database or another connection.
    QString old_GetFraza(int nr);
    QString old_GetFrazaEDB(const QString &connectionName, int nr);
    // The text of the snippet chosen in list nr (its low byte), "" after cancel.
    QString GetMemoSlStr(int nr, const QString &wname, bool ed, bool sel, bool stx);

    // Fills the menu with one item per named dictionary, in number order.
    void BuildDictMenu();
    // Pops the menu up at the mouse cursor; an item opens its dictionary as GetFraza does.
    void Dict_Menu();

private:
    static bool validNr(int nr) { return nr >= FirstDict && nr <= LastDict; }
    // Takes a flat pick's result; true when a row was chosen.
    bool takeFlat(const TDLL_IDR &r, bool clearCode);
    void cancelled(bool clearCode);
    bool pickStandard(int nr);

    std::function<QString()> m_connection;
    Library m_library;
    std::unique_ptr<QMenu> m_menu;
};
