// The supervisor editor: one supervisor's record and picture, written back through the published configuration.
#pragma once

#include "framework/widgets/tagdialog.h"
#include "station/config/supervisoreditlogic.h"

#include <QString>

#include <functional>

class HtmlComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class SupervisorConfig;
class TTMDM;
class TZR_Dialog;

class TKONSTRUKTOR_MSV_EDIT : public fw::TagDialog
{
    Q_OBJECT

public:
    struct Services
    {
        TZR_Dialog &dialog;
        SupervisorConfig &config;
        TTMDM &tmdm;
    };

    // nr: the supervisor, 1..64.
    TKONSTRUKTOR_MSV_EDIT(const Services &services, int nr, QWidget *parent = nullptr);
    ~TKONSTRUKTOR_MSV_EDIT() override;

    int Nr() const { return m_nr; }

    // Chooses the picture file; replaceable so tests never open a file dialog. Default: the
    // open-file dialog for "Bitmaps (*.bmp)". An empty answer is a cancel.
    void setPictureChooser(std::function<QString()> chooser);

public Q_SLOTS:
    // Fills the controls from the supervisor's record and its picture; only the first call does.
    void FormActivate();
    // Shows or collapses the work-time and cycle sections by "Tryb pracy".
    void ConfigureScr();
    // "K": picks the main input.
    void XiButton1Click();
    // "?": the quick-help topic `tag`.
    void XiButton2Click(int tag);
    // "Zmień grafikę".
    void XiButton4Click();
    // "skasuj".
    void XiButton5Click();
    // "OK".
    void XiButton6Click();
    // "Anuluj".
    void XiButton7Click();

protected:
    void activated(bool first) override;

private:
    void buildTop(QWidget *panel);
    void buildSteering(QWidget *panel);
    void buildWorkTime(QWidget *panel);
    void buildCycle(QWidget *panel);
    void buildEvents(QWidget *panel);
    void addHelpButton(QWidget *panel, int tag, const QPoint &at);

    SupervisorEditLogic::Fields readControls() const;
    void showFields(const SupervisorEditLogic::Fields &fields);
    TPPNadzorca storedRecord() const;
    void showPicture(const QImage &image);

    Services m_services;
    int m_nr;
    bool m_nofirst = false;
    std::function<QString()> m_pictureChooser;

    QCheckBox *m_use = nullptr;
    HtmlComboBox *m_mode = nullptr;
    QLineEdit *m_nazwa = nullptr;
    QLineEdit *m_opis = nullptr;
    QSpinBox *m_we = nullptr;
    QCheckBox *m_notwe = nullptr;
    QSpinBox *m_topOn = nullptr;
    QSpinBox *m_topOff = nullptr;
    QSpinBox *m_tblokada = nullptr;
    HtmlComboBox *m_panelKolor = nullptr;
    QCheckBox *m_lampaOff = nullptr;
    QCheckBox *m_kasowanie = nullptr;
    QLabel *m_image = nullptr;
    HtmlComboBox *m_timemode = nullptr;
    QSpinBox *m_timett = nullptr;
    QSpinBox *m_mpczas = nullptr;
    QSpinBox *m_gniazd = nullptr;
    QLineEdit *m_jednostka = nullptr;
    HtmlComboBox *m_trybCzasCykl = nullptr;
    HtmlComboBox *m_trybWydajnosc = nullptr;
    QCheckBox *m_evon = nullptr;
    QLineEdit *m_evTxtOn = nullptr;
    QCheckBox *m_evonDb = nullptr;
    QCheckBox *m_evoff = nullptr;
    QLineEdit *m_evTxtOff = nullptr;
    QCheckBox *m_evoffDb = nullptr;
    QCheckBox *m_replayUse = nullptr;
    QSpinBox *m_replayTime = nullptr;
    // The sections above the buttons, in a scroll area.
    QWidget *m_sections = nullptr;
    QWidget *m_panelWorkTime = nullptr;
    QWidget *m_panelCycle = nullptr;
};
