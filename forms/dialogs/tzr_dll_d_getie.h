// The address prompt behind ZDLLDGETIE: the open browser windows' addresses to pick from, and an
// edit for the address itself.
#pragma once

#include "forms/dialogs/browserwindowlist.h"
#include "framework/widgets/tagdialog.h"

#include <optional>

class QLineEdit;
class QTableWidget;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DLL_D_GETIE : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_GETIE(QWidget *parent = nullptr);

    void setup(const QString &caption, const QList<BrowserWindow> &windows);

    QString heldAddress() const;
    QString heldPageName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();

    std::optional<BrowserWindowList> m_list;
    GradientPanel *AbGradient1;
    QTableWidget *sg1;
    QLineEdit *Edit1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn
