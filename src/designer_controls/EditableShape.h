#pragma once

#include "designer_controls/RoutedControl.h"

/** What distinguishes the rectangle from the ellipse beyond their rows of the kind table (whose
    skin type is also the root of the shape's undo keys, "rectangle.bgColor"): messages, keys,
    templates and the corner. */
struct TShapeKind
{
    TControlTypes type;
    const char* rebuildMessage;
    const char* changedText;

    /** The property identifiers of its control tree. */
    const juce::Identifier &backgroundColor, &borderColor, &borderSize;

    /** Null for a shape without rounded corners. */
    const juce::Identifier* cornerSize;

    /** Line keys and templates of the colour, border colour, border size and corner lines. */
    const char* lineKeys[4];
    const char* fillTemplate;
};

/**
    The drawn shapes of a panel, a rectangle (control type 32) and an ellipse (33): a fill, an
    optional border and, for the rectangle, rounded corners, all kept in the control tree. A new
    shape is a background object.
*/
class CEditableShape : public CRoutedControl<juce::Component>
{
public:
    CEditableShape (const TShapeKind& kind, CGlobalsServer* server);
    ~CEditableShape() override = default;

    juce::Colour GetBackgroundColor() const;
    juce::Colour GetBorderColor() const;
    int GetBorderSize() const;
    int GetCornerSize() const;

    void actionListenerCallback (const juce::String& message) override;
    bool ShouldResetToSkinDefaultSizeWhenSkinIsChanged() override { return false; }
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    bool CanBeBackgroundObject() const override { return true; }
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void OnUserSkinSelectionChanged (bool) override {}
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    const TShapeKind& kind;

    /** Name the two colour rows and their dialogs. */
    const juce::Uuid backgroundRowId, borderRowId;

protected:
    void PaintRuntime (juce::Graphics& g) override;

private:
    bool IsOwnProperty (const juce::Identifier& key) const;
    juce::String UndoKeyOf (const juce::Identifier& key) const;
    const juce::Identifier* ColourPropertyOf (juce::Uuid rowId) const;
    void TellShapeChanged();

    JUCE_DECLARE_NON_COPYABLE (CEditableShape)
};
