#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A modal dialog window of the framework showing the content (200 x 100), as the designer's
    dialogs are; null when it does not show. The window goes when its modal state ends. */
inline juce::Component::SafePointer<juce::DialogWindow> LaunchTestDialogWindow (juce::Component& content,
                                                                                const juce::String& title)
{
    content.setSize (200, 100);
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.content.setNonOwned (&content);
    juce::Component::SafePointer<juce::DialogWindow> dialog (options.launchAsync());

    if (! PumpUntil ([&] { return dialog != nullptr && dialog->isShowing(); }))
        return nullptr;

    return dialog;
}
