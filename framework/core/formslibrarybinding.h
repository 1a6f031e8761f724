// The program's side of the forms library's interface: texts in and out, the database handle
// and the extended block's initialiser.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QByteArray>
#include <QString>

#include <deque>

// Holds the UTF-8 copies of the texts handed to one export call. Make one per call, on the
// stack: the copies must outlive the call and no longer.
class TDLL_CallTexts
{
public:
    TDLL_CallTexts() = default;
    TDLL_CallTexts(const TDLL_CallTexts &) = delete;
    TDLL_CallTexts &operator=(const TDLL_CallTexts &) = delete;

    TDLL_Text operator()(const QString &text);
    // The program's open connection as the library takes it: its Qt connection name. The
    // library works on that connection and never opens or closes one of its own.
    TDLL_DBHandle database(const QString &connectionName) { return (*this)(connectionName); }

private:
    // A deque never moves what it holds, so handed-out pointers stay valid.
    std::deque<QByteArray> m_held;
};

// A text result as a program text. Call it at once: the library keeps the text only until the
// next call of the same export. A null pointer gives "".
QString TDLL_ResultText(TDLL_Text text);

// Prepares an extended block before a caller fills the slots it needs: every text "" (one shared
// empty text), integers 0, flags false, colours 0xFFFFFF (white), v all-zero bytes, and every t
// the current date and time, read once per slot.
void TDLL_ParamsEx_Init(TDLL_ParamsEx &block);
