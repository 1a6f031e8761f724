// The helper facade: one global object through which the program reaches every helper
// (Vsys.myTime.CzasToStr(...), Vsys.myFib.GetBlob(...)). It lives with the database shortcuts
// because it holds one by value; the other helpers stay below, free of Qt Sql.
#pragma once

#include "framework/helpers/tmyfile.h"
#include "framework/helpers/tmygraph.h"
#include "framework/helpers/tmylogic.h"
#include "framework/helpers/tmystr.h"
#include "framework/helpers/tmysystem.h"
#include "framework/helpers/tmytime.h"
#include "framework/sql/tmyfibdatabase.h"

class TVsys
{
public:
    Tmysystem mySystem;
    // The only helper with state of its own.
    TmyFibDataBase myFib;
    TmyStr myStr;
    Tmyfile myFile;
    Tmytime myTime;
    TmyGraph myGraph;
    TmyLogic myLogic;
};

// Constant-initialised, so it exists before any code that could use it runs; each deliverable
// has its own (the forms library keeps its copy to itself).
inline constinit TVsys Vsys;
