// The pop-up alert window as the tools see it; the shared resource form provides it while it exists.
#pragma once

#include <QString>

class TZR_AlertWindow
{
public:
    virtual ~TZR_AlertWindow() = default;

    // Adds a message (house markup) with picture iconIndex of the alert pictures; shows the
    // window when show is set.
    virtual void AddAlert(const QString &html, int iconIndex, bool show) = 0;
    virtual void ShowAlerts() = 0;
};
