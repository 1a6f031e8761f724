// TCropImage: shows a picture scaled down to fit, with four crop lines the user drags, and
// hands back the part between them at full resolution.
#pragma once

#include "forms/photos/cropgeometry.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace qbn {

class TCropImage : public QWidget
{
    Q_OBJECT

public:
    explicit TCropImage(QWidget *parent = nullptr);
    ~TCropImage() override;

    const QImage &picture() const { return m_picture; }
    // Copies the picture (made opaque), lays it out again and puts the lines back; a null image
    // clears the control.
    void setPicture(const QImage &picture);

    bool border() const { return m_geometry.border(); }
    void setBorder(bool on);
    int borderWidth() const { return m_geometry.borderWidth(); }
    // Throws std::invalid_argument outside 3..10.
    void setBorderWidth(int width);
    int toolWidth() const { return m_geometry.toolWidth(); }
    // Throws std::invalid_argument unless odd and within 1..5.
    void setToolWidth(int width);
    QColor toolColor() const { return m_toolColor; }
    void setToolColor(const QColor &colour);
    bool noFlicker() const { return m_noFlicker; }
    void setNoFlicker(bool on);

    double scale() const;
    const CropGeometry &geometryModel() const;
    // The scaled copy the control paints; a drag repaints from it alone.
    const QImage &thumbnail() const;

    void ResetToolRect();
    // The part of the picture between the lines at full resolution; a null image without a
    // picture or when the lines leave nothing between them.
    QImage GetRegion() const;

signals:
    // A left click (press and release) on the control.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Takes the control's size into the layout. A hidden widget gets its resize event only
    // when shown, so every reader of the layout brings it up to date first.
    void syncSize() const;
    void rebuildThumbnail() const;
    void linesMoved();

    mutable CropGeometry m_geometry;
    QImage m_picture;
    mutable QImage m_thumb;
    QColor m_toolColor{Qt::red};
    bool m_noFlicker = false;
    bool m_pressed = false;
};

} // namespace qbn
