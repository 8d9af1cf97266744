#pragma once

#include "designer_ui/BasePane.h"
#include "designer_ui/PropertyPanel.h"

class CEditableControl;

/**
    The properties pane: the property grid of the selected control, or of the module when no
    control is selected. Rebuilds of the grid can be held back while a batch of edits runs.

    Message thread only.
*/
class CPropertiesPane : public CBasePane
{
public:
    explicit CPropertiesPane (CGlobalsServer* server);
    ~CPropertiesPane() override;

    CPropertyPanel* GetPropertyPanel() { return &propertyPanel; }

    /** false holds rebuilds back one more time; true releases one hold and, at the last one,
        shows what was recorded meanwhile. */
    void EnablePropertyPanelUpdates (bool enable);

    /** Replaces the rows by the control's, or the module's for none; while rebuilds are held back
        it only remembers what to show, and a rebuild asked for from inside one is dropped. */
    void RebuildPropertyPanel (CEditableControl* control);

    /** The number of holds on grid rebuilds now. */
    int GetSuspendedUpdateCount() const { return suspendedUpdateCount; }

    void OnBodyResized() override;

private:
    CPropertyPanel propertyPanel;
    int suspendedUpdateCount = 0;
    juce::Uuid controlRememberedWhileSuspended{ juce::Uuid::null() };
    bool bRebuildRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPropertiesPane)
};
