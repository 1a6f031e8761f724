// The open browser windows the address dialog offers, and the address and page name it holds.
// The desktop's window list sits behind BrowserWindowSource: Linux desktops name no browser
// addresses (X11 gives window titles only, Wayland nothing), so the system source lists none.
#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace qbn {

struct BrowserWindow
{
    QString address;
    QString pageName;
    bool operator==(const BrowserWindow &) const = default;
};

class BrowserWindowSource
{
public:
    virtual ~BrowserWindowSource() = default;
    // Every open window that is a web browser, in the desktop's order.
    virtual QList<BrowserWindow> windows() const = 0;
};

// The source ZDLLDGETIE reads; tests put in their own. Null brings back the system's.
void setBrowserWindowSource(std::unique_ptr<BrowserWindowSource> source);
const BrowserWindowSource &browserWindowSource();

// What the dialog holds: the rows it lists and the address and page name it will hand back.
class BrowserWindowList
{
public:
    // Rows: each browser with an address, address and page name lower-cased.
    explicit BrowserWindowList(const QList<BrowserWindow> &windows);

    const QList<BrowserWindow> &rows() const { return m_rows; }
    // -1 while no row is current.
    int currentRow() const { return m_current; }
    // Makes `row` current and gives its address (for the edit); a row off the list changes nothing
    // and gives nothing.
    QString selectRow(int row);

    // The edit's text changed: it becomes the held address, the current row's page name the held
    // page name.
    void addressEdited(const QString &text);
    QString heldAddress() const { return m_address; }
    QString heldPageName() const { return m_pageName; }

private:
    QList<BrowserWindow> m_rows;
    int m_current = -1;
    QString m_address;
    QString m_pageName;
};

} // namespace qbn
