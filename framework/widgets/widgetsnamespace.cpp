// Keeps the controls' library non-empty while it has no control of its own yet.
#include "framework/widgets/widgetsnamespace.h"
