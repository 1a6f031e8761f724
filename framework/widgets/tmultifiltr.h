// TMultiFiltr: one-line panel that offers a filter, shows the filter in force and keeps its id.
#pragma once

#include "framework/widgets/widgetscopy.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

TARVO_WIDGETS_BEGIN

class TXiButton;

class TMultiFiltr : public QWidget
{
    Q_OBJECT

public:
    explicit TMultiFiltr(QWidget *parent = nullptr);

    // The first button's caption ("....." at creation) and width (75); both lay the panel out.
    QString FCaption() const;
    void setFCaption(const QString &caption);
    int FWidth() const { return m_fb1width; }
    void setFWidth(int width);

    // Shows filter `s` (house markup) with id `fidd`; nothing when s is empty and fidd is 0.
    void set_filtr(const QString &s, int fidd);
    // Mode 1 shows the filter, mode 2 also disables both buttons; only for a non-zero sidd
    // (any sidd in the forms library); other modes do nothing.
    void ustaw_filtr(quint8 mode, const QString &s, int sidd);
    // Shows no filter (the buttons keep their enabled state).
    void reset_filtr();
    bool filtr_on() const;
    // The filter's text without tags.
    QString filtr_txt() const;
    // Both buttons take the panel's own enabled state.
    void SetEnable();
    void policzpanel();

    int idd() const { return m_idd; }
    // The filter as given, in house markup.
    QString filterMarkup() const { return m_markup; }

    TXiButton *Fbutton1() const { return m_button1; }
    TXiButton *Fbutton2() const { return m_button2; }
    QFrame *fshape() const { return m_shape; }
    QLabel *flabel1() const { return m_label; }

Q_SIGNALS:
    void OnB1Click(TMultiFiltr *sender);
    void OnB2Click(TMultiFiltr *sender);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void showFilter(const QString &s, int id);
    void setFrameColor(quint32 colour);

    TXiButton *m_button1 = nullptr;
    TXiButton *m_button2 = nullptr;
    QFrame *m_shape = nullptr;
    int m_fb1width = 75;
    int m_idd = 0;
    QLabel *m_label = nullptr;
    QString m_markup;
};

TARVO_WIDGETS_END
