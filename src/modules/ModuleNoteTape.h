#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Module;

/** The style of a label that has none chosen. */
constexpr const char* DEFAULT_STYLE = "Dynamo Red";

/** The text of a label created without one. */
constexpr const char* DEFAULT_NOTE_TEXT = "Edit Me";

/** The state of one label as its undo records keep it. */
struct TapeStuff
{
    /** In the module's coordinates. */
    juce::Rectangle<int> bounds;
    juce::String style;
    juce::String text;
};

/**
    A note label stuck on a module's panel: an editable text over a strip of label-maker or
    masking tape. It is moved by its body and stretched by its ends with the mouse inside the
    module, edited by a double-click or its menu, recoloured from its menu, and records each of
    these changes as an "Edit Label" step on the cabinet manager's undo manager.

    The module creates, lists and deletes its labels. Message thread only.
*/
class ModuleNoteTape : public juce::Component, public juce::Label::Listener, public juce::TextEditor::Listener
{
public:
    ModuleNoteTape (Module* module, juce::String text);
    ~ModuleNoteTape() override;

    /** Applies a style by name; an unknown name or the current one changes nothing. */
    void SetStyle (juce::String styleName, bool undoable);

    void FillTapeStuff (TapeStuff& stuff);

    /** Writes "text", "style" and "bounds" into the node, without undo. */
    void SaveToPresetTree (juce::ValueTree& node);
    void LoadFromPresetTree (juce::ValueTree& node);

    /** Opens the text editor of the label. */
    void ShowEditor();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void labelTextChanged (juce::Label* labelThatHasChanged) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** One style of label. */
    struct _noteStuff
    {
        juce::Font font;
        int fontHeight = 0;
        juce::Colour textColour;
        /** The selection colour in the text editor. */
        juce::Colour highlightColour;
        const void* leftPNG = nullptr;
        const void* middlePNG = nullptr;
        const void* rightPNG = nullptr;
        int leftPNGSize = 0;
        int middlePNGSize = 0;
        int rightPNGSize = 0;
    };

    /** Ids of the label menu's items; a style's item is firstStyleItem plus its index. */
    enum MenuIds
    {
        menuEdit = 1,
        menuRemove = 4,
        menuRemoveAll = 5,
        menuFirstStyle = 1000
    };

    /** Pointer zones of hitTest. */
    enum Zones
    {
        zoneOutside = 0,
        zoneBody,
        zoneLeftEdge,
        zoneRightEdge
    };

    static constexpr int defaultWidth = 90;
    static constexpr int tapeHeight = 19;
    static constexpr int minimumWidth = 40;
    static constexpr int edgeZoneWidth = 5;

    /** Room kept beside the text while typing. */
    static constexpr int typingMargin = 20;

    juce::Label label;
    juce::WeakReference<Module> module;

    /** The bounds at the last mouse press, and when the text editor last opened. */
    juce::Rectangle<int> dragStartBounds;
    juce::Rectangle<int> editStartBounds;

    /** The last press was made with the left button; cleared at every release. */
    bool leftButtonDown = false;

    int hoverZone = zoneOutside;
    bool showHighlight = false;

    /** The text as last recorded for undo. */
    juce::String committedText;

    /** The label's number, unique in the process; undo records find the label by it. */
    juce::uint32 tapeID = 0;

    juce::String style;
    juce::StringArray styleNames;
    juce::HashMap<juce::String, _noteStuff> noteStuffByStyle;
    juce::Image leftImage, rightImage, middleImage;

    /** The next label's number. */
    static juce::uint32 tapeIDGenerator;

private:
    /** The zone of a point in the label's own coordinates. */
    int ZoneAt (int x, int y) const;

    /** The zone of the last press: a drag moves or stretches by it, wherever the pointer has
        been hit-tested since. */
    int pressZone = zoneOutside;

    void BuildStyles();
    void ShowMenu (const juce::MouseEvent& e);
    void RecordEdit (const TapeStuff& before);
    juce::UndoManager* GetUndoManager() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleNoteTape)
    JUCE_DECLARE_NON_COPYABLE (ModuleNoteTape)
};
