/*
 * Declares a window that stands between a pane and the desktop, being at once a drag-and-drop
 * container, a command target and a key listener, so that a pane outside the main window keeps
 * those services.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CBasePane;

/**
    The desktop window a detached pane lives in. Closing it puts the pane back into its row; key
    presses in it reach the main window's commands.
*/
class CDetachedWindow : public juce::ResizableWindow,
                        public juce::DragAndDropContainer,
                        public juce::ApplicationCommandTarget,
                        public juce::KeyListener
{
public:
    CDetachedWindow (const juce::String& name, CBasePane* pane, juce::ApplicationCommandTarget* commandTarget,
                     juce::ApplicationCommandManager* commandManager);
    ~CDetachedWindow() override;

    CBasePane* GetPane() const { return pane; }

    void userTriedToCloseWindow() override;
    void minimisationStateChanged (bool isNowMinimised) override;
    int getDesktopWindowStyleFlags() const override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /* Without the using-declaration below, this two-argument overload would hide the component's
       one-argument keyPressed. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::ResizableWindow::keyPressed;

private:
    /* This and the two pointers below are borrowed and may be null; what they point to must stay
       alive while the window can still forward events. */
    CBasePane* pane;
    juce::ApplicationCommandTarget* commandTarget;
    juce::ApplicationCommandManager* commandManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDetachedWindow)
};
