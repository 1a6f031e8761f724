// The event log's windows as the forms library shows them: the viewer over the program's
// connection and the crash-report settings dialog on the settings ini.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/core/tzr_log.h"
#include "framework/core/formslibrarybinding.h"

class FormsLibraryLogWindows : public TZR_LogWindows
{
public:
    // The extended block the viewer reads: s[0] the caption, i[0] the kinds in use, kind k's name
    // in s[k], its row colour in c[k] and its text colour in c[20 + k]. Texts point into texts.
    static void fillViewerBlock(const TLog1set &set, TDLL_CallTexts &texts, TDLL_ParamsEx &block);

    void Log1View(const QString &connectionName, const TLog1set &set, bool allowDelete) override;
    // True once the dialog wrote [EurekaSets]; the new settings count from the next start.
    bool EurekaSetBox(const QString &iniFile) override;
};
