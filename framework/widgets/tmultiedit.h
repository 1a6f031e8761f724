// TMultiEdit: the one-line value editor of the forms (text, list, integer, float, date, date-time, yes/no) with its mode button.
#pragma once

#include "framework/widgets/multieditvalue.h"
#include "framework/widgets/widgetscopy.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QMenu;

TARVO_WIDGETS_BEGIN

class TXiButton;
class MultiEditFrame;

class TMultiEdit : public QWidget
{
    Q_OBJECT

public:
    // The two copies differ in list mode: the forms library's fires OnButtonClick when the menu
    // opens (not after a pick) and leaves the focus where it is after a pick.
    enum class Copy { Program, FormsLibrary };
    static constexpr Copy ThisCopy = TARVO_WIDGETS_FORMS_COPY ? Copy::FormsLibrary : Copy::Program;

    explicit TMultiEdit(QWidget *parent = nullptr);
    // For tests that drive the other copy's behaviour.
    TMultiEdit(Copy copy, QWidget *parent);
    ~TMultiEdit() override;

    // The dialogs of every editor of this copy; main thread only.
    static void setHooks(const TMultiEditHooks &hooks);
    static const TMultiEditHooks &hooks();

    TMultiEditTyp MeMode() const { return m_value.MeMode(); }
    void setMeMode(TMultiEditTyp mode);

    QStringList VList() const { return m_value.VList(); }
    void setVList(const QStringList &list) { m_value.setVList(list); }

    // Each value setter acts in its own mode only (vString in text mode, vInt in integer mode ...)
    // and is ignored in the others; the values of other modes stay held. A float that is not
    // finite and a date outside the years 1..9999 are ignored too.
    QString vString() const { return m_value.vString(); }
    void setvString(const QString &value);
    int vInt() const { return m_value.vInt(); }
    void setvInt(int value);
    float vFloat() const { return m_value.vFloat(); }
    void setvFloat(float value);
    TDateTime vDate() const { return m_value.vDate(); }
    void setvDate(TDateTime value);
    TDateTime vDateTime() const { return m_value.vDateTime(); }
    void setvDateTime(TDateTime value);
    bool vBool() const { return m_value.vBool(); }
    void setvBool(bool value);

    bool MeButton() const { return m_buttonVisible; }
    void setMeButton(bool visible);
    bool MeButtonD() const { return m_value.MeButtonD(); }
    void setMeButtonD(bool on) { m_value.setMeButtonD(on); }
    QString MeOnTxt() const { return m_value.MeOnTxt(); }
    void setMeOnTxt(const QString &text) { m_value.setMeOnTxt(text); }
    QString MeOffTxt() const { return m_value.MeOffTxt(); }
    void setMeOffTxt(const QString &text) { m_value.setMeOffTxt(text); }
    // Limits of integer and float input; 0 means no limit.
    float MeMin() const { return m_value.MeMin(); }
    void setMeMin(float value) { m_value.setMeMin(value); }
    float MeMax() const { return m_value.MeMax(); }
    void setMeMax(float value) { m_value.setMeMax(value); }
    bool ROnly() const { return m_readOnly; }
    void setROnly(bool readOnly);
    bool Enabled2() const { return m_enabled2; }
    void setEnabled2(bool enabled);

    // Kept for the owner; the control never reads them.
    QString dbi_field() const { return m_dbiField; }
    void setdbi_field(const QString &field) { m_dbiField = field; }
    int dbi_sl() const { return m_dbiSl; }
    void setdbi_sl(int sl) { m_dbiSl = sl; }
    bool dbi_use_id() const { return m_dbiUseId; }
    void setdbi_use_id(bool on) { m_dbiUseId = on; }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Required: a dark red frame until a valid number is typed (integer and float modes).
    bool dbi_notnull() const { return m_value.dbi_notnull(); }
    void setdbi_notnull(bool required);

    // -1 while the box holds a value outside MeMin/MeMax or a text that is no number, else 0.
    int num_error() const { return m_value.num_error(); }
    // The list entry chosen last (list mode).
    int idd() const { return m_value.idd(); }
    int flistid() const { return m_value.idd(); }

    // The box itself, for owners that set its text or maximum length directly.
    QLineEdit *Fedit() const { return m_edit; }
    // The box's background and the frame's pen, as 00BBGGRR.
    quint32 EditColor() const { return m_value.boxColor(); }
    void setEditColor(quint32 color);
    quint32 FrameColor() const { return m_value.framePen(); }
    QString ButtonPicture() const { return MultiEditValue::pictureName(MeMode()); }

    // Shows entry id of the value list; an id off the list changes nothing.
    void SetIDSList(int id);
    // Holds b = 1 as yes and shows the yes or no text, whatever the mode.
    void SetIntAsBool(int b);
    // With an empty box: white; otherwise rc 0 light red, rc above 0 light green, below 0 as it was.
    void RecNoColor(int rc);

    // The value under the key objectName() + a mode suffix in `section` of the ini file; list and
    // float mode keep nothing. A value that does not read back gives the mode's default.
    void SetSave(const QString &fileName, const QString &section) const;
    void SetLoad(const QString &fileName, const QString &section);

    QSize sizeHint() const override;

Q_SIGNALS:
    // After the button changed the value (in list mode: after a pick).
    void OnButtonClick(TMultiEdit *sender);
    // After every change of the box's text whose value was taken.
    void OnChangeV(TMultiEdit *sender);
    // The box holds `text`, which is no value of the mode; the value held before is kept, the
    // frame is red and num_error is -1 until a good value is typed.
    void inputRefused(TMultiEdit *sender, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buttonClicked();
    void boxTextEdited(const QString &text);
    void openList();
    void listPicked(int index);
    bool filterKey(QKeyEvent *event);
    void showText(const QString &text);
    void applyLook();
    void applyMode();
    void layoutChildren();
    void reportHandlerFault(const char *where, const char *what);

    const Copy m_copy;
    MultiEditValue m_value;
    MultiEditFrame *m_frame = nullptr;
    TXiButton *m_button = nullptr;
    QLineEdit *m_edit = nullptr;
    QPointer<QMenu> m_menu;
    bool m_showing = false;
    bool m_buttonVisible = true;
    bool m_readOnly = false;
    bool m_enabled2 = true;
    QString m_dbiField;
    int m_dbiSl = 0;
    bool m_dbiUseId = false;
    int m_tag = 0;
};

TARVO_WIDGETS_END
