// The UI: canvases scaled from a reference resolution, rect transforms with anchors and pivots,
// images with procedural sprites and fill amounts, texts, buttons, input fields, shadow and
// outline, canvas groups and a paged scroll view. docs/ui.md shows how to author a screen.
#pragma once

#include "platform/ui/components.h"
#include "platform/ui/layout.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
