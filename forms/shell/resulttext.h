// One export's text result: held by the library until the export's next call, wiped when replaced.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace qbn {

class ResultText
{
public:
    ResultText() = default;
    ~ResultText() { wipe(); }
    ResultText(const ResultText &) = delete;
    ResultText &operator=(const ResultText &) = delete;

    // Overwrites the held bytes with zeros; the exports call it first thing, so a password
    // handed out by the last call does not outlive the caller's copy.
    void wipe() noexcept;

    // Holds the text as UTF-8 and returns the pointer handed to the caller; an empty text gives
    // the one constant empty text.
    TDLL_Text set(const QString &text);
    TDLL_Text set(QByteArrayView utf8);

    static TDLL_Text empty() { return ""; }

private:
    std::vector<char> m_bytes;
};

} // namespace qbn
