// Judges a path the user named for the program to write, by its type alone. Opening a named pipe
// for writing waits until something reads it, a device takes whatever is written into it, and a
// writer that renames a finished file into place silently swaps a pipe, a socket or a device
// node for a plain file: so nothing the user names is opened, or replaced, before this says so.
#pragma once

#include <QString>

struct OutputFileCheck
{
    enum class Target {
        NewFile,      // nothing stands at the name
        ExistingFile, // a regular file (through links): replaced only after the user agrees
        Refused,      // a folder, named pipe, device, socket, a file nobody may write, or a path
                      // that cannot be looked at
    };

    Target target = Target::NewFile;
    // Why the path cannot be written, for the user: the whole sentence naming the path, and its
    // reason alone for a message of a caller's own. Empty unless refused.
    QString refusal;
    QString reason;

    bool refused() const { return target == Target::Refused; }
    bool exists() const { return target == Target::ExistingFile; }
};

// Looks at path with stat() only, links followed as a writer follows them; never opens it, so
// it cannot wait on a pipe. A relative path is taken from the current folder, as QFile takes it.
OutputFileCheck checkOutputFile(const QString &path);

// The question asked before an existing regular file is replaced (the words of the file dialog).
QString replaceFileQuestion(const QString &path);
