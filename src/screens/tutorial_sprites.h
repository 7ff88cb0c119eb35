// The tutorial's pictures, drawn once into the UI's sprite page: "spotlight_hole" (dark with
// a soft round hole; the image colour gives the darkness) and "finger" (a pointing hand,
// fingertip at the top, a third in from the left).
#pragma once

namespace sr {

void AddTutorialSprites();

}  // namespace sr
