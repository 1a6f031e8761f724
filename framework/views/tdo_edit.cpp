/*
 * Turns the slot descriptions of a data object into editor rows bound to an insert/update
 * controller, IU, and runs them as a modal form. The constructor creates the rows hidden; the
 * caller then sets idd, mode, id_detail and DOE, and BuildForm must return true before the form is
 * shown, because it chooses the rows, binds the editors and loads the record. One row index ties
 * together tme, RT, Panel, LabelA, LabelB and ResetButton. OK checks the fields, settles the id
 * and saves through IU, and idd carries the outcome back. The dictionary, file and dialog
 * overrides are process-wide statics shared by all forms.
 */
#include "framework/views/tdo_edit.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/views/tvelmardataobject.h"
#include "framework/views/tzr_dictionary.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;
using fw::TMultiEditTyp;
using enum fw::TMultiEditTyp;

namespace {

// Pixel measures of a row. The label ends at 8 + 141 = 149, which leaves 6 pixels before the
// editors at EditorLeft, 155.
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 141;
constexpr int EditorHeight = 21;
constexpr int UnitGap = 20;
constexpr int ResetGap = 1;
constexpr int ResetWidth = 17;
constexpr int MemoWidth = 394;
constexpr int MemoHeight = 127;
constexpr int SmallMemoHeight = 64;
constexpr quint32 HeaderColor = 0xFFFFFF;

// Held in a function-local static, so it exists from its first use whatever the order of static
// initialization. An empty function means the framework's own dictionary is used.
TDO_EDIT::DictionaryPick &dictionaryPick()
{
    static TDO_EDIT::DictionaryPick pick;
    return pick;
}

TDO_EDIT::FileOpen &fileOpen()
{
    static TDO_EDIT::FileOpen open;
    return open;
}

// Returns a reference to the pointer so that setDialog can assign through it. The dialog is not
// owned here: whoever sets it must keep it alive until it is replaced or set back to null.
TZR_Dialog *&dialogOverride()
{
    static TZR_Dialog *dialog = nullptr;
    return dialog;
}

qint32 pick(int nr, fw::TMultiEdit &e)
{
    if (dictionaryPick())
        return dictionaryPick()(nr, e);
    return TZR_DICTIONARY::instance().ToMultiEdit(nr, e);
}

// Fallback width in pixels, used for a plain field whose slot gives aWidth 0.
int editorWidth(TVfTyp type)
{
    switch (type) {
    case vfInteger:
    case vfFloat:
        return 120;
    case vfDate:
    case vfTime:
        return 100;
    case vfDateTime:
        return 150;
    case vfBool:
        return 80;
    default:
        return TDO_EDIT::EditorWidth;
    }
}

// Times share the date-time editor, which is why BuildForm fills the default of vfTime through
// setvDateTime as well. A type without a case of its own is edited as text.
TMultiEditTyp editorMode(TVfTyp type)
{
    switch (type) {
    case vfInteger:
        return meInteger;
    case vfFloat:
        return meFloat;
    case vfDate:
        return meDate;
    case vfDateTime:
    case vfTime:
        return meDateTime;
    case vfBool:
        return meBool;
    default:
        return meString;
    }
}

} // namespace

