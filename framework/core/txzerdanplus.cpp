/*
 * Builds the root on the heap, behind a function-local static pointer initialised once.
 */
#include "framework/core/txzerdanplus.h"

TXZerdanPlus::TXZerdanPlus()
{
    DBTools.setDefaultLogin(QString());
}

TXZerdanPlus &TXZerdanPlus::instance()
{
    static TXZerdanPlus *const root = new TXZerdanPlus;
    return *root;
}
