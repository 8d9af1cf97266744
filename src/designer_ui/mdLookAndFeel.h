#pragma once

#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/TListboxProperties.h"
#include "host_ui/KorvaleLookAndFeel.h"

/**
    The designer's one look-and-feel: the host style with the designer's dark grey and yellow
    colour scheme, its own colour identifiers, the combo-box arrow pictures and the default look
    of its lists. It draws text buttons, combo boxes, window title bars and their buttons, tab
    widths and property rows in the designer's way; everything else is the host style's.
*/
class CModuleDesignerLookAndFeel : public KorvaleLookAndFeel
{
public:
    CModuleDesignerLookAndFeel();
    ~CModuleDesignerLookAndFeel() override;

    /** The default look of the designer's lists, refreshed from the colours by the constructor. */
    static TListboxProperties msListboxProperties;

    /** Refreshes msListboxProperties from this look-and-feel's colours. */
    void InitializeDefaultListboxProperties();

    /** Gives a designer list box this look-and-feel's list colours as its own colours. */
    void SetListboxCustomColors (juce::ListBox* listbox);

    /** The combo-box arrow: normal, hover and pushed pictures, 29 x 29. */
    StateImage& GetDropdownArrowImage() { return dropdownArrow; }

    /** A colour of this look-and-feel's own table; opaque black when it has none. */
    juce::Colour GetOwnColour (int colourId) const;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
    void drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                          juce::PropertyComponent& component) override;
    void drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                     juce::PropertyComponent& component) override;

private:
    void SetDesignerColours();

    StateImage dropdownArrow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CModuleDesignerLookAndFeel)
};

/**
    A title-bar button of the designer's windows: a flat square in the window-button colour with
    a vector symbol in the middle, drawn inverted while the mouse is over it.
*/
class ModuleDesignerLookAndFeel_DocumentWindowButton : public juce::Button
{
public:
    ModuleDesignerLookAndFeel_DocumentWindowButton (const juce::String& name, juce::Colour colour,
                                                    const juce::Path& normalShape, const juce::Path& toggledShape);
    ~ModuleDesignerLookAndFeel_DocumentWindowButton() override = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour GetSymbolColour() const { return colour; }
    const juce::Path& GetNormalShape() const { return normalShape; }
    const juce::Path& GetToggledShape() const { return toggledShape; }

    /** The area the symbol is fitted into, for a button of this size. */
    static juce::Rectangle<float> GetSymbolArea (int width, int height);

private:
    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleDesignerLookAndFeel_DocumentWindowButton)
};
