#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;

/** The library kind handed to KorvaleInterface::GetLibraryTab: only 0, 1 and 2 are valid. */
using TKorvLibType = int;

/** The library browser: a tabbed component whose tabs are the library views. */
class KorvLibrary : public juce::Component
{
public:
    explicit KorvLibrary (KorvaleObjects* objects);
    ~KorvLibrary() override;

    juce::TabbedComponent& GetTabbedComponent() { return mTabs; }

    void resized() override;

private:
    KorvaleObjects* mObjects = nullptr;
    juce::TabbedComponent mTabs{ juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvLibrary)
};
