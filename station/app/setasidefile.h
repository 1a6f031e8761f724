// (placeholder until the set-aside file lands)
#pragma once
#include "station/data/ttmdm.h"
#include <QString>
#include <vector>
class SetAsideFile
{
public:
    static QString fileName() { return QStringLiteral("msvdb_odlozone.sql"); }
    explicit SetAsideFile(QString path) : m_path(std::move(path)) {}
    QString path() const { return m_path; }
    bool append(const std::vector<TTMDM::EventRow> &, const QString &) { return false; }
    bool append(const std::vector<TTMDM::HourlyRow> &, const QString &) { return false; }
private:
    QString m_path;
};
