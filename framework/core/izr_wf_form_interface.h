// The interface of windows the window manager hosts; reached with qobject_cast on the window.
#pragma once

#include <QtGlobal>
#include <QObject>

// Holding this interface never owns the window behind it: the window's owner frees it.
class IZR_WF_Form_Interface
{
public:
    virtual ~IZR_WF_Form_Interface() = default;

    // Builds the window's contents once, after the window manager created it.
    virtual void BuildForm() = 0;
    // A command number and its argument in, a result out; the meanings are the window's own.
    virtual qint32 CommandGetSet(qint32 n1, qint32 n2) = 0;
};

#define IZR_WF_Form_Interface_iid "{19A61B2D-6D68-425B-A472-9B70C0B81E25}"
Q_DECLARE_INTERFACE(IZR_WF_Form_Interface, IZR_WF_Form_Interface_iid)
