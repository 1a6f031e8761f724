// The framework root: the one object that owns every framework service for the whole run.
#pragma once

#include "framework/core/loggingdialog.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzr_log.h"
#include "framework/core/tzr_phtml.h"
#include "framework/core/tzr_tools.h"
#include "framework/core/tzrconfig.h"
#include "framework/core/txzrdebug.h"
#include "framework/helpers/tdatetime.h"
#include "framework/sql/tzr_dbtools.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// One entry of the exchange area the application's windows share.
struct TZRDatatransfer
{
    qint32 nr_me = 0;
    QString UseAs;
    QString str;
    qint32 int_ = 0;
    float float_ = 0.0f;
    QDate data;
    TDateTime detaczas;
    bool bool_ = false;
};

class TXZerdanPlus
{
public:
    // The root, made on first use (after the application object exists) and never freed:
    // services may still be reached while the program winds down.
    static TXZerdanPlus &instance();

    TZRConfig CFG;
    TZR_Tools Tools;
    TZR_DBTools DBTools;
    TZR_PHTML PH;
    // Extra lines the crash report appends.
    QStringList eureka_info;
    // Logging: crash-report settings, the event log and the mini-log. Made after eureka_info,
    // which its crash-report lines read.
    TZR_Log LOG{*this};
    // Free for the application; the framework does not read it.
    QStringList s_info;
    std::array<TZRDatatransfer, 32> DataTransfer{};
    // The developer's debug helper; silent unless the debug ini switched debugging on.
    TXZRDebug ZDebug{CFG, [this]() -> TZR_Dialog & { return D(); }};

    // The installation's database password completes DBTools' login; it is a setting with no
    // built-in value (empty until the program reads it).
    TXZerdanPlus();
    TXZerdanPlus(const TXZerdanPlus &) = delete;
    TXZerdanPlus &operator=(const TXZerdanPlus &) = delete;

    // The dialog facade. Until the program installs its own at start-up, a facade that only logs
    // and answers as a cancelled dialog would; installing nullptr brings that one back.
    TZR_Dialog &D() const { return *m_dialog; }
    void setDialog(TZR_Dialog *dialog) { m_dialog = dialog ? dialog : &m_loggingDialog; }

private:
    LoggingDialog m_loggingDialog;
    TZR_Dialog *m_dialog = &m_loggingDialog;
};
