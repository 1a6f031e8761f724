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

// The three texts of a pick's result record (txt1..txt3), held together until the export's next call.
struct ResultTexts3
{
    ResultText txt1;
    ResultText txt2;
    ResultText txt3;

    void wipe() noexcept
    {
        txt1.wipe();
        txt2.wipe();
        txt3.wipe();
    }
};

// A pick's result record as a cancel leaves it: id 0 and every text the empty text.
inline void cancelPick(TDLL_IDR *result) noexcept
{
    if (!result)
        return;
    result->id = 0;
    result->txt1 = result->txt2 = result->txt3 = result->txt4 = ResultText::empty();
}

inline void cancelPick(TDLL_USRR *result) noexcept
{
    if (!result)
        return;
    result->id = 0;
    result->txt1 = result->txt2 = result->txt3 = ResultText::empty();
}

} // namespace qbn
