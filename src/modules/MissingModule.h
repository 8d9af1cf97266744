#pragma once

#include "java/JavaModule.h"
#include "store/TCatItem.h"

/**
    The stand-in for a module of a loaded patch whose package could not be loaded: a panel of the
    saved size with the saved multi-jack strips (without Java), so that the patch keeps its shape
    and its cables find their ends. It shows the product's store picture under a dark veil and
    either the download's progress (a product the user owns) or an "Info..." button. It saves
    nothing of its own and keeps the entry it was built from.
*/
class MissingModule : public JavaModule, public juce::Button::Listener, public juce::ActionListener, private juce::Timer
{
public:
    explicit MissingModule (KorvaleObjects* objects);
    ~MissingModule() override;

    /** Builds the panel from a saved description ("packageName", "width", "height" and one child
        per jack strip); false for a description without size or class name, or whose product
        the catalog does not know. */
    bool Initialize (juce::ValueTree& missingInfo, bool ownedByUser);

    bool ShouldSaveToPresetTree() override { return false; }
    void LoadFromPresetTree (const juce::ValueTree&) override {}
    void SaveToPresetTree (juce::ValueTree&) override {}
    bool CanBeMoved() override { return true; }
    juce::String ModuleClassName (bool shortName) override;
    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;

    /** The web client's "downloaded_image_<id>" notice brings the awaited picture. */
    void actionListenerCallback (const juce::String& message) override;

    /** The whole module entry the stand-in was built from (a shared handle). */
    juce::ValueTree savedEntry;

    /** The most strips a description may ask for. */
    static constexpr int maxStrips = 256;

    // What the panel shows, for the parts that look at it.
    const juce::Image& GetProductPicture() const { return productPicture; }
    juce::TextButton& GetInfoButton() { return infoButton; }
    juce::ProgressBar& GetProgressBar() { return progressBar; }
    double GetProgress() const { return progress; }
    const TCatItem& GetCatalogRecord() const { return catalogRecord; }

    /** One look at the download (the 250 ms timer's work). */
    void timerCallback() override;

private:
    juce::Image productPicture;
    juce::String packageName;
    juce::TextButton infoButton;
    double progress = 0.0;
    juce::ProgressBar progressBar{ progress };
    TCatItem catalogRecord;
    int lastPercentage = 0;
    bool listeningToWeb = false;

    void StopListeningToWeb();

    JUCE_DECLARE_NON_COPYABLE (MissingModule)
};
