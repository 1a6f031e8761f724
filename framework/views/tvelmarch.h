// Bar-chart painter: up to 32 gradient bars with markers and labels on any QPainter.
#pragma once

#include "framework/helpers/tmygraph.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

class QPainter;

// Index 0 of every per-bar array is unused: bars are 1..32.
inline constexpr int kVelmarChBars = 32;

template <typename T>
using TVelmarChArray = std::array<T, kVelmarChBars + 1>;

struct TVelmarChBarSet
{
    TVelmarChArray<StoredColor::TColor> Colors{};
    // Percent to lighten (darken when negative) for the far end of each bar's gradient.
    TVelmarChArray<int> LD{};
    bool empty_hsb = false;
    TGradientStyle VB_Style = gsHorizontal1;
    TGradientStyle HSB_Style = gsHorizontal1;
    bool BarFrame = false;
};

struct TVelmarChLabel
{
    bool use = false;
    bool use_n2 = false;
    int fSize = 0;
    TVelmarChArray<QString> names;
    TVelmarChArray<QString> names2;
    int HBLeft = 0;
};

struct TVelmarChMarkSet
{
    quint8 caption_size = 0;
    quint8 caption2_size = 0;
    quint8 caption3_size = 0;
    StoredColor::TColor color = 0;
    int LD = 0;
    bool hm_use = false;
    int hm_width = 0;
    TVelmarChArray<QString> hm_txt;
    bool hm_no_mark_if_zero = false;
};

class TVelmarCh
{
public:
    using TColor = StoredColor::TColor;

    TVelmarCh();
    ~TVelmarCh();
    TVelmarCh(const TVelmarCh &) = delete;
    TVelmarCh &operator=(const TVelmarCh &) = delete;

    // Where it paints; the owner keeps the painter alive while drawing.
    QPainter *aCanvas = nullptr;
    TVelmarChArray<double> aData{};
    TVelmarChArray<double> aData2{};
    TVelmarChArray<double> vDProcent{};
    TVelmarChBarSet Bar;
    int aMax = 0;
    int VB_line_down = 0, VB_line_up = 0;
    int V_width = 0, V_space = 0;
    int H_height = 0, H_space = 0;
    int HB_Line_left = 0, HB_Line_Right = 0;
    int SB_width = 0, SB_Height = 0;
    bool vb_proporcjonalny = false;
    TVelmarChLabel Labels;
    TVelmarChMarkSet markers;
    int vpos = 0, hpos = 0;
    TVelmarChArray<int> vb_up_x{};
    TVelmarChArray<int> vb_up_y{};
    int VBAbMax = 0;
    double MaxValue = 0;
    TVelmarChArray<int> aXData{};
    TVelmarChArray<int> aYData{};
    TVelmarChArray<int> aYStep{};

    // I becomes a white image of `size` (the image control's size) and the painter paints on it
    // until it is destroyed or PrepareImage is called again.
    void PrepareImage(QImage &I, QSize size);

    // Bar numbers outside 0..32 are ignored.
    void AddD(int aNr, double xData, TColor aColor, const QString &aLabel);
    void SetAllBar(TColor aColor, int aLD);

    void VBCalculate();
    void DrawVBar(int IDX);
    int IncVBCPos();
    void DrawMarker(int x, int y, const QString &caption, int mw);
    void DrawMarker2(int x, int y, const QString &caption1, const QString &caption2, int mw);
    void DrawMarker3(int x, int y, const QString &caption1, const QString &caption2, const QString &caption3, int mw);
    // -1 grid, 0 white with a black outline, 1 plain white, 2 white-to-silver; others nothing.
    void Tlo(int Styl);

    // Font sizes are points at 96 dots per inch, so text keeps its size against the bars on
    // any device.
    void SetFont(quint8 aSize, TColor aColor);
    // txt with its top-left corner at (x, y), background untouched.
    void text(int x, int y, const QString &txt);
    void LineDown(int x1, int x2);
    void LineUP(int x1, int x2);
    void LineLeft(int y1, int y2);
    void DrawLineH(int x1, int x2, int y, int width, TColor color);
    int GetIdxAtCursor(int x) const;

    static TColor Lighter(TColor c, int p);
    static TColor Darker(TColor c, int p);
    static TColor Lighter_Darker(TColor c, int p);

    void HBCalculate(bool use_pr);
    void HSBCalculate();
    void DrawHBar(int idx);
    int IncHBPos();
    void DrawHSBar();
    void DrawSimpleHBar(int x, int y, double aValue, double aValueMax);
    void GradientXYC(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo, TColor ColorFrame,
        bool use_frame, TGradientStyle Style, bool disable_control);

private:
    int barCount() const;
    void percentOfSum();
    int textHeight() const;
    void centredText(int x, int top, const QString &txt, quint8 size);
    void markerBox(int x1, int y1, int x2, int y2);
    void fillLine(int x1, int y1, int x2, int y2, const QColor &c);

    std::unique_ptr<QPainter> ownPainter_;
    QColor fontColor_ = Qt::black;
};
