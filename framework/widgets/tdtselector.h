// TDTSelector: turns a window's combo box into a time-range picker whose entries are drawn from the
// house markup. The arithmetic and captions are TimeRangeSelection's; this binds them to the combo.
// Main thread only.
#pragma once

#include "framework/helpers/clock.h"
#include "framework/widgets/timerangeselection.h"
#include "framework/widgets/widgetscopy.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class TIniFile;
class TZR_Dialog;

TARVO_WIDGETS_BEGIN

class DTSelectorDelegate;

class TDTSelector : public QObject
{
    Q_OBJECT

public:
    using Policy = TimeRangeSelection::Policy;

    // The clock must outlive the selector. The forms library's copy takes the FormsLibrary policy
    // (timerangeselection.h) and has none of the program's ini, dialog and SetNone operations.
    explicit TDTSelector(const Clock &clock = Clock::system(), QObject *parent = nullptr,
                         Policy policy = TimeRangeSelection::ThisCopy);
    ~TDTSelector() override;

    Policy policy() const { return m_range.policy(); }

#if !TARVO_WIDGETS_FORMS_COPY
    // The facade that asks for the custom range; none answers as a cancelled dialog would.
    void setDialog(TZR_Dialog *dialog) { m_dialog = dialog; }
    // The local ini file DTSave and DTLoad use; none makes DTSave write nothing and DTLoad fail.
    void setLocalIni(TIniFile *ini) { m_ini = ini; }
#endif
    // The pictures the entries' idx:N tags draw.
    void setImages(const QList<QPixmap> &images);

    // Binds the selector to hcb and styles it; fills no entries. iconclosed 0 means iconidx.
    // The owner connects to OnChange, not to the combo's own signals, which also fire while the
    // entries are rebuilt.
    void Setup(QComboBox *hcb, int iconidx, int iconclosed);
    QComboBox *Cb() const { return m_combo; }

    TDateTime DTStart() const { return m_range.DTStart; }
    TDateTime DTStop() const { return m_range.DTStop; }
    bool DateOnly() const { return m_range.DateOnly; }
    void setDateOnly(bool on) { m_range.DateOnly = on; }
    bool hideRes() const { return m_range.hideRes; }
    void setHideRes(bool on) { m_range.hideRes = on; }
    const TimeRangeSelection &selection() const { return m_range; }

    // Fill the entries and select one without calling OnChange: SetBM the current month and its
    // range, SetBR the current year and its range, SetOff the filter-off entry, SetNone the
    // filter-off entry without computing anything, SetZ the custom entry with the range given.
    // `first` has no effect.
    void SetBM(bool first = true);
    void SetBR(bool first = true);
    void SetOff();
#if !TARVO_WIDGETS_FORMS_COPY
    void SetNone();
#endif
    void SetZ(TDateTime dt1, TDateTime dt2);

    bool FActive() const { return m_range.FActive(); }
    QString RangeAsStr() const { return m_range.RangeAsStr(); }
    int RangeAsSec() const { return m_range.RangeAsSec(); }

#if !TARVO_WIDGETS_FORMS_COPY
    void DTSave(const QString &section, int no) const;
    // True when a range of the current year was stored; the entries are then filled and the stored
    // entry selected without calling OnChange. False, with nothing changed, otherwise.
    bool DTLoad(const QString &section, int no);
#endif

    // The user chose an entry: its range, new captions, then OnChange once. The custom entry asks
    // for its range with the Program policy; with FormsLibrary it only makes empty ends today.
    void ChangeHeader(QObject *Sender);
    // The combo was clicked: the captions are made again, so they show today's date and the range.
    void OnClickHeader(QObject *Sender);

Q_SIGNALS:
    // The owner's change event: once per choice of the user, after the range and captions are new;
    // never for a change made from code.
    void OnChange(QComboBox *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildItems();
    void askCustomRange();
    void paintClosedCombo();

    TimeRangeSelection m_range;
    QPointer<QComboBox> m_combo;
    DTSelectorDelegate *m_delegate = nullptr;
#if !TARVO_WIDGETS_FORMS_COPY
    TZR_Dialog *m_dialog = nullptr;
    TIniFile *m_ini = nullptr;
#endif
    QList<QPixmap> m_images;
};

TARVO_WIDGETS_END
