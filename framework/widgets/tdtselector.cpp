/*
 * Keeps a combo box in step with a TimeRangeSelection and paints its entries from their markup.
 * Setup has to come first: until it has bound a combo, the Set calls change the range but fill no
 * entries. They, a successful DTLoad and a user's choice all end in BuildItems, which writes the
 * captions anew and selects the range's index. A user's choice arrives through ChangeHeader, the
 * one place that emits OnChange. One delegate draws both the open list and, through the event
 * filter, the closed combo, so the two share its images and selection colours.
 */
#include "framework/widgets/tdtselector.h"

#include "framework/helpers/storedcolor.h"
#include "framework/helpers/housemarkup.h"
#if !TARVO_WIDGETS_FORMS_COPY
#include "framework/core/tzr_dialog.h"
#include "framework/helpers/tinifile.h"
#endif

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {

// The full markup travels beside the entry's plain text, which stays in the display role.
constexpr int MarkupRole = Qt::UserRole + 1;
constexpr StoredColor::TColor SelectionFrom = 0x0000FFFF; // yellow
constexpr StoredColor::TColor SelectionTo = 0x000080FF;   // orange
constexpr StoredColor::TColor White = 0x00FFFFFF;
constexpr int DropDownHeight = 400;

// The text the combo offers to keys and screen readers: the indent before the dates as a blank.
QString plainCaption(QString markup)
{
    // The tag has to become a blank before plainText runs, or the word before it and the bracket
    // after it could run together. simplified() then reduces runs of blanks to one and trims the
    // ends.
    static const QRegularExpression indent(u"<ind[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    return HouseMarkup::plainText(markup.replace(indent, u" "_s)).simplified();
}

QString imageUrl(int index)
{
    // layout() registers each picture under this name and hands the same name to the rich text, so
    // the two must keep coming from here.
    return u"dtselectoridx:%1"_s.arg(index);
}

} // namespace

// Draws an entry's house markup; the selected entry on a left-to-right gradient.
class DTSelectorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // These change at run time: BuildItems sets yellow to orange, and ChangeHeader sets white at
    // both ends once a choice is done.
    QColor from = StoredColor::toQColor(SelectionFrom);
    QColor to = StoredColor::toQColor(SelectionTo);
    QColor text = Qt::black;
    QList<QPixmap> images;

    void setSelectionColours(StoredColor::TColor a, StoredColor::TColor b)
    {
        from = StoredColor::toQColor(a);
        to = StoredColor::toQColor(b);
    }

    void layout(QTextDocument &doc, const QString &markup, const QFont &font) const
    {
        // Measuring and painting both go through this function, so the sizes reported to the list
        // are those of the text drawn. The zero margin leaves the padding to the callers.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(font);
        for (int i = 0; i < images.size(); ++i)
            doc.addResource(QTextDocument::ImageResource, QUrl(imageUrl(i)), images.at(i));
        const int count = int(images.size());
        // An idx number outside the image list gives an empty name instead of reading past the
        // list; with 3 images, 0 to 2 are valid.
        doc.setHtml(HouseMarkup::toQtRichText(markup, [count](int index) {
            return index >= 0 && index < count ? imageUrl(index) : QString();
        }));
    }

    // Paints markup into rect, the selection's background first when selected.
    void draw(QPainter *painter, const QRect &rect, const QString &markup, const QFont &font, const QPalette &palette,
              bool selected) const
    {
        painter->save();
        if (selected) {
            QLinearGradient gradient(rect.topLeft(), rect.topRight());
            gradient.setColorAt(0, from);
            gradient.setColorAt(1, to);
            painter->fillRect(rect, gradient);
        }
        QTextDocument doc;
        layout(doc, markup, font);
        // The clip is set before the translation because rect is in the painter's untranslated
        // coordinates.
        painter->setClipRect(rect);
        // Two pixels of left padding, and the text centred vertically: a 14-pixel text in a
        // 20-pixel row starts 3 pixels down. A text taller than the row gets a negative offset and
        // is cut equally at top and bottom.
        painter->translate(rect.left() + 2, rect.top() + (rect.height() - doc.size().height()) / 2);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette;
        // This sets only the default text colour; parts of the markup with a font colour of their
        // own keep it.
        context.palette.setColor(QPalette::Text, selected ? text : palette.color(QPalette::Text));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    int idealWidth(const QString &markup, const QFont &font) const
    {
        QTextDocument doc;
        layout(doc, markup, font);
        // Rounded up so that a fraction of a pixel cannot cause clipping. The 4 covers the 2
        // pixels draw() shifts the text by and 2 more on the right.
        return int(std::ceil(doc.idealWidth())) + 4;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Clears the row first, since draw() fills a background only for the selected entry.
        painter->fillRect(option.rect, option.palette.base());
        draw(painter, option.rect, index.data(MarkupRole).toString(), option.font, option.palette,
             option.state & QStyle::State_Selected);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument doc;
        layout(doc, index.data(MarkupRole).toString(), option.font);
        return QSize(int(std::ceil(doc.idealWidth())) + 4, int(std::ceil(doc.size().height())) + 2);
    }
};

TDTSelector::TDTSelector(const Clock &clock, QObject *parent, Policy policy)
    : QObject(parent), m_range(clock, policy)
{
}

TDTSelector::~TDTSelector() = default;

void TDTSelector::setImages(const QList<QPixmap> &images)
{
    // Kept here as well, so pictures given before Setup reach the delegate when it is made.
    m_images = images;
    // The delegate is a child of the combo and dies with it. m_combo turns null by itself then, so
    // testing it also guards m_delegate.
    if (!m_combo)
        return;
    m_delegate->images = images;
    m_combo->update();
}

void TDTSelector::Setup(QComboBox *hcb, int iconidx, int iconclosed)
{
    m_combo = hcb;
    m_range.iconid = iconidx;
    // The second icon is the one the filter-off entry shows.
    m_range.iconc = iconclosed == 0 ? iconidx : iconclosed;

    // Its own font, so a window's larger font does not stretch the entries.
    hcb->setFont(QFont(u"Arial"_s, 9));
    hcb->setFrame(false);
    m_delegate = new DTSelectorDelegate(hcb);
    m_delegate->images = m_images;
    hcb->setItemDelegate(m_delegate);
    hcb->setMaxVisibleItems(TimeRangeSelection::FilterOff + 1);
    hcb->view()->window()->setMaximumHeight(DropDownHeight);

    // activated comes only from the user (mouse, keys, wheel); code that selects an entry never
    // raises it, so the owner hears of each choice once.
    connect(hcb, &QComboBox::activated, this, [this] { ChangeHeader(m_combo); });
    // The filter sees the combo's mouse presses and paint events before the combo does.
    hcb->installEventFilter(this);
}

void TDTSelector::BuildItems()
{
    // With no combo bound, or after it was destroyed, the range already set remains and only the
    // display is skipped.
    if (!m_combo)
        return;
    // Brings the gradient back after ChangeHeader has turned it white.
    m_delegate->setSelectionColours(SelectionFrom, SelectionTo);
    // Rebuilding the list is no change of the owner's: the combo's own signals stay quiet.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    int width = 0;
    const QStringList captions = m_range.captions();
    for (int i = 0; i < captions.size(); ++i) {
        m_combo->addItem(plainCaption(captions.at(i)));
        m_combo->setItemData(i, captions.at(i), MarkupRole);
        width = std::max(width, m_delegate->idealWidth(captions.at(i), m_combo->font()));
    }
    // The list is made at least as wide as its widest caption, even when the combo itself is
    // narrower.
    m_combo->view()->setMinimumWidth(width);
    // An index of -1 leaves nothing selected, and the closed combo is then painted without text.
    m_combo->setCurrentIndex(m_range.index());
    m_combo->update();
}

void TDTSelector::SetBM(bool)
{
    m_range.choose(TimeRangeSelection::CurrentMonth);
    BuildItems();
}

void TDTSelector::SetBR(bool)
{
    m_range.choose(TimeRangeSelection::CurrentYear);
    BuildItems();
}

void TDTSelector::SetOff()
{
    // choose() has no range for this entry, so DTStart and DTStop keep their former values.
    m_range.choose(TimeRangeSelection::FilterOff);
    BuildItems();
}

#if !TARVO_WIDGETS_FORMS_COPY
void TDTSelector::SetNone()
{
    m_range.select(TimeRangeSelection::FilterOff);
    BuildItems();
}
#endif

void TDTSelector::SetZ(TDateTime dt1, TDateTime dt2)
{
    // Both ends are taken exactly as given. Unlike takeCustom, nothing moves the stop to the end
    // of its day or second, so callers pass the final moment themselves.
    m_range.DTStart = dt1;
    m_range.DTStop = dt2;
    m_range.select(TimeRangeSelection::Custom);
    BuildItems();
}

#if !TARVO_WIDGETS_FORMS_COPY
void TDTSelector::DTSave(const QString &section, int no) const
{
    if (m_ini)
        m_range.DTSave(*m_ini, section, no);
}

bool TDTSelector::DTLoad(const QString &section, int no)
{
    if (!m_ini || !m_range.DTLoad(*m_ini, section, no))
        return false;
    BuildItems();
    return true;
}
#endif

void TDTSelector::askCustomRange()
{
    // Empty ends become today before the dialog opens, so it starts from real dates. They stay so
    // when the dialog is cancelled.
    m_range.prepareCustom();
#if !TARVO_WIDGETS_FORMS_COPY
    if (!m_range.asksCustomRange())
        return;
    TZR_DTR answer;
    // Preset to cancelled, so that without a dialog the range is left alone.
    answer.abort = true;
    const QString prompt = u"Podaj zakres czasu"_s;
    if (m_dialog)
        answer = m_range.DateOnly ? m_dialog->GetDateZ(prompt, m_range.DTStart, m_range.DTStop)
                                  : m_dialog->GetDateTimeZ(prompt, m_range.DTStart, m_range.DTStop);
    if (!answer.abort)
        m_range.takeCustom(answer.startdt, answer.stopdt);
#endif
}

void TDTSelector::ChangeHeader(QObject *)
{
    if (!m_combo)
        return;
    // Read before BuildItems, which clears the list and selects by the range's own index.
    const int index = m_combo->currentIndex();
    if (index == TimeRangeSelection::Custom) {
        m_range.select(index);
        askCustomRange();
    } else {
        m_range.choose(index);
    }
    BuildItems();
    // The custom range dialog may have run in between, and the combo can be gone by now; OnChange
    // is not emitted then.
    if (!m_combo)
        return;
    // A handler of OnChange may destroy the combo. This guarded copy turns null in that case, and
    // the delegate, which went with it, is not touched.
    const QPointer<QComboBox> combo = m_combo;
    emit OnChange(combo);
    if (!combo)
        return;
    // A chosen entry is no longer highlighted while the combo keeps the focus.
    m_delegate->setSelectionColours(White, White);
    // The white colours are set after the signal because a handler that calls SetBM or the like
    // runs BuildItems, which would bring the gradient back.
    combo->update();
    combo->setFocus();
}

void TDTSelector::OnClickHeader(QObject *)
{
    BuildItems();
}

bool TDTSelector::eventFilter(QObject *watched, QEvent *event)
{
    // A press is passed on after the rebuild, so the combo still opens its list. A paint event
    // ends here, or the combo would paint its own text over this one.
    if (watched == m_combo) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Before the list opens, so it shows today's captions.
            OnClickHeader(m_combo);
        } else if (event->type() == QEvent::Paint) {
            paintClosedCombo();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The combo's own painting would show the entry's text without its markup.
void TDTSelector::paintClosedCombo()
{
    QComboBox *combo = m_combo;
    QPainter painter(combo);
    // The option is filled by hand because the combo's initStyleOption is protected.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    // Lets the style draw the combo as open while its list is showing.
    if (combo->view()->isVisible())
        option.state |= QStyle::State_On;
    combo->style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, combo);
    // The edit field's rectangle leaves out the arrow, so the entry is not drawn over it.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const int index = combo->currentIndex();
    // With no entry selected, the frame and arrow drawn above are the whole picture.
    if (index < 0)
        return;
    // Focus plays the part of selection here: a focused combo shows the gradient, which is plain
    // white just after a choice.
    m_delegate->draw(&painter, field, combo->itemData(index, MarkupRole).toString(), combo->font(), combo->palette(),
                     combo->hasFocus());
}

TARVO_WIDGETS_END
