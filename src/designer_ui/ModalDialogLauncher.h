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

/**
    Asks a question with the translated "yes" and "no" buttons and waits for the answer; true when
    the user chose yes. Title and message are shown as given.
*/
bool ShowYesNoMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
