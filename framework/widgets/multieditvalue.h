// The value logic of the multi-mode editor: modes, held values, the box's text, parsing, display and marks, without a screen.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/widgets/widgetsnamespace.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

TARVO_WIDGETS_BEGIN

enum TMultiEditTyp { meString, meStringList, meInteger, meFloat, meDate, meDateTime, meBool };

// The dialogs the editor's button opens. The program's dialog facade fills them at start-up; an
// empty one makes the button fall back to 0, today or now.
struct TMultiEditHooks
{
    std::function<int(const QString &caption, int low, int high, int value)> intCalc;
    std::function<double(const QString &caption, double low, double high, double value)> floatCalc;
    std::function<TDateTime(const QString &caption, TDateTime start)> date;
    std::function<TDateTime(const QString &caption, TDateTime start)> dateTime;
};

// Colours are 00BBGGRR numbers (red in the low byte).
class MultiEditValue
{
public:
    static constexpr quint32 White = 0xFFFFFF;
    static constexpr quint32 Black = 0x000000;
    static constexpr quint32 ErrorPen = 0x0000FF;
    static constexpr quint32 RequiredPen = 0x000080;
    static constexpr quint32 FocusedBox = 0xAEFFFF;
    static constexpr quint32 RecNoMissing = 0xA4A4FF;
    static constexpr quint32 RecNoFound = 0xA4FFA4;

    static QString emptyDateText() { return QString(10, QLatin1Char('-')); }
    static QString emptyDateTimeText() { return QString(16, QLatin1Char('-')); }

    // Told when the box's text changes from inside (a setter, the button, a pick, a rewrite), before
    // any change handling, so the box on screen can follow.
    std::function<void(const QString &text)> onShow;
    // Fired after every change of the box's text whose value was taken.
    std::function<void()> onChangeV;
    // Fired when the box holds a text that is no value of the mode (a lone decimal point, too many
    // digits, pasted letters); the previous value is kept and the frame marked.
    std::function<void(const QString &text)> onRefused;

    TMultiEditTyp MeMode() const { return m_mode; }
    // Mode set-up: the box's writability and, in list mode, the chosen entry shown.
    void setMeMode(TMultiEditTyp mode);
    bool boxReadOnly() const { return m_boxReadOnly; }
    void setBoxReadOnly(bool readOnly) { m_boxReadOnly = readOnly; }
    // The name of the button's picture for a mode ("MEBMP_STR" ...).
    static QString pictureName(TMultiEditTyp mode);

    QString text() const { return m_text; }
    // The box's text was changed from outside: typing, pasting, or an owner writing the box.
    void typed(const QString &text);

    // Each setter acts in its own mode only; a float that is not finite and a date outside the
    // years 1..9999 are ignored.
    QString vString() const { return m_vString; }
    void setvString(const QString &value);
    int vInt() const { return m_vInt; }
    void setvInt(int value);
    float vFloat() const { return m_vFloat; }
    void setvFloat(float value);
    TDateTime vDate() const { return m_vDate; }
    void setvDate(TDateTime value);
    TDateTime vDateTime() const { return m_vDateTime; }
    void setvDateTime(TDateTime value);
    bool vBool() const { return m_vBool; }
    void setvBool(bool value);
    void SetIntAsBool(int b);

    QStringList VList() const { return m_list; }
    void setVList(const QStringList &list) { m_list = list; }
    // The list entry chosen last (0 until one is).
    int idd() const { return m_idd; }
    void SetIDSList(int id);

    QString MeOnTxt() const { return m_yes; }
    void setMeOnTxt(const QString &text) { m_yes = text; }
    QString MeOffTxt() const { return m_no; }
    void setMeOffTxt(const QString &text) { m_no = text; }
    float MeMin() const { return m_min; }
    void setMeMin(float value) { m_min = value; }
    float MeMax() const { return m_max; }
    void setMeMax(float value) { m_max = value; }
    bool MeButtonD() const { return m_buttonDialog; }
    void setMeButtonD(bool on) { m_buttonDialog = on; }

    bool dbi_notnull() const { return m_notNull; }
    void setdbi_notnull(bool required);
    // -1 after a value outside MeMin/MeMax or a text that is no value, 0 after a good one.
    int num_error() const { return m_numError; }

    quint32 framePen() const { return m_pen; }
    quint32 boxColor() const { return m_boxColor; }
    void setBoxColor(quint32 color) { m_boxColor = color; }
    void focusIn() { m_boxColor = FocusedBox; }
    void focusOut() { m_boxColor = White; }
    void RecNoColor(int rc);

    // What the widget does after a button click in this mode.
    enum class ButtonOutcome { Done, OpenList };
    // Runs the button's action for the mode; a hook that throws leaves every value as it was.
    ButtonOutcome buttonClicked(const TMultiEditHooks &hooks);
    // An entry of the list menu was picked; false (and nothing changes) for an index off the list.
    bool listPicked(int index);

    // What the key filter does with one typed character in the current mode. `ch` is the
    // character the key produces (backspace 0x08; copy, paste and cut 0x03, 0x16, 0x18).
    bool keyAllowed(QChar ch) const;

    // Text forms of the program's number and date formats (formatSettings()).
    static std::optional<int> parseInteger(const QString &text);
    static std::optional<float> parseFloat(const QString &text);
    static QString floatText(float value);
    // The short date, and the short date, a blank and the long time.
    static QString dateText(TDateTime value);
    static QString dateTimeText(TDateTime value);
    // Date-time to text and text to date or date-time with the program's formats.
    static QString dateTimeToStr(TDateTime value);
    static std::optional<TDateTime> strToDate(const QString &text);
    static std::optional<TDateTime> strToDateTime(const QString &text);
    // Whether a date-time can be shown at all (years 1..9999, a finite number).
    static bool isShowableDate(TDateTime value);
    // Key suffix under which SetSave keeps the mode's value; empty for the modes that keep nothing.
    static QString iniSuffix(TMultiEditTyp mode);

private:
    // `holdsValue`: the text is the display of the value the mode's own setter has just stored.
    void changeText(const QString &text, bool holdsValue);
    void boxChanged(bool holdsValue);
    void checkRange(double value);
    void refuse();

    TMultiEditTyp m_mode = meString;
    QString m_text;
    QString m_vString;
    int m_vInt = 0;
    float m_vFloat = 0.0F;
    TDateTime m_vDate;
    TDateTime m_vDateTime;
    bool m_vBool = false;
    QStringList m_list;
    int m_idd = 0;
    QString m_yes = QStringLiteral("Tak");
    QString m_no = QStringLiteral("Nie");
    float m_min = 0.0F;
    float m_max = 0.0F;
    bool m_buttonDialog = true;
    bool m_notNull = false;
    int m_numError = 0;
    bool m_boxReadOnly = false;
    quint32 m_pen = Black;
    quint32 m_boxColor = White;
};

TARVO_WIDGETS_END
