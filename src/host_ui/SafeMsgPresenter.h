#pragma once

#include "DialogLayer.h"
#include "SafeMsgDialog.h"

/**
    Shows the dialog layer's message boxes as in-window boxes: the host that owns the dialog
    frames makes one, and while it lives every message box request is shown by a SafeMsgDialog
    inside the request's parent (or the host's component). Boxes with one, two or three buttons,
    text boxes and lists of choices are shown in the window; a box with more buttons, and a box
    whose parent is in another desktop window (a dialog window in front of the main window),
    is shown in the framework's own box window, kept in front of that window. Message thread only.
*/
class SafeMsgPresenter : public DialogLayer::Presenter
{
public:
    explicit SafeMsgPresenter (juce::Component* defaultParent);
    ~SafeMsgPresenter() override;

    void Present (const DialogLayer::Request& request, DialogLayer::Callback onAnswer) override;
    int CloseAll() override;

    /** The boxes showing now, oldest first. */
    juce::Array<SafeMsgDialog*> GetShowingBoxes() const;

private:
    class Showing;
    void Remove (Showing* showing);

    juce::Component::SafePointer<juce::Component> mDefaultParent;
    juce::OwnedArray<Showing> mShowings;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SafeMsgPresenter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeMsgPresenter)
};
