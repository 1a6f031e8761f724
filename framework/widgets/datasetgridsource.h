// The fetched data set as a grid source. Header-only so that the controls' libraries need not
// link the database floor; whoever hands a DataSet to a grid links it already.
#pragma once

#include "framework/sql/dataset.h"
#include "framework/widgets/gridsource.h"

// Holds a reference, not a copy: the data set must outlive this source, and calls read whatever
// state it has at that moment.
class DataSetGridSource final : public GridSource
{
public:
    explicit DataSetGridSource(const DataSet &dataSet) : m_ds(dataSet) {}

    // A closed set counts as zero rows, so recordCount() is asked only while it is open.
    int rowCount() const override { return m_ds.isOpen() ? m_ds.recordCount() : 0; }
    int columnCount() const override { return m_ds.fieldCount(); }
    // The column must be a valid index into fields(); nothing here checks it.
    QString fieldName(int column) const override { return m_ds.fields().at(column).name; }
    Kind fieldKind(int column) const override { return kindOf(m_ds.fields().at(column).type); }
    QVariant value(int row, int column) const override { return m_ds.value(row, column); }
    QString displayText(int row, int column) const override { return m_ds.displayText(row, column); }

    // Static and driven by the type alone, so it needs no data set. A type not listed, such as
    // QMetaType::Bool, comes out as Other, as does an invalid type, whose id is 0.
    static Kind kindOf(QMetaType type)
    {
        switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return Kind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return Kind::Float;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return Kind::Text;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
            return Kind::DateTime;
        default:
            return Kind::Other;
        }
    }

private:
    const DataSet &m_ds;
};
