// A small headless scene that shows the engine at work until the game takes over app/.
#pragma once

namespace sr {

// Runs the demo for the given number of frames and prints what happened; returns the
// process exit code.
int RunDemo(int frames);

}  // namespace sr
