// The "Info" about box: product name, version, start time, link state and the maker's lines.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/widgets/tagdialog.h"
#include "station/app/installationtexts.h"

class TVLabelWeb;
namespace fw {
class HtmlLabel;
}
class QLabel;
struct TGlobalVar;

class Tinfo : public fw::TagDialog
{
    Q_OBJECT

public:
    Tinfo(const InstallationTexts &texts, QWidget *parent = nullptr);

    // Fills the version and start labels; start is the moment the station started.
    void fill(TDateTime start, const TGlobalVar &globalVar);

    static QString versionText();
    static QString startHtml(TDateTime start, quint8 portmode, quint8 port_nr);

    TVLabelWeb *VLabelWeb1() const { return m_web; }

private:
    TVLabelWeb *m_web = nullptr;
    QLabel *m_version = nullptr;
    fw::HtmlLabel *m_html = nullptr;
};
