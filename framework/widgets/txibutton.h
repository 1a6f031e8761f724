// TXiButton: the custom-drawn gradient push button of every window, with its colour schemes.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/widgets/widgetscopy.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

class QMenu;
class QPainter;

TARVO_WIDGETS_BEGIN

enum TColorScheme {
    csNeoDesert, csNeoSky, csNeoSky2, csNeoGrass, csNeoSilver, csNeoSilver2, csNeoRose,
    csNeoSun, csNeoRed, csDesert, csGrass, csSky, csSun, csRose, csSilver, csCustom
};
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBtnState { bsNormal, bsOver, bsDown };

class TXiButton : public QWidget
{
    Q_OBJECT

public:
    using TColor = StoredColor::TColor;

    // Index of the 25 colours, in the order of the indexed colour setter.
    enum ColorIndex {
        ColorFace, ColorGrad, ColorDark, ColorLight, ColorBorder, ColorText,
        OverColorFace, OverColorGrad, OverColorDark, OverColorLight, OverColorBorder, OverColorText,
        DownColorFace, DownColorGrad, DownColorDark, DownColorLight, DownColorBorder, DownColorText,
        DisabledColorFace, DisabledColorGrad, DisabledColorDark, DisabledColorLight,
        DisabledColorBorder, DisabledColorText,
        ColorFocusRect,
        ColorCount
    };

    // The modal results a click hands to its dialog (QDialog::done), as the forms know them.
    enum ModalResultValue {
        mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
        mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
    };

    // The six colours of one state.
    struct StateColors
    {
        TColor face, grad, dark, light, border, text;
    };

    // Where glyph and caption go (gx, gy: glyph's top left; tx, ty: caption rectangle's).
    struct FaceLayout
    {
        int gx = 0, gy = 0, tx = 0, ty = 0;
    };
    static FaceLayout faceLayout(QSize control, QSize text, QSize glyph, TButtonLayout layout,
                                 int spacing, bool hasCaption, bool pressed, bool leftAligned);

    explicit TXiButton(QWidget *parent = nullptr);
    ~TXiButton() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    TColor color(ColorIndex index) const { return m_colors[index]; }
    // Switches the scheme to csCustom, as any single colour change does.
    void setColor(ColorIndex index, TColor colour);
    // The six colours painting takes in `state`: the disabled group while disabled.
    StateColors paintColors(TBtnState state) const;

    TColorScheme colorScheme() const { return m_colorScheme; }
    void setColorScheme(TColorScheme scheme);
    // Scheme by style number: 0 csNeoSilver, 1 csNeoSilver2, 2 csNeoSky, 3 csNeoDesert,
    // 4 csNeoSun, 5 csNeoDesert, 6 csNeoGrass, 7 csNeoRose (csNeoRed in the forms library);
    // other numbers leave the scheme as it is.
    void setstyl(int styl);
    // 25 lines "ColorFace:= clBlack;" .. "ColorFocusRect:=  $004080FF;".
    QStringList GetColorScheme() const;

    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);
    TButtonLayout buttonLayout() const { return m_layout; }
    void setButtonLayout(TButtonLayout layout);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &glyph);
    bool transparentGlyph() const { return m_transparentGlyph; }
    void setTransparentGlyph(bool on);
    bool gradient() const { return m_gradient; }
    void setGradient(bool on);
    int spacing() const { return m_spacing; }
    void setSpacing(int pixels);
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    // Cancel: Esc anywhere in the window (and Enter on the button itself) clicks it.
    bool cancel() const { return m_cancel; }
    void setCancel(bool on);
    // Default: Enter anywhere in the window clicks it (never Esc).
    bool isDefault() const { return m_default; }
    void setDefault(bool on);
    bool hotTrack() const { return m_hotTrack; }
    void setHotTrack(bool on) { m_hotTrack = on; }
    bool drrect() const { return m_drrect; }
    void setDrrect(bool on);
    // The image list the glyph may come from; the list is copied.
    QList<QPixmap> images() const { return m_images; }
    void setImages(const QList<QPixmap> &images);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    bool popUpGo() const { return m_popUpGo; }
    void setPopUpGo(bool on);
    QMenu *popupMenu() const;
    void setPopupMenu(QMenu *menu);
    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool on);
#if !TARVO_WIDGETS_FORMS_COPY
    // Glyph at x 5, caption from 10 + glyph width.
    bool leftA() const { return m_leftA; }
    void setLeftA(bool on);
#endif

    TBtnState btnState() const { return m_state; }
    bool isClicked() const { return m_clicked; }
    bool focused() const { return m_focused; }

    // Paints the button as it looks in `state` into `rect` of any paint device.
    void paint(QPainter &painter, const QRect &rect, TBtnState state) const;

    QSize sizeHint() const override;

public Q_SLOTS:
    // Hands ModalResult to the dialog, returns to bsNormal, then emits clicked().
    void click();

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setState(TBtnState state);
    void loadScheme(TColorScheme scheme);
    void updateMnemonic();
    void watchWindow();
    bool canFocus() const;
    bool dialogKey(int key, Qt::KeyboardModifiers modifiers);

    QString m_caption;
    std::array<TColor, ColorCount> m_colors{};
    bool m_focused = false;
    TColorScheme m_colorScheme = csNeoDesert;
    bool m_ctl3D = false;
    TButtonLayout m_layout = blGlyphLeft;
    QPixmap m_glyph;
    bool m_transparentGlyph = true;
    bool m_gradient = true;
    int m_spacing = 4;
    int m_modalResult = mrNone;
    bool m_cancel = false;
    bool m_default = false;
    bool m_hotTrack = true;
    bool m_clicked = false;
    bool m_drrect = false;
    QList<QPixmap> m_images;
    int m_imageIndex = -1;
    bool m_popUpGo = false;
    QPointer<QMenu> m_popupMenu;
    bool m_tabStop = true;
    TBtnState m_state = bsNormal;
    bool m_leftA = false;
    int m_shortcutId = 0;
    QPointer<QWidget> m_watchedWindow;
};

TARVO_WIDGETS_END
