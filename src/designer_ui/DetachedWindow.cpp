/*
 * Hosts a pane in its own desktop window and passes on what happens there. Close and minimise
 * events go to the pane, command queries to the command target, and key presses through the
 * command manager's key mappings. Pane, target and manager are plain pointers the window does not
 * delete, and each is tested for null before use.
 */
#include "DetachedWindow.h"

#include "designer_ui/BasePane.h"

// The base is told not to add itself to the desktop: during its constructor the style flags
// overridden below would not be used yet.
CDetachedWindow::CDetachedWindow (const juce::String& name, CBasePane* contentPane,
                                  juce::ApplicationCommandTarget* target, juce::ApplicationCommandManager* manager)
    : juce::ResizableWindow (name, false), pane (contentPane), commandTarget (target), commandManager (manager)
{
}

CDetachedWindow::~CDetachedWindow()
{
    removeKeyListener (this);
    clearContentComponent();
}

void CDetachedWindow::userTriedToCloseWindow()
{
    if (pane != nullptr)
        pane->userTriedToCloseWindow();
}

void CDetachedWindow::minimisationStateChanged (bool isNowMinimised)
{
    if (pane != nullptr)
        pane->minimisationStateChanged (isNowMinimised);
}

int CDetachedWindow::getDesktopWindowStyleFlags() const
{
    // On the task bar, with a title bar, a resizable frame and all three buttons, without a shadow.
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasTitleBar |
           juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasMinimiseButton |
           juce::ComponentPeer::windowHasMaximiseButton | juce::ComponentPeer::windowHasCloseButton;
}

juce::ApplicationCommandTarget* CDetachedWindow::getNextCommandTarget()
{
    // Skips to the target after commandTarget, since the methods below already answer for
    // commandTarget itself.
    return commandTarget != nullptr ? commandTarget->getNextCommandTarget() : nullptr;
}

void CDetachedWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    if (commandTarget != nullptr)
        commandTarget->getAllCommands (commands);
}

void CDetachedWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandTarget != nullptr)
        commandTarget->getCommandInfo (commandID, result);
}

bool CDetachedWindow::perform (const InvocationInfo& info)
{
    return commandTarget != nullptr && commandTarget->perform (info);
}

bool CDetachedWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (commandTarget == nullptr || commandManager == nullptr || commandManager->getKeyMappings() == nullptr)
        return false;

    auto commandID = commandManager->getKeyMappings()->findCommandForKeyPress (key);

    // The mappings return 0 for an unassigned key; false lets other handlers have it.
    if (commandID < 1)
        return false;

    // Runs the command before returning (false: not asynchronously), so the result tells whether
    // the key was used.
    return commandManager->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandID), false);
}
