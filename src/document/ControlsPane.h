#pragma once

#include "designer_controls/ControlTypes.h"
#include "designer_ui/BasePane.h"
#include "designer_ui/OruListbox.h"

/**
    The control palette: one row per control kind, dragged onto the module to add a control of
    that kind. The module's drop handling knows the palette by its list's name "ControlsList".

    Message thread only.
*/
class CControlsPane : public CBasePane, public juce::DragAndDropContainer
{
public:
    explicit CControlsPane (CGlobalsServer* server);
    ~CControlsPane() override;

    /** The kind whose row has that id; 0 when no kind row has it. */
    TControlTypes GetControlTypeFromUUID (juce::Uuid id) const;

    COruListbox& GetList() { return list; }

    void PaintBody (juce::Graphics& g, int width, int height) override;
    void OnBodyResized() override;
    void OnMinimized() override;
    void OnRestored() override;

    /** The number of type values; each has a row id, though not every value has a row. */
    static constexpr int numTypeValues = 37;

private:
    COruListbox list{ "ControlsList" };
    juce::Uuid rowIds[numTypeValues];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CControlsPane)
};
