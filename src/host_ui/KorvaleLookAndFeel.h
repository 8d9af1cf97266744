#pragma once

#include "components/StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The host style: flat grey panels, a yellow highlight and near-black text, with button and
    tab colours looked up by name in a table of named colours, radio buttons and the combo-box
    arrow drawn from SVG pictures. Everything not drawn here is the framework's fourth-generation
    drawing, shaped by the colour ids that SetUpDefaultColorScheme installs.

    Button properties read: "style" ("round" for the rounded style), "curveSize", and the colour
    texts "backButtonColor" and "textColor" (hexadecimal AARRGGBB). A label whose "multiLine"
    property is "on" is drawn as word-wrapped lines.
*/
class KorvaleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaleLookAndFeel();
    ~KorvaleLookAndFeel() override;

    /** Installs the base colours' colour ids, the named colours, the default typeface and the
        radio pictures. The base colours must hold their values before the call. */
    void SetUpDefaultColorScheme();

    /** The colour of a name, or transparent black when the table has no such name. */
    juce::Colour GetNamedColour (const juce::String& name) const;

    /** Sets the colour of a name, adding the entry when missing. */
    void SetNamedColour (const juce::String& name, juce::Colour colour);

    /** A colour text as the host style reads it: every hexadecimal digit shifts in from the
        right, every other character is skipped ("#fffee600" and "fffee600" give 0xFFFEE600). */
    static juce::Colour ParseColourText (const juce::String& text);

    /** Where multi-line label drawing learns its API level: the stored level of a runtime
        label's module when it has one, else the Java engine's API version. The module layer
        installs it at start; without one the level is 0, the engine's answer when it cannot tell. */
    using ApiLevelSource = std::function<int (juce::Label&)>;
    static void SetApiLevelSource (ApiLevelSource source);
    static int GetApiLevelFor (juce::Label& label);

    /** Resolves the default sans-serif family and any family this system lacks to an installed one. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** Sets the family the default sans-serif font stands for. */
    void SetDefaultSansSerifFamily (const juce::String& family);

    int getDefaultScrollbarWidth() override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    int getTabButtonSpaceAroundImage() override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

protected:
    juce::String defaultSansSerifFamily;

    StateImage comboArrow;
    StateImage radioOn;
    StateImage radioOff;
    juce::HashMap<juce::String, juce::Colour> colourMap{ 101 };
    juce::Font popupMenuFont;

    juce::Colour fillLight, outlineLight, outlineDark, fillMid, backgroundDark, highlight, textDark;

private:
    void DrawMultiLineLabelText (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                 juce::Rectangle<int> textArea);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaleLookAndFeel)
};
