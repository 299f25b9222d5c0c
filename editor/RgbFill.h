#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills the area of an edge table on an RGB image with one colour, giving exactly the pixels
// Graphics::fillPath gives there. The framework blends a translucent colour one three-byte pixel at
// a time, which made the waveforms the bulk of the editor's refresh; here a run of pixels is blended
// as a plain byte array, which the compiler vectorises.
void fillRgb (const juce::Image::BitmapData& rgbPixels, const juce::EdgeTable& area, juce::Colour colour);
