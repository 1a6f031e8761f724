// The framework's database grid: a QTableView over one TVQDBGridModel, with the house looks,
// the one-call column set-ups, title sorting and the selection painter. The looks and columns
// live in GridProperties; the operations change them there and show the result. FixedCols
// columns are frozen by a second view over the same model and selection laid over the left
// edge, the usual Qt way; ShowHint shows a cut cell's whole text as its tooltip, whoever paints
// the cells (the grid's painter or a window's delegate of its own).
#pragma once

#include "framework/widgets/gridproperties.h"
#include "framework/widgets/gridsource.h"
#include "framework/widgets/tvqdbgridmodel.h"

#include <QFont>
#include <QTableView>

class QHelpEvent;

TARVO_WIDGETS_BEGIN

// A window's own cell delegate that draws a cell's text in another font than the grid's cell
// font (bold rows, say) says which, so the grid judges a cut text in the font it was drawn in.
class CellFontSource
{
public:
    virtual ~CellFontSource() = default;
    // The font the cell's text is drawn in; `gridFont` is the grid's.
    virtual QFont cellFont(const QModelIndex &index, const QFont &gridFont) const = 0;
};

class TVQDBGrid : public QTableView
{
    Q_OBJECT

public:
    using Conventions = GridProperties::Conventions;

    explicit TVQDBGrid(QWidget *parent = nullptr);
    ~TVQDBGrid() override;

    Conventions conventions() const { return m_props.conventions; }
    void setConventions(Conventions conventions) { m_props.conventions = conventions; }

    // Not owned; the columns follow its fields. Call reload() when its rows change.
    void setSource(const GridSource *source);
    void reload();
    TVQDBGridModel *gridModel() const { return m_model; }

    const GridProperties &properties() const { return m_props; }
    // For properties the operations below don't cover; call applyProperties() afterwards.
    GridProperties &properties() { return m_props; }
    void applyProperties();

    void SetStyl(int Styl, bool Draw_header);
    void SetDrawHeader();
    void Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max);
    void Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                            StoredColor::TColor cl);
    void Column_as_ico(const QString &fName, const QString &caption, const QList<QPixmap> *il, int cwidth);
    void Column_as_list(const QString &fName, const QString &caption, const QString &l1, const QString &l2,
                        int cwidth);
    void Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth);
    void Column_Visible(const QString &fName, bool v);
    QString GetOrderString() const { return m_props.GetOrderString(); }
    void UseOrders(const QStringList &fields);
    void ColumnResizeEnable();
    void ColumnResizeDisable();
    void ColumnCUNCollaps();
    // Titles on up to `lines` lines (at least 1), broken at blanks; the title row grows to hold them.
    void SetTitleLines(int lines);
    // The narrowest width at which the column's title shows whole as the title row draws it;
    // callable by name, so a check that walks any window reaches either copy of the grid.
    Q_INVOKABLE int titleWidthNeeded(int column) const;
    // The view that keeps the first FixedCols columns in place; hidden while FixedCols is 0.
    QTableView *frozenView() const { return m_frozen; }
    // With ShowHint, the whole text of the cell at `index` of `view` (the grid or its frozen
    // view) when its text is cut where it is drawn; empty otherwise.
    QString cellHint(const QAbstractItemView &view, const QModelIndex &index) const;

    QString OrderFields() const { return m_props.OrderFields; }
    void setOrderFields(const QString &orderFields);

signals:
    // A title click changed OrderFields; the owner re-reads its data in the new order.
    void orderChanged(const QString &orderFields);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class Header;
    class CellDelegate;

    void titleClicked(Header *header, int section);
    // Shows or hides the tooltip of the cell under the event: the grid's, not the delegate's.
    void showCellHint(QAbstractItemView &view, QHelpEvent *event);
    void sectionResized(int section, int oldSize, int newSize);
    void applyColumns();
    void applyFrozen();
    void placeFrozen();

    GridProperties m_props;
    TVQDBGridModel *m_model;
    Header *m_titles;
    Header *m_indicator;
    QTableView *m_frozen;
    Header *m_frozenTitles;
    int m_wheelRemainder = 0;
    bool m_applying = false;
};

TARVO_WIDGETS_END
