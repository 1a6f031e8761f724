// The users objects' automatic-login switch.
#pragma once

struct TZerdanAutoLogFile
{
    // Log in from the stored credentials at start.
    bool use = false;
};
