// What the program installs for the users objects: the rights test window and the department
// dictionary's captions for the administration dialog.
#pragma once

void installUsersWindows();
