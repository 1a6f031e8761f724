// The debug window: three event counters, the message log, the application's own list, the
// start-up report and a picture, written by the debug helper.
#pragma once

#include "framework/core/txzrdebug.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class AdvMemo;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// Stay-on-top window "ZR_F_Debug", client 721 x 503. Controls: "Panel1" (header), "Panel3".."Panel5"
// (counters) with "XiButton1".."XiButton3" ("X", reset); "PageControl1" with "TabSheet1"
// "Message" ("XiButton4" clear, "CheckBox1" "Czyść zawsze", "Button1".."Button3" font sizes 8, 10,
// 12, "AdvMemo1"), "TabSheet4" "User SL" ("XiButton5" clear, "Memo2"), "TabSheet2" "Z+ config"
// ("Memo1") and "TabSheet3" "bmp" ("Image1"). Closing only hides it.
class TZR_ZDEBUG_FORM : public QWidget, public TZR_DebugWindow
{
    Q_OBJECT

public:
    // Monitor rectangles in the system's order; the first is the primary one.
    using ScreenList = std::function<QList<QRect>()>;

    explicit TZR_ZDEBUG_FORM(QWidget *parent = nullptr);

    bool Nofirst = false;
    qint32 count1 = 0;
    qint32 count2 = 0;
    qint32 count3 = 0;

    // The screens as QGuiApplication lists them by default.
    void setScreenList(ScreenList screens) { m_screens = std::move(screens); }

    void setHeader(const QString &appName);
    void setConfigInfo(const QStringList &lines);
    AdvMemo *messageMemo() const { return m_messages; }

    void DisplayCounts();
    void Button1Click(int tag);

    // TZR_DebugWindow
    void IncCount(quint8 nr) override;
    bool windowHidden() const override { return isHidden(); }
    void showWindow() override { show(); }
    bool clearAlways() const override;
    void clearMessages() override;
    void prependMessage(const QString &text) override;
    void prependDump(const QString &text) override;
    void setUserList(const QStringList &lines) override;
    void setBitmap(const QImage &bmp) override;
    void bringToView() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void prepend(const QString &text);

    QLabel *m_header = nullptr;
    QList<QLabel *> m_counters;
    QTabWidget *m_pages = nullptr;
    QCheckBox *m_clearAlways = nullptr;
    AdvMemo *m_messages = nullptr;
    QPlainTextEdit *m_userList = nullptr;
    QPlainTextEdit *m_config = nullptr;
    QLabel *m_image = nullptr;
    ScreenList m_screens;
};
