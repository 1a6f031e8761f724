// The one file dialog of both deliverables. Qt's widget dialog lists a folder through a file
// model whose type column and icons, by default, look into the files themselves: a named pipe
// or a device such as /proc/kmsg then blocks the window thread (or the model's thread, and with
// it the dialog's close) for good. This dialog knows files by their names only, shows dates and
// sizes in the default locale in columns wide enough for them, and starts in the folder the user
// chose last in this run.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QFileDialog>

class QFileSystemModel;

TARVO_WIDGETS_BEGIN

class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // Starts in lastFolder().
    explicit FileDialog(QWidget *parent = nullptr, const QString &caption = QString());

    // A save dialog: the name offered in the starting folder (empty offers none), the filter and
    // the extension added to a name typed without one.
    void setUpSave(const QString &proposedName, const QString &filter, const QString &defaultSuffix);
    // An open dialog for one existing file.
    void setUpOpen(const QString &filter);
    // A folder dialog starting in folder (empty: lastFolder()).
    void setUpFolder(const QString &folder);

    // Runs the dialog through the modal runner; the first chosen path, or "" after cancel.
    QString choose();

    // The folder of the last accepted choice of this run, else the user's home folder.
    static QString lastFolder();
    // Takes folder as the last chosen one, as a file chosen there would (another window's own
    // save, say).
    static void setLastFolder(const QString &folder);
    // Forgets the choices of this run (tests).
    static void resetLastFolder();

    // A save dialog refuses a name whose file is a named pipe, device or socket, saying why,
    // before Qt's own accept would ask whether to replace it; a folder is entered as before.
    void accept() override;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sizes the detail view's columns at the first show: sizes and dates as wide as the longest
    // the default locale writes, the name giving way so that they show at the opening size.
    // Again whenever a folder has been listed: the types as wide as the widest listed.
    void fitDetailColumns();
    // Widens the side bar at the first show so that its places show whole.
    void fitSideBar();

    bool m_columnsFitted = false;
};

// The usual calls in one line each.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);

// A file model that, like this dialog, knows files by their names only: for a completer of a
// typed path, which looks up every entry of the folders on the way on the window thread. It
// lists rootPath at once (a file model lists no folder at all before it has a root).
QFileSystemModel *newNameOnlyFileModel(const QString &rootPath, QObject *parent);

TARVO_WIDGETS_END
