/*
 * A tab bar that turns the base class's tab-change callback into calls on registered listeners.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The row of tabs a pane's title bar shows in place of its title. */
class CTitleBarTabBar : public juce::TabbedButtonBar
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewTabSelected (int index, const juce::String& name) = 0;
    };

    CTitleBarTabBar();
    ~CTitleBarTabBar() override = default;

    /* Adding a listener twice keeps one entry, so one removal is enough. */
    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    /* Not owned: a listener must be removed before it is destroyed. */
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTitleBarTabBar)
};
