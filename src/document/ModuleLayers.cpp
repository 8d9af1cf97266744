/*
 * Builds the stacked parts of the module panel, which do little themselves and mostly let the
 * mouse through. The screw layer owns its screws and puts them in place whenever it is resized,
 * and a screw paints through an image it only borrows. The selection layer and the timer hold no
 * logic of their own: each passes its event on to whoever is in its listener list.
 */
#include "ModuleLayers.h"
#include "designer_ui/ImageWrapper.h"

namespace
{
constexpr int screwSize = 13;
}

CModuleLayer::CModuleLayer (const juce::String& name) : juce::Component (name)
{
    // The layer itself takes no clicks (false), but the controls inside it still do (true).
    setInterceptsMouseClicks (false, true);
}

//==============================================================================
CScrew::CScrew (CImageWrapper* screwImage) : image (screwImage)
{
    setSize (screwSize, screwSize);
    setInterceptsMouseClicks (false, false);
}

void CScrew::paint (juce::Graphics& g)
{
    if (image != nullptr)
        if (auto* drawable = image->GetDrawable())
            drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

//==============================================================================
CScrewsLayer::CScrewsLayer (const juce::String& name) : juce::Component (name)
{
    setInterceptsMouseClicks (false, false);
}

void CScrewsLayer::AddScrew (std::unique_ptr<CScrew> screw)
{
    // Adding a child does not run resized(), so a screw added later stays unplaced until the next
    // size change or an explicit call.
    addAndMakeVisible (screw.get());
    screws.add (screw.release());
}

void CScrewsLayer::DeleteScrews()
{
    // A deleted screw leaves the layer by itself.
    screws.clear();
}

void CScrewsLayer::resized()
{
    if (screws.isEmpty())
        return;

    auto w = getWidth();
    auto h = getHeight();
    // A panel 90 wide and 380 high gives left 2, right 90 - 13 - 2 = 75 and bottom 380 - 15 = 365,
    // which leaves two pixels below a screw. A panel 15 wide centres its left screws at (15 - 13)
    // / 2 = 1.
    auto margin = w >= 30 ? 2 : 1;
    auto left = w > 19 ? margin : juce::jmax (0, (w - screwSize) / 2);
    auto right = w - screwSize - margin;
    const juce::Point<int> places[] = { { left, 2 }, { right, 2 }, { left, h - 15 }, { right, h - 15 } };

    for (int i = 0; i < juce::jmin (4, screws.size()); ++i)
    {
        auto* screw = screws[i];

        // A screw without a drawing is left where it is, with its visibility untouched.
        if (screw == nullptr || screw->image == nullptr || screw->image->GetDrawable() == nullptr)
            continue;

        screw->setTopLeftPosition (places[i]);

        // In a panel of 19 pixels or less the left pair is centred, so the right pair is hidden;
        // it shows again once the panel is wider.
        if (i == 1 || i == 3)
            screw->setVisible (w > 19);
    }
}

//==============================================================================
CSelectionRectLayer::CSelectionRectLayer()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

void CSelectionRectLayer::paint (juce::Graphics& g)
{
    listeners.call ([&g] (Listener& l) { l.PaintSelectionRectLayer (g); });
}

//==============================================================================
void CModuleTimer::timerCallback()
{
    listeners.call ([this] (Listener& l) { l.OnTimerTriggered (this); });
}
