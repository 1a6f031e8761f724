// The dialog facade over the forms library's exports and the program's local dialog forms.
#pragma once

#include "framework/core/tzr_dialog.h"


class TZRConfig;

class FormsLibraryDialog : public TZR_Dialog
{
public:
    // The quick-help file and the guide's name come from config, which must outlive the facade.
    explicit FormsLibraryDialog(const TZRConfig &config);
    ~FormsLibraryDialog() override;
    FormsLibraryDialog(const FormsLibraryDialog &) = delete;
    FormsLibraryDialog &operator=(const FormsLibraryDialog &) = delete;

    void OK_Note(const QString &I) override;
    void OK_Info(const QString &I) override;
    void OK_Stop(const QString &I) override;
    bool YesNo(const QString &Q, bool Red = false) override;
    void InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor) override;
    QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) override;
    // Goes to the configuration's Current_TrayIcon; nothing without one.
    void Balon(const QString &aName, const QString &aBody, qint32 zTime) override;

    QString GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len, qint32 styl,
                    bool symbol) override;
    QString GetPassword(const QString &aValue, const QString &aHTMLCaption) override;
    QString GetNewPass() override;
    QString GetBarCode(const QString &wn) override;
    QString LCDKey(const QString &wn, bool aPass) override;
    QString GetIEAdress(const QString &wNAme) override;
    // The library's editor: ReadOnly only shows the file. True after "OK" even when the user then
    // declined to save the changes (or there was nothing to save); false after "Anuluj" or closing.
    bool IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly) override;
    void DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                 const QString &aIniFile) override;
    QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) override;

    qint64 GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max) override;
    double GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max) override;
    double VidaCalc(const QString &wn, double aStartValue) override;
    double LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax) override;
    qint32 LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax) override;
    qint32 DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec) override;
    TDateTime GetDate(const QString &wn, TDateTime sdate) override;
    TDateTime GetDateTime(const QString &wn, TDateTime sdate) override;
    TZR_DTR GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2) override;
    TZR_DTR GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2) override;
    bool GetFromYear(qint32 aYear, bool aSelect) override;
    quint8 GetMc(quint8 aM) override;

    void StringListView(const QString &nazwa, const QStringList &s) override;
    void TxtFileView(const QString &filename, const QString &wname) override;
    QString ADVMemoEdit(const QString &s) override;
    QString ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                          bool DisableSyntax) override;
    void ADVMemoView(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight) override;
    bool CheckList(qint32 sz, qint32 w) override;
    qint32 TapPopUp(const QStringList &names) override;

    void FastHelp(qint32 nr, const QString &aCaption) override;
    void OdpalPodrecznik() override;
    void RegisterDialogForComponents() override;

private:
    // The message and question path of touch mode; true after "TAK".
    bool touchBox(qint32 kind, const QString &html);
    void message(qint32 kind, qint32 touchKind, const QString &html);
    TDateTime askDate(const QString &wn, TDateTime sdate, bool withTime);
    TZR_DTR askRange(const QString &wn, TDateTime sdate, TDateTime sdate2, bool withTime);
    enum class MemoUse { Edit, EditPlain, View };
    QString memo(const QString &s, const QString &caption, qint32 width, qint32 height, MemoUse use);

    const TZRConfig &m_config;
    bool m_hooksRegistered = false;
};
