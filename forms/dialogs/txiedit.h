// TxiEdit: the forms library's one-line edit whose colours follow the keyboard focus, in eight styles.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QLineEdit>

namespace qbn {

class TxiEdit : public QLineEdit
{
    Q_OBJECT

public:
    using TColor = StoredColor::TColor;

    explicit TxiEdit(QWidget *parent = nullptr);

    // Loads the colours of style 0..7 and paints the unfocused background at once; another
    // number keeps the colours. fstyl is not changed.
    void setstyl(int styl);

    quint8 fstyl() const { return m_fstyl; }
    TColor fcolor() const { return m_fcolor; }
    TColor fcolorenter() const { return m_fcolorenter; }
    TColor ffontcolor() const { return m_ffontcolor; }
    TColor ffontcolorenter() const { return m_ffontcolorenter; }

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void setColors(TColor background, std::optional<TColor> text);

    quint8 m_fstyl = 0;
    TColor m_fcolor = 0xFFFFFF;
    TColor m_fcolorenter = 0xCAFFFF;
    TColor m_ffontcolor = 0x000000;
    TColor m_ffontcolorenter = 0x000000;
};

} // namespace qbn
