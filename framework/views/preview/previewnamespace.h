// The namespace of this copy of the report preview: fw in the program, qbn in the forms library
// (set by the build). A copy is built over the report tool and the shared controls of its own
// deliverable, so it names their classes unqualified and fails to build over another copy's.
#pragma once

#ifndef TARVO_PREVIEW_NS
#error "TARVO_PREVIEW_NS must name the namespace of this copy of the report preview"
#endif

#define TARVO_PREVIEW_BEGIN namespace TARVO_PREVIEW_NS {
#define TARVO_PREVIEW_END }
