#pragma once

#include "KorvaleComponent.h"
#include "StateImage.h"

/**
    The seven-segment digit display of the Java module API: a whole number right-aligned over a
    fixed number of cells, with blanked leading zeros and a minus sign, or per digit any set of
    the seven bars chosen from Java. Every look comes from its "digital-counter" skin. Message
    thread only, except the static natives.
*/
class KorvaleDigitalCounter : public juce::Component, public KorvaleComponent, public juce::SettableTooltipClient
{
public:
    /** One bar of a digit; the bar pictures are held and drawn in this order. */
    enum TDigCounter_Bar_Flags
    {
        barTop = 1,
        barTopLeft = 2,
        barTopRight = 4,
        barMiddle = 8,
        barBottomLeft = 16,
        barBottomRight = 32,
        barBottom = 64
    };

    /** What one cell shows: a digit picture (0 to 9), else the unlit digit with the bars set
        (the minus sign is the middle bar). */
    struct TCell
    {
        int digit = -1;
        int bars = 0;

        bool operator== (const TCell& other) const { return digit == other.digit && bars == other.bars; }
    };

    /** The number of digits is kept within 1 and maxDigits: the layout divides by it, and each
        digit holds a list entry. */
    KorvaleDigitalCounter (KorvaleObjects* objects, int numberOfDigits);
    ~KorvaleDigitalCounter() override;

    juce::String WantsSkinType() override { return "digital-counter"; }
    void OnLoadSkin (SkinObj& skin) override;
    void Destroy() override { UnloadSkinAndDelete(); }

    /** With the display flag: number mode, the value truncated and limited to the digits. */
    void SetComponentValue (double value, bool display, bool) override;

    void SetBarState (int digit, int bars);
    void ClearBarState (int digit);

    /** The cells from the left, as paint draws them. */
    juce::Array<TCell> GetCells() const;

    /** Cell k from the left, in component coordinates. */
    juce::Rectangle<int> GetCellBounds (int k) const;

    /** The justification flags of the Java enumeration's ordinal (left for unknown ones). */
    static int JustificationForOrdinal (int ordinal);

    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    // The natives of korvale/core/KorvaleDigitalCounter, by the components' thread rule.
    static void SetDigitsBars (JNIEnv* env, jobject object, int digit, int bars);
    static void ClearDigitsBars (JNIEnv* env, jobject object, int digit);
    static void SetJustificationFlags (JNIEnv* env, jobject object, jobject justification);

    /** Sets the number of digits and the limits that follow from it; the value becomes 0. */
    void SetNumDigits (int numberOfDigits);

    static constexpr int maxDigits = 64;

    StateImage backImage{ this };
    StateImage unlitDigitImage{ this };
    int numDigits = 1;
    bool showNumber = true;
    juce::OwnedArray<StateImage> digitImages;
    int value = 0;
    int maxValue = 9;
    int minValue = 0;
    int justification = juce::Justification::centred;
    juce::OwnedArray<StateImage> barImages;
    juce::Array<int> barStates;

    /** The skin sections of the bars, in flag order. */
    static const char* const barSections[7];

    JUCE_DECLARE_NON_COPYABLE (KorvaleDigitalCounter)
};
