/*
 * Draws one line of text and opens its page on a press. Away from the pointer the text is faded to
 * restingAlpha, and under it the text is in full colour. A press hands the page to openPage. The
 * two subclasses only fix the text and the page.
 */
#include "editor/TextLink.h"

namespace
{
constexpr juce::uint8 restingAlpha = 0xA6;
}

TextLink::TextLink (juce::String linkText, juce::URL linkPage, juce::Font linkFont)
    : text (std::move (linkText))
    , page (std::move (linkPage))
    , font (std::move (linkFont))
{
}

TextLink::~TextLink() = default;

void TextLink::mouseEnter (const juce::MouseEvent&)
{
    isMouseOver = true;
    repaint();
}

void TextLink::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    repaint();
}

void TextLink::mouseDown (const juce::MouseEvent&)
{
    // If openPage is cleared, presses do nothing.
    if (openPage != nullptr)
        openPage (page);
}

void TextLink::paint (juce::Graphics& g)
{
    // The height is forced to 16 whatever font height was passed in.
    g.setFont (font.withHeight (16.0f));
    g.setColour (isMouseOver ? colour : colour.withAlpha (restingAlpha));
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, true);
}

void TextLink::resized() {}

CompanyLogo::CompanyLogo (juce::Font logoFont)
    : TextLink (juce::String::fromUTF8 ("ZOLMERTON \xc2\xae"), juce::URL (WebLinks::makerHomePage),
                std::move (logoFont))
{
}

FullVersionLink::FullVersionLink (juce::Font linkFont)
    : TextLink ("Get Full Version", juce::URL (WebLinks::fullVersionPage), std::move (linkFont))
{
}
