// The input picker: the concentrator's 64 inputs as buttons around a picture of its modules.
#pragma once

#include "framework/widgets/tagdialog.h"
#include "station/engine/stationdata.h"

#include <QMap>
#include <QRect>
#include <QStringList>

class TFTwe : public fw::TagDialog
{
    Q_OBJECT

public:
    static constexpr int InputCount = 64;

    explicit TFTwe(QWidget *parent = nullptr);

    // The inputs that active supervisors other than `editedSv` watch, each with the names of
    // its watchers ("SV3 Prasa").
    static QMap<int, QStringList> takenInputs(const KonfigNadzorcow &konfig, int editedSv);
    // Shows those inputs as taken: another colour and the watchers in the hint. A taken input
    // can still be picked (several machines may share one signal).
    void markTaken(const KonfigNadzorcow &konfig, int editedSv);

    // The picked input; 0 until one is picked.
    int nrwe() const { return m_nrwe; }

    // Where input n's button stands: above the picture 1..8, 17..24, 33..40, 49..56 from the
    // left, below it 9..16, 25..32, 41..48, 57..64.
    static QRect inputButtonGeometry(int input);

public Q_SLOTS:
    // Any of the input buttons: the number in its caption.
    void XiButton1Click(fw::TXiButton *button);
    // "anuluj".
    void XiButton81Click();

private:
    int m_nrwe = 0;
};