// Builds every row once, hidden and in string mode; BuildForm later shows and adapts the ones it
// needs. The child widgets belong to their panels through Qt's parent ownership, so the destructor
// has nothing to free.
TDO_EDIT::TDO_EDIT(const QString &connectionName, QWidget *parent)
    : fw::TagDialog(parent),
      IU(connectionName.isEmpty() ? TXZerdanPlus::instance().CFG.DB.BaseDataBase : connectionName)
{
    setObjectName(u"TDO_EDIT"_s);
    useLibraryLook();
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    Panel_Header = addPanel(this, u"Panel_Header"_s, HeaderHeight, HeaderColor);
    Label33 = new QLabel(Panel_Header);
    Label33->setObjectName(u"Label33"_s);
    QFont bold = f;
    bold.setBold(true);
    Label33->setFont(bold);
    // Equal margins on both sides: 577 - 2 * 8 = 561 pixels of text.
    Label33->setGeometry(LabelLeft, 4, ClientWidth - 2 * LabelLeft, 16);
    Label34 = new QLabel(Panel_Header);
    Label34->setObjectName(u"Label34"_s);
    Label34->setGeometry(LabelLeft, 21, ClientWidth - 2 * LabelLeft, 16);

    for (int r = 0; r < RowCount; ++r) {
        const QString n = QString::number(r + 1);
        QWidget *p = addPanel(this, u"Panel"_s + n, RowPitch);
        p->hide();
        Panel[r] = p;
        LabelA[r] = new QLabel(p);
        LabelA[r]->setObjectName(u"LabelA"_s + n);
        LabelA[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LabelA[r]->setGeometry(LabelLeft, 3, LabelWidth, EditorHeight);
        auto *e = new fw::TMultiEdit(p);
        // The object name is more than a label: MultiEdit1ButtonClick reads the row number back
        // from it, so the "MultiEdit" prefix and the numbering from 1 must stay in step with its
        // pattern.
        e->setObjectName(u"MultiEdit"_s + n);
        e->setMeMode(meString);
        e->setGeometry(EditorLeft, 3, EditorWidth, EditorHeight);
        // Every row starts unpicked: a join row untouched in add mode writes no id.
        e->setTag(0);
        connect(e, &fw::TMultiEdit::OnButtonClick, this, [this](fw::TMultiEdit *s) { MultiEdit1ButtonClick(s); });
        tme[r] = e;
        LabelB[r] = new QLabel(p);
        LabelB[r]->setObjectName(u"LabelB"_s + n);
        LabelB[r]->hide();
        // Rows 0 to 15 get the names XiButton3 to XiButton18, which lie between OK and Anuluj (1
        // and 2) and the memo's XiButton19. At full editor width the button starts at 155 + 314 +
        // 1 = 470.
        ResetButton[r] = addButton(p, u"XiButton"_s + QString::number(r + 3), u"X"_s,
                                   QRect(EditorLeft + EditorWidth + ResetGap, 3, ResetWidth, EditorHeight));
        ResetButton[r]->setProperty("Tag", r);
        ResetButton[r]->hide();
        connect(ResetButton[r], &fw::TXiButton::clicked, this, [this, r] { XiButton3Click(r); });
    }

    Panel17 = addPanel(this, u"Panel17"_s, MemoPanelHeight);
    Panel17->hide();
    Label1 = new QLabel(Panel17);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setGeometry(LabelLeft, 4, LabelWidth, 16);
    AdvMemo1 = new AdvMemo(Panel17);
    AdvMemo1->setObjectName(u"AdvMemo1"_s);
    AdvMemo1->setGeometry(EditorLeft, 2, MemoWidth, MemoHeight);
    QFont fixed(u"Courier New"_s);
    fixed.setStyleHint(QFont::TypeWriter);
    AdvMemo1->setFont(fixed);
    XiButton19 = addButton(Panel17, u"XiButton19"_s, QString(), QRect(EditorLeft + MemoWidth + 4, 2, 24, 24));
    connect(XiButton19, &fw::TXiButton::clicked, this, [this] { XiButton19Click(); });

    Panel_ok = addPanel(this, u"Panel_ok"_s, OkPanelHeight);
    XiButton1 = addButton(Panel_ok, u"XiButton1"_s, u"OK"_s, QRect(EditorLeft, 4, 100, 25));
    XiButton2 = addButton(Panel_ok, u"XiButton2"_s, u"Anuluj"_s, QRect(EditorLeft + 110, 4, 100, 25));
    connect(XiButton1, &fw::TXiButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &fw::TXiButton::clicked, this, [this] { XiButton2Click(); });

    centerWhenShown();
    // No rows and no memo are active yet, so the form starts 41 + 33 = 74 pixels high.
    placePanels();
}

TDO_EDIT::~TDO_EDIT() = default;

// Each call of the installed function works on a form of its own. It returns 0 when the record
// cannot be loaded; otherwise it returns idd as the form left it, which is the saved id or 0 after
// a cancel.
void TDO_EDIT::installAsDataObjectEditForm()
{
    TVelmarDataObject::setEditForm([](TVelmarDataObject &doe, quint8 mode, int idd, int idetail) {
        TDO_EDIT form;
        form.idd = idd;
        form.mode = mode;
        form.id_detail = idetail;
        form.DOE = &doe;
        if (!form.BuildForm())
            return 0;
        form.showModalTag();
        return int(form.idd);
    });
}

void TDO_EDIT::setDictionaryPick(DictionaryPick pick)
{
    dictionaryPick() = std::move(pick);
}

void TDO_EDIT::setFileOpen(FileOpen open)
{
    fileOpen() = std::move(open);
}

void TDO_EDIT::setDialog(TZR_Dialog *dialog)
{
    dialogOverride() = dialog;
}

TZR_Dialog &TDO_EDIT::dialog() const
{
    return dialogOverride() ? *dialogOverride() : TXZerdanPlus::instance().D();
}

bool TDO_EDIT::isOpenableLink(const QString &url)
{
    QString text = url.trimmed();
    // The memo marks "www." addresses as links too; they open over http.
    if (text.startsWith(u"www."_s, Qt::CaseInsensitive))
        text.prepend(u"http://"_s);
    // Strict parsing reports malformed text as invalid, where the tolerant mode would try to
    // repair it.
    const QUrl u(text, QUrl::StrictMode);
    if (!u.isValid())
        return false;
    // A mailto link has no host, its address is the path; for http and https it is the host that
    // must be present.
    const QString scheme = u.scheme().toLower();
    if (scheme == u"mailto"_s)
        return !u.path().isEmpty();
    return (scheme == u"http"_s || scheme == u"https"_s) && !u.host().isEmpty();
}

void TDO_EDIT::openLink(const QString &url)
{
    if (isOpenableLink(url))
        Tmysystem::odpalwww(url);
}

bool TDO_EDIT::BuildForm()
{
    switch (mode) {
    case 0:
        setWindowTitle(u"Dodaj ..."_s);
        break;
    case 1:
        setWindowTitle(u"Edytuj ..."_s);
        break;
    case 2:
        setWindowTitle(u"Sklonuj ...."_s);
        break;
    default:
        break;
    }
    // The slots, the table and the header texts all come from DOE, so without it nothing can be
    // laid out.
    if (!DOE)
        return false;
    const TVFConfigMasterEdit &ed = DOE->Editor;
    Label33->setText(ed.Header1);
    Label34->setText(ed.Header2);

    IU.tabela = DOE->Tabela;
    IU.use_g = ed.use_generator;
    IU.mode = mode;
    // An add with a generator takes its id now, before the user types anything. If that gives 0 or
    // less, XiButton1Click asks again before saving. Edit and clone start from the id of the
    // record to load.
    if (mode == 0 && ed.use_generator) {
        DbQuery q(IU.connectionName());
        IU.idd = qint32(TmyFibDataBase().GetGenerator(q, ed.Generator, 1));
    } else if (mode == 1 || mode == 2) {
        IU.idd = idd;
    }

    m_rows = 0;
    // Slots count from 1. Unused or unnamed ones are passed over, and slots beyond the sixteenth
    // shown row are left out.
    for (int s = 1; s < TVelmarDataObject::SlotCount && m_rows < RowCount; ++s) {
        const TVelmarFieldsConfig &slot = DOE->F[s];
        if (!slot.Editor.use || slot.FieldName.isEmpty())
            continue;
        // Rows are packed while slots may have gaps: with slots 1 and 4 in use, slot 4 becomes row
        // 1. RT keeps the slot number and the dictionary numbers for the button handler.
        const int r = m_rows++;
        RT[r] = TRT{s, slot.FieldName, slot.Editor.JoinFieldDict, slot.Editor.TextDict};
        fw::TMultiEdit *e = tme[r];
        Panel[r]->show();
        LabelA[r]->setText(slot.FName);
        int width = EditorWidth;
        quint8 bindIdx = quint8(r);
        if (!slot.Editor.JoinField) {
            width = slot.Editor.aWidth != 0 ? slot.Editor.aWidth : editorWidth(slot.FType);
            e->setMeMode(editorMode(slot.FType));
            if (slot.FType == vfBool) {
                if (!slot.AsBool.txton.isEmpty())
                    e->setMeOnTxt(slot.AsBool.txton);
                if (!slot.AsBool.txtoff.isEmpty())
                    e->setMeOffTxt(slot.AsBool.txtoff);
            }
            // Defaults are set just for a new record; in edit and clone the values come from
            // GetData at the end.
            if (mode == 0) {
                switch (slot.FType) {
                case vfString:
                    e->setvString(slot.Editor.DefaultAsString);
                    break;
                case vfInteger:
                    e->setvInt(slot.Editor.DefaultAsInteger);
                    break;
                case vfFloat:
                    e->setvFloat(slot.Editor.DefaultAsFloat);
                    break;
                case vfDate:
                    e->setvDate(slot.Editor.DefaultAsDateTime);
                    break;
                case vfDateTime:
                case vfTime:
                    e->setvDateTime(slot.Editor.DefaultAsDateTime);
                    break;
                case vfBool:
                    e->setvBool(slot.Editor.DefaultAsBool);
                    break;
                default:
                    break;
                }
            }
            IU.As_me(bindIdx, slot.FieldName, e, true);
        } else {
            // A join row shows the text of JoinFieldName while FieldName holds the id behind it.
            // The editor is read-only because typed text would no longer match that id; it is
            // changed by a dictionary pick or the reset button.
            if (slot.Editor.aWidth != 0)
                width = slot.Editor.aWidth;
            e->setMeMode(meString);
            e->setROnly(true);
            IU.As_me_join(bindIdx, slot.Editor.JoinFieldName, slot.FieldName, e, true);
            // The label set above describes the id field. When the data object also describes the
            // joined text field, that field's name replaces it.
            const int named = DOE->IndexByField(slot.Editor.JoinFieldName);
            if (named >= 0)
                LabelA[r]->setText(DOE->F[named].FName);
            if (slot.Editor.JoinFieldReset) {
                // The button follows the row's real width: a 200 pixel editor puts it at 155 + 200
                // + 1 = 356.
                ResetButton[r]->move(EditorLeft + width + ResetGap, ResetButton[r]->y());
                ResetButton[r]->show();
            }
        }
        e->resize(width, EditorHeight);
        if (!slot.Editor.unit_name.isEmpty()) {
            LabelB[r]->setText(slot.Editor.unit_name);
            LabelB[r]->adjustSize();
            // Centred in the row by its own height, which is why adjustSize comes first: a 14
            // pixel label gets y = (28 - 14) / 2 = 7.
            LabelB[r]->move(EditorLeft + width + UnitGap, (RowPitch - LabelB[r]->height()) / 2);
            LabelB[r]->show();
        }
        e->setMeButton(!slot.Editor.noButton);
        e->setdbi_notnull(slot.Editor.notNull);
    }

    // The rows are bound at 0 to m_rows - 1, so the memo and detail bindings start clear of them.
    quint8 next = quint8(m_rows + 1);
    m_memo = !ed.MemoField.isEmpty();
    if (m_memo) {
        IU.As_advmemo(next, ed.MemoField, AdvMemo1);
        Label1->setText(ed.MemoLabel);
        Panel17->show();
        TZR_VCL::ADVMemoSet(AdvMemo1);
        // Only web and mail links open from a record's text.
        if (TZR_F_DataM *dm = TZR_F_DataM::instance())
            disconnect(AdvMemo1, &AdvMemo::urlClick, dm, nullptr);
        AdvMemo1->setUrlsClickable(true);
        // The unique connection keeps a second BuildForm on the same form from opening each
        // clicked link twice.
        connect(AdvMemo1, &AdvMemo::urlClick, this, &TDO_EDIT::openLink, Qt::UniqueConnection);
        if (ed.MemoVida) {
            XiButton19->hide();
            Panel17->setFixedHeight(SmallMemoPanelHeight);
            AdvMemo1->resize(MemoWidth, SmallMemoHeight);
        }
    }
    // The detail id has no editor. The binding index is copied before As_vInt gets next, so the
    // value lands in the binding just made whatever the call does to next; the range check guards
    // the array.
    if (!ed.DIDField.isEmpty()) {
        const quint8 at = next;
        IU.As_vInt(next, ed.DIDField);
        if (at < TIUC::BindingCount)
            IU.C[at].vint = id_detail;
    }
    // Has to follow the row loop and the memo setup, since it reads m_rows, m_memo and the height
    // Panel17 was given.
    placePanels();

    // A record that is being added has nothing to load, so the external statement serves edit and
    // clone only.
    if ((mode == 1 || mode == 2) && ed.UseExtSQL)
        IU.ExtSQL = ed.ExtSQL;
    if (!IU.GetData(ed.UseExtSQL && mode != 0)) {
        dialog().OK_Stop(u"Nie można wczytać rekordu:<br>"_s + IU.lastError().toHtmlEscaped());
        return false;
    }
    return true;
}

// Stacks the visible panels from the top and fixes the form to their total height. Three rows and
// a full memo give 41 + 3 * 28 + 132 + 33 = 290 pixels. Hidden rows take no space.
void TDO_EDIT::placePanels()
{
    int y = 0;
    Panel_Header->setGeometry(0, y, ClientWidth, HeaderHeight);
    y += HeaderHeight;
    for (int r = 0; r < RowCount; ++r) {
        if (r >= m_rows)
            continue;
        Panel[r]->setGeometry(0, y, ClientWidth, RowPitch);
        y += RowPitch;
    }
    if (m_memo) {
        Panel17->setGeometry(0, y, ClientWidth, Panel17->height());
        y += Panel17->height();
    }
    Panel_ok->setGeometry(0, y, ClientWidth, OkPanelHeight);
    y += OkPanelHeight;
    setFixedSize(ClientWidth, y);
}

// The order matters: required fields first, so a refused form uses up no generator value, then the
// id, then the save. Each failure returns before closeWithTag, which keeps the typed values on the
// screen.
void TDO_EDIT::XiButton1Click()
{
    if (IU.ME_NotNullTest()) {
        dialog().OK_Info(u"Oznaczone pola nie mogą być puste!  "_s);
        return;
    }
    // Cloning record 7 starts with IU.idd equal to idd, so a new id is drawn, say 12. If the save
    // then fails, a second OK finds 12 and not 7 and keeps it.
    if (IU.use_g && IU.mode != 1 && DOE) {
        // A clone takes a new id of its own once; an add whose generator failed tries again.
        if ((IU.mode == 2 && IU.idd == idd) || IU.idd <= 0) {
            DbQuery q(IU.connectionName());
            IU.idd = qint32(TmyFibDataBase().GetGenerator(q, DOE->Editor.Generator, 1));
        }
        if (IU.idd <= 0) {
            dialog().OK_Stop(u"Nie można odczytać generatora %1. Rekord nie został zapisany."_s.arg(
                DOE->Editor.Generator.toHtmlEscaped()));
            return;
        }
    }
    const qint32 saved = IU.OK();
    if (saved == 0) {
        dialog().OK_Stop(u"Nie zapisano rekordu:<br>"_s + IU.lastError().toHtmlEscaped());
        return;
    }
    // Must be set before closing, as the caller reads idd when the modal call returns.
    idd = saved;
    closeWithTag(TagOk);
}

void TDO_EDIT::XiButton2Click()
{
    idd = 0;
    closeWithTag(TagCancel);
}

void TDO_EDIT::closeEvent(QCloseEvent *event)
{
    idd = 0;
    Tag = TagCancel;
    fw::TagDialog::closeEvent(event);
}

// Finds the row from the sender's name, "MultiEdit3" giving row 2. Names that do not fit the
// pattern and rows not shown are ignored.
void TDO_EDIT::MultiEdit1ButtonClick(fw::TMultiEdit *sender)
{
    if (!sender)
        return;
    static const QRegularExpression rowNr(u"^multiedit(\\d+)$"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = rowNr.match(sender->objectName());
    if (!m.hasMatch())
        return;
    const int row = m.captured(1).toInt() - 1;
    if (row < 0 || row >= m_rows)
        return;
    const TRT &rt = RT[row];
    // The join dictionary runs for any number but 0, the text dictionary for positive numbers
    // only, because negative ones are special values such as FileDict. A row with both asks twice,
    // the text pick last.
    if (rt.dict_nr != 0)
        pick(rt.dict_nr, *sender);
    if (rt.txt_dict_nr > 0)
        pick(rt.txt_dict_nr, *sender);
    // An empty name means the choice was cancelled, so the old text stays.
    if (rt.txt_dict_nr == FileDict) {
        const QString name = fileOpen() ? fileOpen()(this) : fw::getOpenFileName(this, QString(), QString());
        if (!name.isEmpty())
            sender->setvString(name);
    }
}

// Text and Tag are cleared together: the Tag carries the picked id, and clearing the text alone
// would leave the old id in the row.
void TDO_EDIT::XiButton3Click(int row)
{
    if (row < 0 || row >= RowCount)
        return;
    tme[row]->setTag(0);
    tme[row]->setvString(QString());
}

// An empty result from the dialog leaves the memo as it is.
void TDO_EDIT::XiButton19Click()
{
    const QString s = dialog().ADVMemoEdit(AdvMemo1->toPlainText());
    if (!s.isEmpty())
        AdvMemo1->setPlainText(s);
}
