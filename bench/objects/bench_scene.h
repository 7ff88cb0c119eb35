#pragma once

namespace sr::bench {
// The main camera at z = -10 (render side of the benchmark).
void MakeCamera();
}  // namespace sr::bench
