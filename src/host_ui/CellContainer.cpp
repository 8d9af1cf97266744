/*
 * Lays out a single owned child, which keeps its height and is centred in the cell.
 */
#include "CellContainer.h"

CellContainer::CellContainer (juce::Component* child, bool stretch, int minimumWidth)
    : mChild (child), mStretch (stretch), mMinimumWidth (minimumWidth)
{
}

CellContainer::~CellContainer()
{
    mChild.reset();
}

void CellContainer::resized()
{
    if (mChild == nullptr)
        return;

    // Sized before centring, since the centre depends on the size: a 100-pixel cell gives a
    // 96-pixel child, unless the minimum is larger.
    if (mStretch)
        mChild->setSize (juce::jmax (mMinimumWidth, getWidth() - 4), mChild->getHeight());

    mChild->setCentrePosition (getLocalBounds().getCentre());
}
