// Draws one complete frame of the display at the current split offset and shows it.
#pragma once

void ComposeFrame();
