#pragma once

// Keyboard callback: the letter keys turn, scale and move the model.
void handleKey(unsigned char key, int x, int y);
