// The settings dialogs' text memo: fixed-pitch, ini sections, keys and comments coloured.
#pragma once

#include <QPlainTextEdit>

namespace qbn {

class IniMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit IniMemo(QWidget *parent = nullptr);
};

} // namespace qbn
