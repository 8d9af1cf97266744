/*
 * Listens to its own clicks and passes them on with its id.
 */
#include "TitleBarBonusTextButton.h"

CTitleBarBonusTextButton::CTitleBarBonusTextButton (const juce::String& text, juce::Uuid buttonId)
    : juce::TextButton (text), id (buttonId)
{
    addListener (this);
}

CTitleBarBonusTextButton::~CTitleBarBonusTextButton()
{
    removeListener (this);
}

void CTitleBarBonusTextButton::buttonClicked (juce::Button*)
{
    // Runs backwards and rechecks the index, since a callback may remove listeners.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnTextButtonClicked (this, id);
}
