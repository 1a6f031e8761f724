// The pick list of working persons behind ZDLLUSER_LIST.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <memory>

namespace qbn {

class DictGrid;
class TVQDBGrid;
class TXiButton;

// The joined description of a person the pick results carry: the four texts, two blanks apart.
QString personDescription(const QString &nazwisko, const QString &imie, const QString &funkcja,
                          const QString &wydzial);

class TZ_DLL_Users_List : public TagDialog
{
    Q_OBJECT

public:
    static const QString listSql;

    // connectionName: the caller's open connection, used and never closed.
    explicit TZ_DLL_Users_List(const QString &connectionName, QWidget *parent = nullptr);
    ~TZ_DLL_Users_List() override;

    // Loads the list; false (an empty list, the reason shown) when it cannot be read.
    bool sort();
    // Half the screen high, at the mouse cursor; TagOk after a pick.
    int run();

    // The pick after TagOk; on an empty list id 0 and empty texts.
    int out_id = 0;
    QString nazwisko;
    QString imie;
    QString opis;

private:
    void okClicked();
    void tallClicked();

    std::unique_ptr<DictGrid> m_list;
    TVQDBGrid *XDBGrid1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton3;
};

} // namespace qbn
