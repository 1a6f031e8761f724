// The filter box: two conditions on a data set's columns, joined or not, switched on as the
// data set's local filter. Made for one use and freed after it.
#pragma once

#include "framework/sql/dataset.h"
#include "framework/views/filtrexpression.h"
#include "framework/widgets/tagdialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class TZR_Dialog;

namespace fw {
class TMultiEdit;
class TXiButton;
}

class TZR_Filtry_Filtrbox1 : public fw::TagDialog
{
    Q_OBJECT

public:
    // A phrase picked from a dictionary list; empty when nothing was picked.
    using PhrasePicker = std::function<QString(int list)>;

    explicit TZR_Filtry_Filtrbox1(QWidget *parent = nullptr);

    QStringList fields;
    QStringList fields_name;
    QStringList fields_mode;
    QList<int> fields_sl;
    DataSet *FIBDS = nullptr;
    QString ftxt;
    QString flabel;
    int idx = 0;
    int max_fields = -1;
    int sl = 0;

    // Messages go here; the root's facade when none is set.
    void setDialog(TZR_Dialog *dialog) { m_dialog = dialog; }
    void setPhrasePicker(PhrasePicker picker) { m_picker = std::move(picker); }
    // Receives flabel whenever a filter is built.
    void setLabelSink(std::function<void(const QString &)> sink) { m_labelSink = std::move(sink); }

    void buduj();
    // The two conditions as the controls hold them.
    FiltrExpression expression() const;
    // Builds ftxt and flabel from the controls and hands them on.
    void parsuj();

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
    fw::TMultiEdit *MultiEdit1;
    QComboBox *ComboBox4;
    QComboBox *ComboBox5;
    QComboBox *ComboBox6;
    fw::TMultiEdit *MultiEdit2;
    fw::TXiButton *AdvGlowButton1;
    fw::TXiButton *AdvGlowButton2;
    fw::TXiButton *AdvGlowButton3;
    QLabel *Label5;
    QWidget *abg;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void columnChanged(QComboBox *column, QComboBox *ops, fw::TMultiEdit *editor, bool withDictionary);
    FiltrCondition condition(const QComboBox *column, const QComboBox *ops, const fw::TMultiEdit *editor) const;
    // The caption of a numeric condition whose value does not read as a number; empty when
    // every used condition holds a value.
    QString badNumber() const;
    void filtruj();
    void usunFiltr();
    void pickValue();
    TZR_Dialog &dialog() const;

    TZR_Dialog *m_dialog = nullptr;
    PhrasePicker m_picker;
    std::function<void(const QString &)> m_labelSink;
};
