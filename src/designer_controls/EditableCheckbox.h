#pragma once

#include "designer_controls/EditableControl.h"

/**
    The designer check box (control type 13): a plain framework check box labelled "Checkbox"
    that stored projects may hold. It has no runtime control, no skin, no rows and no Java; in
    design mode the mouse and keys go to the editing layer, in preview mode it ticks when clicked.
*/
class CEditableCheckbox : public juce::ToggleButton, public CEditableControl
{
public:
    explicit CEditableCheckbox (CGlobalsServer* server);
    ~CEditableCheckbox() override = default;

    /** The label's near-transparent red, which every paint sets again. */
    static constexpr juce::uint32 faintRed = 0x0FF00000;

    void Init() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    JUCE_DECLARE_NON_COPYABLE (CEditableCheckbox)
};
