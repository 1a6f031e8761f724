/*
 * Turns the log settings into the block the forms library's viewer reads, and hands each dialog's
 * strings to the library through a text holder that lives until the call returns.
 */
#include "framework/dialogs/formslibrarylogwindows.h"

#include "framework/core/formslibrarybinding.h"

#include <QtGlobal>

void FormsLibraryLogWindows::fillViewerBlock(const TLog1set &set, TDLL_CallTexts &texts, TDLL_ParamsEx &block)
{
    TDLL_ParamsEx_Init(block);
    // A negative pozycji lists no kinds, and one above MaxKinds stops at MaxKinds.
    const int kinds = qBound(0, int(set.pozycji), TLog1set::MaxKinds);
    block.s[0] = texts(set.logname);
    block.i[0] = kinds;
    for (int k = 1; k <= kinds; ++k) {
        // Kinds shift up by one because s[0] holds the caption: name[0] goes to s[1].
        block.s[k] = texts(set.name[k - 1]);
        block.c[k] = static_cast<std::int32_t>(set.color[k - 1]);
        block.c[20 + k] = static_cast<std::int32_t>(set.colorf[k - 1]);
    }
}

void FormsLibraryLogWindows::Log1View(const QString &connectionName, const TLog1set &set, bool allowDelete)
{
    TDLL_CallTexts texts;
    TDLL_ParamsEx block;
    fillViewerBlock(set, texts, block);
    ZDLLLog1View(texts.database(connectionName), block, allowDelete);
}

bool FormsLibraryLogWindows::EurekaSetBox(const QString &iniFile)
{
    TDLL_CallTexts texts;
    return ZDLLLOG_EUREKASET(texts(iniFile));
}
