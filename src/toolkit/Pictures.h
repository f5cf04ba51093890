#pragma once

// The icons and pictures of resources/: they live in the statically linked widget library,
// so they are registered once, before the first one is asked for. Safe to call again.
void loadPictures();
