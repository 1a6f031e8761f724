// The namespace of this copy of the report tool: fw in the program (set by the build), so a
// copy for the forms library can be compiled from the same sources under a name of its own.
#pragma once

#ifndef TARVO_REPORT_NS
#error "TARVO_REPORT_NS must name the namespace of this copy of the report tool"
#endif

#define TARVO_REPORT_BEGIN namespace TARVO_REPORT_NS {
#define TARVO_REPORT_END }
