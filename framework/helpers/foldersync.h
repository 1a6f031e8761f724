// Makes a rename survive a power cut: the folder that holds the new name is flushed to disk.
#pragma once

#include <QString>

// Flushes the folder holding filePath (relative paths from the current folder). A rename is
// durable only once its folder is; a failure here does not undo the rename, so the answer is
// for a caller that wants to say so.
bool syncFolderOf(const QString &filePath);
