// The namespace of this copy of the shared controls: fw in the program, qbn in the forms
// library (set by the build). Headers of the controls open it with TARVO_WIDGETS_BEGIN.
#pragma once

#ifndef TARVO_WIDGETS_NS
#error "TARVO_WIDGETS_NS must name the namespace of this copy of the shared controls"
#endif

#define TARVO_WIDGETS_BEGIN namespace TARVO_WIDGETS_NS {
#define TARVO_WIDGETS_END }
