#include "tests/support/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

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

std::optional<Measure> label(QLabel &l)
{
    if (l.wordWrap() || l.text().isEmpty() || !l.pixmap().isNull())
        return std::nullopt;
    const bool rich =
        l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    int needed = 0;
    QString shown = l.text();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l.font());
        doc.setDocumentMargin(0);
        doc.setHtml(l.text());
        doc.setTextWidth(-1);
        needed = int(std::ceil(doc.idealWidth()));
        shown = doc.toPlainText();
    } else {
        const bool mnemonic = l.buddy() != nullptr;
        needed = textWidth(l.fontMetrics(), l.text(), mnemonic);
        if (mnemonic)
            shown = withoutMnemonics(shown);
    }
    int room = l.contentsRect().width() - 2 * l.margin();
    if (l.indent() > 0)
        room -= l.indent();
    else if (l.indent() < 0 && l.frameWidth() > 0)
        room -= l.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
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
        else if (auto *h = qobject_cast<QHeaderView *>(&w))
            headers(*h);
        else if (auto *v = qobject_cast<QTableView *>(&w))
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

    // Titles as the header draws them: the style's margin on either side of the text (the
    // project's grid draws one pixel more on each side), on as many lines as the header holds
    // where it wraps its titles.
    void headers(QHeaderView &h)
    {
        if (h.orientation() != Qt::Horizontal || !h.model())
            return;
        const QWidget *view = h.parentWidget();
        const bool grid = view && (view->inherits("fw::TVQDBGrid") || view->inherits("qbn::TVQDBGrid"));
        const int margin = h.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &h) + (grid ? 1 : 0);
        for (int logical = 0; logical < h.count(); ++logical) {
            if (h.isSectionHidden(logical) || h.sectionSize(logical) <= 0)
                continue;
            const QString text = h.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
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

    // Cells of the chosen columns of sample data, with the item's margin on either side.
    void cells(QTableView &v)
    {
        if (!v.model())
            return;
        // A calendar's day names are the first row of its table.
        const bool calendar = v.objectName() == QLatin1String("qt_calendar_calendarview");
        const auto chosen = m_options.cellsOf.constFind(v.objectName());
        if (chosen == m_options.cellsOf.cend() && !calendar)
            return;
        const QAbstractItemModel &model = *v.model();
        const int margin = v.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &v) + 1;
        QList<int> columns;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (calendar || chosen->isEmpty() || chosen->contains(title))
                columns << c;
        }
        const int rows = calendar ? std::min(model.rowCount(), 1) : std::min(model.rowCount(), m_options.maxRows);
        for (int c : columns) {
            if (v.isColumnHidden(c))
                continue;
            for (int r = 0; r < rows; ++r) {
                const QModelIndex index = model.index(r, c);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QVariant f = index.data(Qt::FontRole);
                QFont font = f.canConvert<QFont>() ? f.value<QFont>() : v.font();
                if (m_options.boldCells && !calendar)
                    font.setBold(true);
                const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
                const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                add(v, Measure{QStringLiteral("%1 [column %2]").arg(text, title.isEmpty() ? QString::number(c) : title),
                               needed, v.columnWidth(c)});
            }
        }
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
