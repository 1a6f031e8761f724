// The find box: moves a data set's current row to the previous or next row whose chosen column
// matches a phrase. One box serves the whole run; each window's settings are kept under its
// own number.
#pragma once

#include "framework/sql/dataset.h"
#include "framework/widgets/tagdialog.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TIniFile;

namespace fw {
class TXiButton;
}

class TZR_Filtry_Findbox1 : public fw::TagDialog
{
    Q_OBJECT

public:
    // Background states of set_bgr.
    enum Background { Ready = 0, Found = 1, NotFound = 2 };
    // A phrase picked from a dictionary list; empty when nothing was picked.
    using PhrasePicker = std::function<QString(int list)>;

    // The sought text and options a search uses, from the search kind (ComboBox1's item), the
    // case box and the phrase.
    struct Search
    {
        QString ftxt;
        DataSet::LocateOptions pp;
    };
    static Search przygotuj(int kind, bool ignoreCase, const QString &phrase);

    explicit TZR_Filtry_Findbox1(QWidget *parent = nullptr);

    DataSet::LocateOptions pp;
    bool first = false;
    DataSet *FIBDS = nullptr;
    QString ftxt;
    int idx = 0;
    QStringList fields;
    QStringList fields_name;
    int max_fields = -1;
    int sl = 0;

    // Where the settings live; the root's local ini when none is set.
    void setIni(TIniFile *ini) { m_ini = ini; }
    void setPhrasePicker(PhrasePicker picker) { m_picker = std::move(picker); }

    // Fills the column list, reads the settings and places the box at the mouse cursor.
    void buduj();
    void set_bgr(int nr);
    int background() const { return m_bgr; }

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QCheckBox *CheckBox1;
    QLineEdit *Edit1;
    fw::TXiButton *XiButton6;
    fw::TXiButton *AdvGlowButton1;
    fw::TXiButton *AdvGlowButton2;
    fw::TXiButton *AdvGlowButton3;
    fw::TXiButton *AdvGlowButton4;
    fw::TXiButton *XiButton3;
    QWidget *abg;

    void done(int result) override;

protected:
    void activated(bool first) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TIniFile *ini() const;
    QString section() const;
    void search(bool forward);
    void moveTo(bool toFirst);
    void pickPhrase();

    TIniFile *m_ini = nullptr;
    PhrasePicker m_picker;
    int m_bgr = Ready;
};
