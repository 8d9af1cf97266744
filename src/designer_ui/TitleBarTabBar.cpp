/*
 * Logs each tab change and forwards it to the registered listeners, last added first.
 */
#include "TitleBarTabBar.h"
#include "prefs/LogLine.h"

CTitleBarTabBar::CTitleBarTabBar() : juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop) {}

void CTitleBarTabBar::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    WriteLogLine ("New tab clicked, idx = " + juce::String (newCurrentTabIndex) + ", name = " + newCurrentTabName);

    // The index is checked again because a callback may remove listeners during the loop.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnNewTabSelected (newCurrentTabIndex, newCurrentTabName);
}
