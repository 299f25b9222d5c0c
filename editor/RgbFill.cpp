/*
 * Fills an edge table's area on a three-byte RGB image. fillRgb hands an RgbFiller to
 * EdgeTable::iterate, which moves to each row through setEdgeTableYPos and then calls the pixel
 * and run handlers for that row. Single pixels use the framework's own PixelRGB::blend. Runs go
 * through blendRun as a flat byte array, against a repeated colour pattern and with the same
 * premultiplied arithmetic.
 */
#include "editor/RgbFill.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// The callback juce::EdgeTable::iterate drives, with the framework's own arithmetic: per channel,
// premultiplied colour + destination * (256 - alpha) / 256, at most 255.
class RgbFiller
{
public:
    RgbFiller (const juce::Image::BitmapData& pixels, juce::PixelARGB premultipliedColour) noexcept
        : destination (pixels)
        , colour (premultipliedColour)
    {
        // The byte offsets below rely on three-byte RGB pixels.
        jassert (pixels.pixelFormat == juce::Image::RGB && pixels.pixelStride == bytesPerPixel);
    }

    void setEdgeTableYPos (int y) noexcept { line = destination.getLinePointer (y); }

    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept
    {
        pixelAt (x).blend (colour, static_cast<juce::uint32> (alphaLevel));
    }

    void handleEdgeTablePixelFull (int x) const noexcept { pixelAt (x).blend (colour); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        auto faded = colour;
        // A partly covered run uses the premultiplied colour scaled by the coverage, so colour and
        // alpha shrink together.
        faded.multiplyAlpha (alphaLevel);
        blendRun (x, width, faded);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept { blendRun (x, width, colour); }

private:
    static constexpr int bytesPerPixel = 3;
    // Sixteen pixels: a whole number of colour patterns in a size the compiler unrolls into vectors.
    static constexpr int chunkBytes = 16 * bytesPerPixel;

    juce::PixelRGB& pixelAt (int x) const noexcept
    {
        return *reinterpret_cast<juce::PixelRGB*> (line + x * bytesPerPixel);
    }

    void blendRun (int x, int width, juce::PixelARGB runColour) const noexcept
    {
        // The colour's three bytes in the image's own byte order, repeated over a chunk.
        juce::PixelRGB source;
        source.set (runColour);
        std::array<juce::uint8, chunkBytes> pattern;

        // chunkBytes is a multiple of three, so every chunk starts on a pixel boundary in the same
        // phase as the pattern.
        for (size_t i = 0; i < pattern.size(); i += bytesPerPixel)
            std::memcpy (pattern.data() + i, &source, bytesPerPixel);

        // keep runs from 1 to 256. Alpha 255 keeps 1/256 of the destination, and alpha 0 keeps all
        // of it.
        const auto keep = static_cast<unsigned> (256 - runColour.getAlpha());
        auto* bytes = line + x * bytesPerPixel;
        auto remaining = width * bytesPerPixel;

        const auto blendBytes = [&pattern, keep] (juce::uint8* d, int count) noexcept
        {
            for (int i = 0; i < count; ++i)
                d[i] =
                    static_cast<juce::uint8> (std::min (255u, pattern[static_cast<size_t> (i)] + ((d[i] * keep) >> 8)));
        };

        for (; remaining >= chunkBytes; remaining -= chunkBytes, bytes += chunkBytes)
            blendBytes (bytes, chunkBytes);

        // The tail of fewer than sixteen pixels goes through the same loop. With nothing left, it
        // does nothing.
        blendBytes (bytes, remaining);
    }

    const juce::Image::BitmapData& destination;
    const juce::PixelARGB colour;
    juce::uint8* line = nullptr;
};
} // namespace

void fillRgb (const juce::Image::BitmapData& rgbPixels, const juce::EdgeTable& area, juce::Colour colour)
{
    RgbFiller filler (rgbPixels, colour.getPixelARGB());
    area.iterate (filler);
}
