#include "tests/support/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>

namespace textfit {

QString Cut::describe() const
{
    return QStringLiteral("%1 / %2: \"%3\" needs %4 px, has %5 px")
        .arg(window, control, text)
        .arg(needed)
        .arg(available);
}

namespace {

// The control's object name after those of its named parents inside the window, so that a
// control of a page or report docked in the window is told from its twins elsewhere.
QString controlName(const QWidget &w, const QWidget &window)
{
    QStringList path{w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName()};
    for (const QWidget *p = w.parentWidget(); p && p != &window; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    }
    return path.join(QLatin1Char('/'));
}

// Width of a text as the control draws it: one line per "\n", "&" as a mnemonic where the
// control takes it so.
int textWidth(const QFontMetrics &fm, const QString &text, bool mnemonic)
{
    return fm.size(mnemonic ? Qt::TextShowMnemonic : 0, text).width();
}

QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The viewport of the scroll area w sits in, if any.
const QWidget *scrollViewport(const QWidget &w)
{
    for (const QWidget *p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            return p;
    }
    return nullptr;
}

// How much of w, from its left edge, shows at the scroll position it opened at: what lies
// right of a scroll area's viewport is out of sight until the user scrolls.
int visibleWidth(const QWidget &w)
{
    const QWidget *viewport = scrollViewport(w);
    return viewport ? std::min(w.width(), viewport->width() - w.mapTo(viewport, QPoint(0, 0)).x()) : w.width();
}

// Labels as laid out: on one line, or wrapped at their width inside a scroll area, which sizes
// them itself (elsewhere a wrapped label's height is the designer's choice and left alone).
std::optional<Measure> label(QLabel &l)
{
    const bool scrolled = scrollViewport(l) != nullptr;
    if ((l.wordWrap() && !scrolled) || l.text().isEmpty() || !l.pixmap().isNull())
        return std::nullopt;
    // A label of the shared controls that cuts a text on purpose shows the whole as its tooltip.
    const bool elides = l.inherits("fw::ElidedLabel") || l.inherits("qbn::ElidedLabel");
    if (elides && l.toolTip() == l.text())
        return std::nullopt;
    const bool rich =
        l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    int left = l.contentsRect().left() + l.margin();
    int room = l.contentsRect().width() - 2 * l.margin();
    int indent = 0;
    if (l.indent() > 0)
        indent = l.indent();
    else if (l.indent() < 0 && l.frameWidth() > 0)
        indent = l.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    room -= indent;
    left += indent;
    int needed = 0;
    QString shown = l.text();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l.font());
        doc.setDocumentMargin(0);
        doc.setHtml(l.text());
        doc.setTextWidth(l.wordWrap() ? std::max(room, 1) : -1);
        needed = int(std::ceil(doc.idealWidth()));
        shown = doc.toPlainText();
    } else if (l.wordWrap()) {
        needed = l.fontMetrics().boundingRect(QRect(0, 0, std::max(room, 1), 1000000), Qt::TextWordWrap, l.text()).width();
    } else {
        const bool mnemonic = l.buddy() != nullptr;
        needed = textWidth(l.fontMetrics(), l.text(), mnemonic);
        if (mnemonic)
            shown = withoutMnemonics(shown);
    }
    if (scrolled)
        room = std::min(room, visibleWidth(l) - left);
    return Measure{shown, needed, room};
}

std::optional<Measure> button(QAbstractButton &b)
{
    if (b.text().isEmpty())
        return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    QStyle::SubElement contents;
    if (qobject_cast<QCheckBox *>(&b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(&b))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QPushButton *>(&b))
        contents = QStyle::SE_PushButtonContents;
    else
        return std::nullopt;
    int needed = textWidth(b.fontMetrics(), b.text(), true);
    if (!b.icon().isNull() && contents == QStyle::SE_PushButtonContents)
        needed += b.iconSize().width() + 4;
    const int room = b.style()->subElementRect(contents, &opt, &b).width();
    return Measure{withoutMnemonics(b.text()), needed, room};
}

