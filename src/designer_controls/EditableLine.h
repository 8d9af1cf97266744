#pragma once

#include "components/KorvaleLine.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer line (control type 31): a straight line with an optional arrow head, placed by
    its two end points. The runtime line draws it; the end points, thickness, colour and arrow
    live only in the control tree, and the getters the runtime line draws through read them from
    there. The component's bounds are derived from the end points with a margin around them. The
    end points are dragged by their handles on the canvas.
*/
class CEditableLine : public CRoutedControl<KorvaleLine>
{
public:
    explicit CEditableLine (CGlobalsServer* server);
    ~CEditableLine() override = default;

    static const juce::Identifier idStartX, idStartY, idEndX, idEndY, idLineThickness, idLineColor, idHasArrow,
        idArrowWidth, idArrowLength;

    //==============================================================================
    // Geometry read from the control tree.

    int GetStartXPosition() const override;
    int GetStartYPosition() const override;
    int GetEndXPosition() const override;
    int GetEndYPosition() const override;
    float GetLineThickness() const override;
    juce::Colour GetLineColor() const override;
    bool HasArrow() const override;
    float GetArrowWidth() const override;
    float GetArrowLength() const override;

    /** The least margin around the end points, wide enough for the handles. */
    float MarginExtra() const override { return 5.0f; }

    /** Position and size are recorded in the control tree as well. */
    void UpdateComponentPosition (juce::UndoManager* undo) override;
    void UpdateWidthAndHeight (juce::UndoManager* undo) override;

    /** Re-derives the bounds from the end points: margin, position, size, then a repaint. */
    void UpdateSizeAndPosition (juce::UndoManager* undo) override;

    /** The module document owns and deletes the designer's line. */
    void Destroy() override {}

    /** Names the colour row and its dialog. */
    const juce::Uuid colourRowId;

    //==============================================================================
    void actionListenerCallback (const juce::String& message) override;

    /** Whoever placed the line may have sized its component: the bounds follow the end points. */
    void Init() override { UpdateSizeAndPosition (nullptr); }
    bool ShouldResetToSkinDefaultSizeWhenSkinIsChanged() override { return false; }
    void FillPropertyPanel (CPropertyPanel* panel) override;
    bool ShouldHaveSetPositionStatement() const override { return false; }
    bool ShouldHaveSetSizeStatement() const override { return false; }
    juce::String GenerateNewStatement() const override;
    bool CanBeBackgroundObject() const override { return true; }
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    //==============================================================================
    // Placement, hits and the end-point handles.

    void SetTopLeftPos (int x, int y, juce::UndoManager* undo) override;
    void SetInitialTopLeftPos (int x, int y, juce::UndoManager* undo) override;
    bool UsesConventionalResizeInterface() const override { return false; }
    void ValidatePosition (int& x, int& y) const override;
    int GetActualControlWidth() const override { return std::abs (GetStartXPosition() - GetEndXPosition()); }
    int GetActualControlHeight() const override { return std::abs (GetStartYPosition() - GetEndYPosition()); }
    bool hitTest (int x, int y) override;
    TEdgeType GetEdgeTypeFromPosition (const juce::MouseEvent& e) const override;
    juce::MouseCursor::StandardCursorType GetCursorTypeForPosition (const juce::MouseEvent& e) override;
    void OnMouseDrag (const juce::MouseEvent& e) override;
    bool OverlapsSelectionRect (juce::Rectangle<int> band) const override;
    void OnPaint (juce::Graphics& g) override;

    /** The side in pixels of the square end-point handles. */
    static constexpr int handleSize = 10;

    /** The key that names the line's undo steps of the end points. */
    static constexpr const char* positionUndoKey = "line.pos";

private:
    bool IsOwnProperty (const juce::Identifier& key) const;
    bool IsBackgroundObject() const { return controlTree.getProperty (idIsBackgroundObject, false); }
    /** The designer's undo manager for re-derived bounds; none while undo is off or while the
        undo manager itself is undoing (it restores the bounds it recorded). */
    juce::UndoManager* GeometryUndoManager() const;
    juce::Point<int> LocalStart() const;
    juce::Point<int> LocalEnd() const;
    juce::Rectangle<int> HandleSquare (juce::Point<int> localPoint) const;
    void TellLineChanged();

    /** Set while the constructor writes the defaults: the factory leaves the bounds at the origin. */
    bool building = true;

    JUCE_DECLARE_NON_COPYABLE (CEditableLine)
};
