// The one-entry editor of the dictionary dialogs: code, phrase and remarks, each shown only when
// its title is given.
#pragma once

#include "framework/widgets/tagdialog.h"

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

} // namespace qbn
