// The canvas is header-only; this file keeps the ui room a library of its own.
#include "platform/ui/canvas.h"
