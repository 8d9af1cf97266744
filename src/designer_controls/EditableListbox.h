#pragma once

#include "designer_controls/RoutedControl.h"
#include "designer_ui/OruListbox.h"

/**
    The designer list box (control type 6): a placeholder kind that older projects can hold. It
    shows three sample rows so that its size and place can be judged; it has no skin, no rows of
    its own in the property grid and no Java class.
*/
class CEditableListbox : public CRoutedControl<COruListbox>
{
public:
    explicit CEditableListbox (CGlobalsServer* server);
    ~CEditableListbox() override = default;

    /** Appends the sample rows "item 1" to "item 3". */
    void Init() override;
    juce::String getTooltip() override { return ComposeTooltip(); }

protected:
    bool PreviewKeyPressed (const juce::KeyPress& key) override { return juce::ListBox::keyPressed (key); }

private:
    JUCE_DECLARE_NON_COPYABLE (CEditableListbox)
};
