#include "forms/dialogs/browserwindowlist.h"

namespace qbn {

namespace {
class SystemBrowserWindows : public BrowserWindowSource
{
public:
    QList<BrowserWindow> windows() const override { return {}; }
};

std::unique_ptr<BrowserWindowSource> &sourceRef()
{
    static std::unique_ptr<BrowserWindowSource> source = std::make_unique<SystemBrowserWindows>();
    return source;
}
} // namespace

void setBrowserWindowSource(std::unique_ptr<BrowserWindowSource> source)
{
    sourceRef() = source ? std::move(source) : std::make_unique<SystemBrowserWindows>();
}

const BrowserWindowSource &browserWindowSource()
{
    return *sourceRef();
}

BrowserWindowList::BrowserWindowList(const QList<BrowserWindow> &windows)
{
    for (const BrowserWindow &w : windows) {
        const QString address = w.address.toLower();
        if (!address.isEmpty())
            m_rows.append({address, w.pageName.toLower()});
    }
    if (!m_rows.isEmpty())
        m_current = 0;
}

QString BrowserWindowList::selectRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return {};
    m_current = row;
    return m_rows.at(row).address;
}

void BrowserWindowList::addressEdited(const QString &text)
{
    m_address = text;
    m_pageName = m_current >= 0 ? m_rows.at(m_current).pageName : QString();
}

} // namespace qbn
