// What the configuration window reads of the station settings and how its close stores them back.
#pragma once

#include "station/engine/stationdata.h"

#include <QString>

class TZR_Dialog;

class ConfigurationSettings
{
public:
    // The station's keys of the settings ini, as stored: values outside what the window offers
    // are kept as they are, so a close never overwrites a setting the operator did not touch.
    using IniValues = StationIniValues;

    // The radio item standing for a stored value, -1 when no item does.
    static int portmodeItem(int portmode);
    static int portItem(int portnr);
    static int schemeItem(int schemat_zmian);

    static constexpr int PortmodeItems = 5;
    static constexpr int PortItems = 8;
    static constexpr int SchemeItems = 2;
    static constexpr int FirmaLength = 100;

    // One of the two operator passwords as the window's controls leave it.
    struct PasswordInput
    {
        bool checked = false;
        // Empty: keep the stored password.
        QString typed;
    };
    enum class Password { Close, Reset };

    // The window's controls at close, besides the machine list. A radio index of -1: no item checked.
    struct FormValues
    {
        int schemeItem = -1;
        PasswordInput closePassword;
        PasswordInput resetPassword;
        QString firma;
        int portmodeItem = -1;
        int portItem = -1;
        int timeout = 20;
        bool zablokuj = false;
    };

    // Puts the form's values into the settings record. Changing a stored password or switching
    // its check off asks for the current password first; a check cannot be switched on without
    // a password. Refusals are told through the dialog and leave that password as it was.
    static void applyToSettings(const FormValues &form, TPPUstawienia &ustawienia, TZR_Dialog &dialog);
    // The ini values to write: a radio group with nothing checked keeps the loaded value.
    static IniValues iniValuesOf(const FormValues &form, const IniValues &loaded);

    // One password's part of applyToSettings.
    static void applyPassword(Password which, const PasswordInput &input, bool &flag, QString &stored,
                              TZR_Dialog &dialog);

    // A password that an older version kept in the clear is stored hashed from the next save on;
    // hashed and empty values stay as they are.
    static void hashPlainPasswords(TPPUstawienia &ustawienia);

    // The company line as it will be stored: code page 1250, at most 100 characters.
    static QString storableFirma(const QString &text);
};
