#pragma once

#include "designer_ui/BasePane.h"
#include "designer_ui/PropertyPanel.h"

class CEditableControl;

/**
    The properties pane: the property grid of the selected control, or of the module when no
    control is selected. Rebuilds of the grid can be held back while a batch of edits runs, so
    that the grid is rebuilt once at the end for the control that should then be shown.

    Message thread only.
*/
class CPropertiesPane : public CBasePane
{
public:
    explicit CPropertiesPane (CGlobalsServer* server);
    ~CPropertiesPane() override;

    CPropertyPanel* GetPropertyPanel() { return &propertyPanel; }

    /** false holds rebuilds back one more time; true releases one hold and, when the last one is
        released, rebuilds once for what was asked meanwhile. */
    void EnablePropertyPanelUpdates (bool enable);

    /** Replaces the rows by the control's, or the module's for none; while rebuilds are held back
        it only remembers what to show, and a rebuild asked for from inside one is dropped. */
    void RebuildPropertyPanel (CEditableControl* control);

    /** The number of holds on grid rebuilds now. */
    int GetSuspendedUpdateCount() const { return updatesDisabledCount; }

    void paint (juce::Graphics& g) override;
    void OnBodyResized() override;
    void OnMinimized() override;
    void OnRestored() override;

private:
    CPropertyPanel propertyPanel;
    int updatesDisabledCount = 0;

    /** What the last rebuild asked for during a hold should show; none: the module's rows. */
    CEditableControl* pendingControl = nullptr;

    bool rebuilding = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPropertiesPane)
};
