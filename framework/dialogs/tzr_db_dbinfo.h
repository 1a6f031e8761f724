// The database information window: where the program's databases lie and how large they are.
#pragma once

#include "framework/dialogs/databasetoolsupport.h"
#include "framework/widgets/tagdialog.h"


// "Lokalizacja baz programu …": one row per configured database ("Edit1".."Edit3" with the
// database's name, "SpeedButton1".."SpeedButton3" putting it on the clipboard, "LabelSize1"..
// "LabelSize3" with its size) and "OKButton".
class TZR_DB_DBINFO : public fw::TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DB_DBINFO(const DatabaseToolsSetup &setup, QWidget *parent = nullptr);
};
