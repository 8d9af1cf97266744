#pragma once

#include "designer_ui/ModalKnowAbouter.h"

/**
    Opens content in a modal dialog window without waiting for it and returns the window.
    The window does not own the content; it deletes itself when dismissed. When a listener is
    given, it hears the window's result with dialogId once the modal state ends (0 for the close
    button or Escape).
*/
juce::DialogWindow* LaunchModalDialogAsync (const juce::String& title, juce::Component* content,
                                            juce::Component* componentToCentreAround,
                                            CModalKnowAbouter::Listener* listener, juce::Uuid dialogId);
