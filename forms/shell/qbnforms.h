// The forms library's C interface: what the program imports by name.
#pragma once

#if defined(QBN_FORMS_BUILD)
#define QBN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QBN_EXPORT extern "C"
#endif

class QWidget;

// Starts the library: every dialog shown after this is a modal child of mainWindow.
QBN_EXPORT void DLL_Start(QWidget *mainWindow) noexcept;
