// Keeps the embedded database's connections open when the process receives SIGINT or SIGTERM.
#pragma once

// Firebird's client library shuts every connection down on SIGINT/SIGTERM, before the program
// could write what it still has to (the last events, partial-hour rows). A program that runs
// its own orderly shutdown on those signals calls this once; the shutdown at the process's
// normal exit is unaffected. False when the library refused the registration.
bool keepDatabaseConnectionsOnSignals();
