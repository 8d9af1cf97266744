#include "Cabinet.h"
#include "modules/Module.h"

namespace
{
/** A cabinet without modules keeps a strip the user can see and drop onto. */
constexpr int emptyCabinetHeight = 100;
} // namespace

Cabinet::Cabinet (KorvaleObjects* objectsToUse, int width) : objects (objectsToUse)
{
    setSize (width, emptyCabinetHeight);
}

Cabinet::~Cabinet()
{
    for (auto* module : modules)
    {
        module->removeComponentListener (this);

        if (module->cabinet == this)
            module->cabinet = nullptr;
    }
}

void Cabinet::Add (Module* module, juce::Point<int> position, bool exactPosition)
{
    if (module == nullptr)
        return;

    if (module->cabinet != nullptr && module->cabinet != this)
        module->cabinet->Remove (module, false, false);

    if (! exactPosition)
    {
        auto bounds = module->getLocalBounds().withPosition (position);

        for (auto* other : modules)
            if (other != module && other->getBounds().intersects (bounds))
                bounds.setX (other->getRight());

        position = bounds.getPosition();
    }

    if (! modules.contains (module))
    {
        modules.add (module);
        module->addComponentListener (this);
    }

    module->cabinet = this;
    module->setTopLeftPosition (position);
    addAndMakeVisible (module);
    FitHeightToModules();
}

void Cabinet::Remove (Module* module, bool, bool)
{
    if (module == nullptr || ! modules.contains (module))
        return;

    modules.removeFirstMatchingValue (module);
    module->removeComponentListener (this);
    removeChildComponent (module);

    if (module->cabinet == this)
        module->cabinet = nullptr;

    FitHeightToModules();
}

Module* Cabinet::GetModule (unsigned int id) const
{
    for (auto* module : modules)
        if (module->serialID == id)
            return module;

    return nullptr;
}

int Cabinet::GetModulesWidth() const
{
    int right = 0;

    for (auto* module : modules)
        right = juce::jmax (right, module->getRight());

    return right;
}

void Cabinet::SetSelected (bool selected)
{
    if (bSelected == selected)
        return;

    bSelected = selected;
    repaint();
}

void Cabinet::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e1e1e));

    if (bSelected)
    {
        g.setColour (juce::Colour (0xfffee600));
        g.drawRect (getLocalBounds(), 2);
    }
}

void Cabinet::FitHeightToModules()
{
    int bottom = 0;

    for (auto* module : modules)
        bottom = juce::jmax (bottom, module->getBottom());

    setSize (getWidth(), modules.isEmpty() ? emptyCabinetHeight : bottom);
}

void Cabinet::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        FitHeightToModules();
}

void Cabinet::componentBeingDeleted (juce::Component& component)
{
    // A module deleted by its owner leaves the cabinet with it.
    for (auto* module : modules)
        if (module == &component)
        {
            modules.removeFirstMatchingValue (module);
            FitHeightToModules();
            return;
        }
}