std::optional<Measure> groupBoxTitle(QGroupBox &g)
{
    if (g.title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g.isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    const int needed = textWidth(g.fontMetrics(), g.title(), true);
    // The style places the title from its left offset on; what runs past the box is not drawn.
    const int room = g.width() - std::max(0, label.left());
    return Measure{withoutMnemonics(g.title()), needed, room};
}

// Every item of a combo box, as the closed box shows it when that item is chosen: inside the
// field the style leaves beside the arrow and within the frame, one pixel in from either side
// (a box typed into shows it in its line edit, inside the edit's own margins).
QList<Measure> comboItems(QComboBox &c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.editable = c.isEditable();
    opt.frame = c.hasFrame();
    opt.iconSize = c.iconSize();
    opt.subControls = QStyle::SC_All;
    int room = 0;
    if (const QLineEdit *edit = c.lineEdit()) {
        const QMargins m = edit->textMargins();
        // QLineEdit keeps two pixels of its own on either side of the text.
        room = edit->contentsRect().width() - m.left() - m.right() - 2 * 2;
    } else {
        room = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c).width() - 2;
    }
    QList<Measure> out;
    for (int i = 0; i < c.count(); ++i) {
        const QString text = c.itemText(i);
        if (text.isEmpty())
            continue;
        int needed = c.fontMetrics().horizontalAdvance(text);
        if (!c.itemIcon(i).isNull())
            needed += c.iconSize().width() + 4;
        out << Measure{text, needed, room};
    }
    return out;
}

class Walker
{
public:
    Walker(QWidget &window, const Options &options) : m_window(window), m_options(options) {}

    QList<Cut> run()
    {
        collect();
        // Each page of each tab widget in turn; pages inside pages are found on the way.
        QList<QPointer<QTabWidget>> done;
        for (;;) {
            QTabWidget *next = nullptr;
            for (QTabWidget *t : m_window.findChildren<QTabWidget *>()) {
                if (t->isVisibleTo(&m_window) && !done.contains(t)) {
                    next = t;
                    break;
                }
            }
            if (!next)
                break;
            done << next;
            const int was = next->currentIndex();
            for (int i = 0; i < next->count(); ++i) {
                if (!next->isTabEnabled(i) || !next->isTabVisible(i))
                    continue;
                next->setCurrentIndex(i);
                QApplication::sendPostedEvents();
                collect();
            }
            next->setCurrentIndex(was);
            QApplication::sendPostedEvents();
        }
        // A file dialog lists a folder in two views; the detail view's columns are looked at too.
        QList<QFileDialog *> dialogs = m_window.findChildren<QFileDialog *>();
        if (auto *self = qobject_cast<QFileDialog *>(&m_window))
            dialogs.prepend(self);
        for (QFileDialog *d : dialogs) {
            if (!shown(*d) || d->viewMode() == QFileDialog::Detail)
                continue;
            d->setViewMode(QFileDialog::Detail);
            QApplication::sendPostedEvents();
            collect();
            d->setViewMode(QFileDialog::List);
            QApplication::sendPostedEvents();
        }
        return m_cuts;
    }

private:
    bool shown(QWidget &w) const { return &w == &m_window || w.isVisibleTo(&m_window); }

    void add(QWidget &control, const Measure &m)
    {
        if (m.needed <= m.available || m_options.elidedByDesign.contains(m.text))
            return;
        const QString window = m_window.objectName().isEmpty() ? QString::fromLatin1(m_window.metaObject()->className())
                                                               : m_window.objectName();
        Cut c{window, controlName(control, m_window), m.text, m.needed, m.available};
        for (const Cut &seen : m_cuts) {
            if (seen.control == c.control && seen.text == c.text)
                return;
        }
        m_cuts << c;
    }

