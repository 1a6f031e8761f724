/*
 * Maps stored station settings to radio indexes of the configuration window and turns the window's
 * values back into settings. On the way back, applyToSettings fills the settings record and
 * iniValuesOf builds the ini values; both keep the old value when a radio index is out of range.
 * applyToSettings handles each password on its own, so a refusal for one stops neither the other
 * nor the company line. Results stay in the caller's record or the returned value; saving them is
 * left to the caller.
 */
#include "station/app/configurationsettings.h"

#include "framework/core/tzr_dialog.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"

namespace {

struct PasswordTexts
{
    QString question;
    QString noPassword;
};

PasswordTexts textsOf(ConfigurationSettings::Password which)
{
    if (which == ConfigurationSettings::Password::Close)
        return {QStringLiteral("Podaj obecne hasło zamknięcia programu"),
                QStringLiteral("Nie można włączyć hasła zamknięcia programu bez podania hasła.")};
    return {QStringLiteral("Podaj obecne hasło kasowania liczników"),
            QStringLiteral("Nie można włączyć hasła kasowania liczników bez podania hasła.")};
}

const QString WrongPassword = QStringLiteral("Niepoprawne hasło - hasło nie zostało zmienione.");

// Gives the zero-based place of value among count consecutive values from first: with first 1 and
// count 8, value 3 gives 2, while 0 and 9 give -1.
int itemOf(int value, int first, int count)
{
    return value >= first && value < first + count ? value - first : -1;
}

void hashIfPlain(QString &stored)
{
    if (!stored.isEmpty() && !StoredPassword::isHashed(Cp1250::encode(stored)))
        stored = QString::fromLatin1(StoredPassword::make(stored));
}

} // namespace

int ConfigurationSettings::portmodeItem(int portmode)
{
    return itemOf(portmode, 0, PortmodeItems);
}

int ConfigurationSettings::portItem(int portnr)
{
    return itemOf(portnr, 1, PortItems);
}

int ConfigurationSettings::schemeItem(int schemat_zmian)
{
    return itemOf(schemat_zmian, 0, SchemeItems);
}

void ConfigurationSettings::applyPassword(Password which, const PasswordInput &input, bool &flag, QString &stored,
                                          TZR_Dialog &dialog)
{
    const PasswordTexts texts = textsOf(which);
    // With no password stored there is nothing to prove; otherwise the operator proves it once.
    bool proven = stored.isEmpty();
    const auto prove = [&] {
        const QString current = dialog.GetPassword(QString(), texts.question);
        // An empty answer is refused before any comparison.
        proven = !current.isEmpty() && StoredPassword::match(current, Cp1250::encode(stored));
        if (!proven)
            dialog.OK_Info(WrongPassword);
        return proven;
    };

    // A typed password is stored whether or not the check is on. A refusal here returns before
    // flag is touched, so a checkbox change made in the same close is dropped too.
    if (!input.typed.isEmpty()) {
        if (!proven && !prove())
            return;
        stored = QString::fromLatin1(StoredPassword::make(input.typed));
    }
    if (input.checked && stored.isEmpty()) {
        dialog.OK_Info(texts.noPassword);
        flag = false;
        return;
    }
    // proven carries over from the change above, so replacing the password and switching its check
    // off together asks only once.
    if (!input.checked && flag && !proven && !prove())
        return;
    flag = input.checked;
}

void ConfigurationSettings::applyToSettings(const FormValues &form, TPPUstawienia &ustawienia, TZR_Dialog &dialog)
{
    if (form.schemeItem >= 0 && form.schemeItem < SchemeItems)
        ustawienia.schemat_zmian = quint8(form.schemeItem);
    applyPassword(Password::Close, form.closePassword, ustawienia.haslo_zamkniecia_on, ustawienia.haslo_zamkniecia,
                  dialog);
    applyPassword(Password::Reset, form.resetPassword, ustawienia.haslo_kasowania_on, ustawienia.haslo_kasowania,
                  dialog);
    ustawienia.firma = storableFirma(form.firma);
}

ConfigurationSettings::IniValues ConfigurationSettings::iniValuesOf(const FormValues &form, const IniValues &loaded)
{
    IniValues v = loaded;
    if (form.portmodeItem >= 0 && form.portmodeItem < PortmodeItems)
        v.portmode = form.portmodeItem;
    // Reverses portItem: index 2 is stored as port 3.
    if (form.portItem >= 0 && form.portItem < PortItems)
        v.portnr = form.portItem + 1;
    v.timeout = form.timeout;
    v.zablokuj = form.zablokuj;
    return v;
}

void ConfigurationSettings::hashPlainPasswords(TPPUstawienia &ustawienia)
{
    hashIfPlain(ustawienia.haslo_zamkniecia);
    hashIfPlain(ustawienia.haslo_kasowania);
}

QString ConfigurationSettings::storableFirma(const QString &text)
{
    return Cp1250::storable(text).left(FirmaLength);
}
