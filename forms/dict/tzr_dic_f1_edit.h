// The one-entry editor of the dictionary dialogs: code, phrase and remarks, each shown only when
// its title is given.
#pragma once

#include "forms/dict/dictstatements.h"
#include "framework/widgets/tagdialog.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DIC_F1_EDIT : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DIC_F1_EDIT(QWidget *parent = nullptr);

    // Titles of the three fields; an empty title hides its field.
    void setup(const QString &n_kod, const QString &n_fraza, const QString &n_uwagi);
    void setValues(const QString &code, const QString &phrase, const QString &remarks);

    QString code() const;
    QString phrase() const;
    QString remarks() const;

    // Shows the editor at the mouse cursor; TagOk after "Tak".
    int run();

private:
    void accept_();

    QString n_kod;
    QString n_fraza;
    QString n_uwagi;

    GradientPanel *AbGradient1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

struct DictEntry
{
    QString code;
    QString phrase;
    QString remarks;
};

// The entry editor until what it holds is stored or it is cancelled: a failed write shows the
// database's reason and offers the typed text again. write gives the statement for the typed
// entry, or nothing when there is nothing to write. The ID the statement returned (0 when it
// returns none), or nothing when cancelled or not written.
std::optional<qint64> editEntryUntilStored(QWidget *parent, const QString &connectionName, const DictEntry &titles,
                                           DictEntry entry,
                                           const std::function<std::optional<DictStatement>(const DictEntry &)> &write);

// The message a failed write shows: the database's own reason, as text.
void showWriteFailure(const QString &error);

} // namespace qbn