    void collect()
    {
        QList<QWidget *> all = m_window.findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (!shown(*w) || w->isWindow())
                continue;
            measure(*w);
        }
    }

    void measure(QWidget &w)
    {
        for (const Rule &rule : m_options.rules) {
            if (const std::optional<Measure> m = rule(w)) {
                add(w, *m);
                return;
            }
        }
        std::optional<Measure> m;
        if (auto *l = qobject_cast<QLabel *>(&w))
            m = label(*l);
        else if (auto *b = qobject_cast<QAbstractButton *>(&w))
            m = button(*b);
        else if (auto *g = qobject_cast<QGroupBox *>(&w))
            m = groupBoxTitle(*g);
        else if (auto *t = qobject_cast<QTabBar *>(&w))
            tabs(*t);
        else if (auto *c = qobject_cast<QComboBox *>(&w)) {
            // A file dialog's folder box shows paths of any length, shortened by design.
            if (c->objectName() == QLatin1String("lookInCombo") && fileDialogOf(*c))
                return;
            for (const Measure &item : comboItems(*c))
                add(w, item);
        } else if (auto *h = qobject_cast<QHeaderView *>(&w))
            headers(*h);
        else if (auto *side = qobject_cast<QListView *>(&w); side && side->objectName() == QLatin1String("sidebar")
                                                                 && fileDialogOf(*side))
            places(*side);
        else if (auto *v = qobject_cast<QAbstractItemView *>(&w))
            cells(*v);
        if (m)
            add(w, *m);
    }

    void tabs(QTabBar &bar)
    {
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty())
                continue;
            QStyleOptionTab opt;
            opt.initFrom(&bar);
            opt.shape = bar.shape();
            opt.text = bar.tabText(i);
            const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, &bar);
            int needed = textWidth(bar.fontMetrics(), bar.tabText(i), true) + space;
            if (!bar.tabIcon(i).isNull())
                needed += bar.iconSize().width() + 4;
            add(bar, Measure{withoutMnemonics(bar.tabText(i)), needed, bar.tabRect(i).width()});
        }
    }

    // The grid of either copy of the shared controls that h titles (its own header, or that of
    // its frozen columns), if any.
    static QWidget *gridOf(QHeaderView &h)
    {
        for (QWidget *p = h.parentWidget(); p; p = p->parentWidget()) {
            if (p->inherits("fw::TVQDBGrid") || p->inherits("qbn::TVQDBGrid"))
                return p;
            if (p->isWindow())
                break;
        }
        return nullptr;
    }

    // Titles as the header draws them: the project's grid says itself how wide a title must be
    // (its own margins, bold captions, sort marker and title lines); another header takes the
    // style's margin on either side of the text, on as many lines as the header holds where it
    // wraps its titles.
    void headers(QHeaderView &h)
    {
        if (h.orientation() != Qt::Horizontal || !h.model())
            return;
        QWidget *grid = gridOf(h);
        const int margin = h.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &h);
        for (int logical = 0; logical < h.count(); ++logical) {
            if (h.isSectionHidden(logical) || h.sectionSize(logical) <= 0)
                continue;
            const QString text = h.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            if (grid) {
                int gridNeeds = 0;
                // A grid that cannot say is reported rather than measured by another's margins.
                if (!QMetaObject::invokeMethod(grid, "titleWidthNeeded", Qt::DirectConnection,
                                               Q_RETURN_ARG(int, gridNeeds), Q_ARG(int, logical)))
                    add(h, Measure{text + QStringLiteral(" [the grid tells no title width]"), 1, 0});
                else
                    add(h, Measure{text, gridNeeds, h.sectionSize(logical)});
                continue;
            }
            const QVariant f = h.model()->headerData(logical, Qt::Horizontal, Qt::FontRole);
            const QFont font = f.canConvert<QFont>() ? f.value<QFont>() : h.font();
            const QFontMetrics fm(font);
            const int room = h.sectionSize(logical) - 2 * margin;
            const QVariant a = h.model()->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole);
            const int alignment = a.isValid() ? a.toInt() : int(h.defaultAlignment());
            int needed = fm.horizontalAdvance(text);
            if (alignment & Qt::TextWordWrap) {
                const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(room, 1), 100000), Qt::TextWordWrap, text);
                // Lines that fit the header's height need only their widest line's width.
                if (wrapped.height() <= h.height())
                    needed = wrapped.width();
            }
            add(h, Measure{text, needed + 2 * margin, h.sectionSize(logical)});
        }
    }

    // Cells of the chosen columns, with the item's margin on either side, as far as the view
    // shows them at its opening scroll position: the first row of a calendar (its day names),
    // the sizes and dates of a file dialog's detail view, the columns asked for by the grid's
    // name.
    void cells(QAbstractItemView &v)
    {
        if (!v.model())
            return;
        auto *table = qobject_cast<QTableView *>(&v);
        auto *tree = qobject_cast<QTreeView *>(&v);
        if (!table && !tree)
            return;
        const bool calendar = table && v.objectName() == QLatin1String("qt_calendar_calendarview");
        // QFileSystemModel's columns: name, size, type, date; all but the name (whose whole text
        // the name box shows) must show whole.
        const bool files = tree && v.objectName() == QLatin1String("treeView") && fileDialogOf(v);
        const auto chosen = m_options.cellsOf.constFind(v.objectName());
        if (chosen == m_options.cellsOf.cend() && !calendar && !files)
            return;
        const QAbstractItemModel &model = *v.model();
        const QModelIndex root = v.rootIndex();
        const int margin = v.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &v) + 1;
        QList<int> columns;
        for (int c = 0; c < model.columnCount(root); ++c) {
            const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (files ? c > 0 : (calendar || chosen->isEmpty() || chosen->contains(title)))
                columns << c;
        }
        const int rows = calendar ? std::min(model.rowCount(root), 1) : std::min(model.rowCount(root), m_options.maxRows);
        for (int c : columns) {
            const bool hidden = table ? table->isColumnHidden(c) : tree->isColumnHidden(c);
            if (hidden)
                continue;
            const int width = table ? table->columnWidth(c) : tree->columnWidth(c);
            const int left = table ? table->columnViewportPosition(c) : tree->columnViewportPosition(c);
            // What lies right of the viewport is out of sight until the user scrolls.
            const int room = std::min(width, v.viewport()->width() - left);
            for (int r = 0; r < rows; ++r) {
                const QModelIndex index = model.index(r, c, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QVariant f = index.data(Qt::FontRole);
                QFont font = f.canConvert<QFont>() ? f.value<QFont>() : v.font();
                if (m_options.boldCells && !calendar && !files)
                    font.setBold(true);
                const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
                const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                add(v, Measure{QStringLiteral("%1 [column %2]").arg(text, title.isEmpty() ? QString::number(c) : title),
                               needed, room});
            }
        }
    }

    // A file dialog's side bar: each place (its icon, its name and the item's margins, as the
    // delegate asks for them) within the side bar's width.
    void places(QListView &side)
    {
        if (!side.model())
            return;
        const QAbstractItemModel &model = *side.model();
        for (int r = 0; r < model.rowCount(side.rootIndex()); ++r) {
            const QModelIndex index = model.index(r, 0, side.rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || side.isRowHidden(r))
                continue;
            const int needed = side.sizeHintForIndex(index).width();
            const int room = side.viewport()->width() - side.visualRect(index).left();
            add(side, Measure{QStringLiteral("%1 [side bar]").arg(text), needed, room});
        }
    }

    static const QFileDialog *fileDialogOf(const QWidget &w)
    {
        for (const QWidget *p = &w; p; p = p->parentWidget()) {
            if (auto *d = qobject_cast<const QFileDialog *>(p))
                return d;
            if (p->isWindow())
                break;
        }
        return nullptr;
    }

    QWidget &m_window;
    const Options &m_options;
    QList<Cut> m_cuts;
};

} // namespace

QList<Cut> cutTexts(QWidget &window, const Options &options)
{
    return Walker(window, options).run();
}

} // namespace textfit

void expectTextsWhole(QWidget &window, const textfit::Options &options)
{
    for (const textfit::Cut &cut : textfit::cutTexts(window, options))
        ADD_FAILURE() << cut.describe().toStdString();
}
