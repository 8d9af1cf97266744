#include "MissingModule.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"

MissingModule::MissingModule (KorvaleObjects* objectsToUse) : JavaModule (objectsToUse) {}

juce::String MissingModule::ModuleClassName (bool shortName)
{
    return shortName ? packageName.fromLastOccurrenceOf ("/", false, false) : packageName;
}

bool MissingModule::Initialize (juce::ValueTree& missingInfo, bool productKnown)
{
    const int width = missingInfo.getProperty ("width");
    const int height = missingInfo.getProperty ("height");
    const juce::String package = missingInfo.getProperty ("packageName").toString();

    // The sizes come from a file: a panel of any size the screen could not hold is refused.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || package.isEmpty() || ! productKnown)
        return false;

    packageName = package;
    SetName (ModuleClassName (true));
    setSize (width, height);
    const int strips = juce::jlimit (0, maxStrips, (int) missingInfo.getProperty ("NumJacks"));

    for (int n = 0; n < strips; ++n)
    {
        auto description = missingInfo.getChildWithName ("Jack" + juce::String (n));

        if (! description.isValid())
            continue;

        const int type = juce::jlimit (0, 5, (int) description.getProperty ("type"));
        auto* strip = new KorvaleMultiJack (korvaleObjects, type);
        strip->SetName (description.getProperty ("name").toString());
        addAndMakeVisible (strip);
        AddKorvaleComponent (strip);
        strip->setBounds ((int) description.getProperty ("x"), (int) description.getProperty ("y"),
                          juce::jlimit (0, width, (int) description.getProperty ("w")),
                          juce::jlimit (0, height, (int) description.getProperty ("h")));

        for (int i = 0; i < 6; ++i)
        {
            auto* jack = new KorvaleJack (this, (TJackType) type);
            jack->setSize (strip->getWidth(), strip->getHeight());
            strip->AddJack (jack);
        }
    }

    return true;
}

void MissingModule::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff3a3a3a));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.setFont (14.0f);
    g.drawFittedText (juce::translate ("Missing Module") + "\n" + ModuleClassName (true), getLocalBounds().reduced (8),
                      juce::Justification::centred, 4);
}
