#pragma once

#include "KorvaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The curve control of a module panel and the native side of korvale/core/KorvaleCurve: one
    curve segment from a start value to an end value, bent by one control point (quadratic) or two
    (cubic), over a background with an optional border and a dotted guide line between the ends.
    The user drags square handles, or, in the single-value mode (quadratic, control point 1 with one
    free coordinate, no end handles), drags anywhere to move control point 1 along its diagonal.
    Java hears each edit through "OnValueEdited" with both control points.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the control.
*/
class KorvaleCurveControl : public juce::Component,
                            public KorvaleComponent,
                            public juce::ChangeBroadcaster,
                            public juce::SettableTooltipClient
{
public:
    /** What a point of the control hits. */
    enum TCurveHitType
    {
        hitCurve = 0,
        hitControlPoint1 = 1,
        hitControlPoint2 = 2,
        hitStartPoint = 3,
        hitEndPoint = 4,
        hitNothing = 5
    };

    explicit KorvaleCurveControl (KorvaleObjects* objects);
    ~KorvaleCurveControl() override;

    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;
    juce::String getTooltip() override { return GetTooltipText(); }
    void OnLoadSkin (SkinObj&) override {}

    /** Gives back the skin's resources and deletes the control. */
    void Destroy() override { UnloadSkinAndDelete(); }

    juce::String WantsSkinType() override { return "curveControl"; }
    bool WantsToShowToolTips() override { return true; }
    bool CanEditValueDirectly() override { return true; }
    void GetResourcesUsed (juce::Array<KorvResource*>&) override {}

    /** The free coordinate of control point 1: its x with edit type 2, else its y; not scaled by the range. */
    double GetComponentNormalizedValue() override { return GetFreeCoordinate(); }
    double GetComponentValue() override { return GetFreeCoordinate(); }

    /** Store the value into the free coordinate of control point 1 (the other one follows it in the
        single-value edit types); Java hears the control points when notifyJava is set. */
    void SetComponentNormalized (double value, bool updateGui, bool notifyJava, bool notifyListeners) override;
    void SetComponentValue (double value, bool updateGui, bool notifyJava) override;
    bool CanRandomizeValue() override { return true; }
    bool NeedsMouseEvents() override { return editable; }

    /** Called at the end of a drag that changed something, with what was dragged. */
    virtual void OnValueChangedViaDrag (TCurveHitType) {}

    /** One control-point coordinate by its preset property name; Java hears the control points.
        Off the message thread it does nothing: the update queue applies it there. */
    void SetDoublePropertyValue (double value, const juce::String& property, bool updateGui, bool notifyJava) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    //==============================================================================
    juce::String GetControlPoint1XPropertyName() const { return name + ".ctrl1.x"; }
    juce::String GetControlPoint1YPropertyName() const { return name + ".ctrl1.y"; }
    juce::String GetControlPoint2XPropertyName() const { return name + ".ctrl2.x"; }
    juce::String GetControlPoint2YPropertyName() const { return name + ".ctrl2.y"; }

    TCurveHitType GetHitType (juce::Point<float> point) const;

    /** Quadratic, control point 1 with one free coordinate and no end handles: the whole control
        edits one value. */
    bool IsSingleValue() const;

    /** The top-left corners of the handle squares. */
    juce::Point<int> StartHandle() const;
    juce::Point<int> EndHandle() const;
    juce::Point<int> ControlPointHandle (float x, float y) const;

    // Entry points of the Java natives; any thread.
    static void SetBackgroundColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                          int state);
    static void SetBorderColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha, int state);
    static void SetCurveColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha, int state);
    static void SetDottedLineColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                          int state);
    static void SetBorderSizeNative (JNIEnv* env, jobject object, float size);
    static void SetCurveThicknessNative (JNIEnv* env, jobject object, float thickness);
    static void SetStartValueNative (JNIEnv* env, jobject object, float value);
    static void SetEndValueNative (JNIEnv* env, jobject object, float value);
    /** The range in either order; every value is then kept inside it. */
    static void SetRangeNative (JNIEnv* env, jobject object, float a, float b);
    /** A curve that is not editable takes no mouse events at all. */
    static void SetEditableNative (JNIEnv* env, jobject object, bool editable);
    static void SetHorizontalNative (JNIEnv* env, jobject object, bool horizontal);
    static void SetHasRoundedCornersNative (JNIEnv* env, jobject object, bool rounded);
    /** 0 cubic, anything else quadratic. */
    static void SetCurveTypeNative (JNIEnv* env, jobject object, int type);
    /** 1 x follows y, 2 y follows x, anything else both free. */
    static void SetControlPointEditTypeNative (JNIEnv* env, jobject object, int type);
    static void SetControlPoint1Native (JNIEnv* env, jobject object, float x, float y);
    static void SetControlPoint2Native (JNIEnv* env, jobject object, float x, float y);

    //==============================================================================
    /** 0 normal, 1 hover, 2 pushed, 3 disabled: selects the colours. */
    int visualState = 0;
    juce::Colour backgroundColours[4];
    juce::Colour borderColours[4];
    juce::Colour curveColours[4];

    /** The guide line's colours. */
    juce::Colour dottedLineColours[4];

    /** Stroke of the curve and guide line, and the inset of the drawing area. */
    float curveThickness = 1.0f;

    /** 0 draws no border. */
    float borderSize = 0.0f;
    bool roundedCorners = true;
    float startValue = 0.5f;
    float endValue = 0.5f;
    juce::Point<float> controlPoint1{ 0.5f, 0.5f };

    /** Used by the cubic curve only. */
    juce::Point<float> controlPoint2{ 0.5f, 0.5f };

    /** What was grabbed, as it was at the press. */
    juce::Point<float> dragSnapshot{ 0.5f, 0.5f };

    /** What a double click without value editing puts into every control-point coordinate. */
    float defaultControlPointValue = 0.5f;
    float rangeMinimum = 0.0f;
    float rangeMaximum = 1.0f;
    float cornerSize = 4.0f;
    bool editable = true;
    bool startHandleEnabled = false;
    bool endHandleEnabled = false;

    /** Time runs left to right and values upwards; else top to bottom and values rightwards. */
    bool horizontal = true;

    /** Mouse moves hit-test the handles whatever the edit type. */
    bool hoverHitTestAlways = false;

    /** 0 both coordinates free; 1 x follows y (x = min + max - y); 2 y follows x. */
    int controlPointEditType = 0;

    /** 0 cubic, 1 quadratic. */
    int curveType = 1;

    /** Outline colours of the handles: control point 1, control point 2, start, end. */
    juce::Colour handleColours[4] = { juce::Colour (255, 55, 55), juce::Colour (255, 55, 55),
                                      juce::Colour (255, 55, 55), juce::Colour (255, 55, 55) };
    TCurveHitType dragHit = hitCurve;
    TCurveHitType hoverHit = hitCurve;
    int handleSize = 8;
    jmethodID javaOnValueEditedMethod = nullptr;

    /** Control point 1 this close to the middle of both axes draws a straight line. */
    double straightLineTolerance = 0.01;

private:
    double GetFreeCoordinate() const { return controlPointEditType == 2 ? controlPoint1.x : controlPoint1.y; }
    void SetFreeCoordinate (double value);
    float Clamp (float v) const;
    float Normalised (float v) const;
    juce::Point<float> EffectiveControlPoint1() const;
    juce::Point<float> PointAt (float time, float value) const;
    juce::Path CurvePath() const;
    juce::MouseCursor EditCursor() const;
    void TellJava();
    void ShowTip (bool whileDragging, bool untilMouseMoves);
    static bool HandleContains (juce::Point<int> corner, int size, juce::Point<int> point);
    using ColourSet = juce::Colour[4];
    static void SetColours (JNIEnv* env, jobject object, ColourSet KorvaleCurveControl::*colours, int red, int green,
                            int blue, int alpha, int state);

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleCurveControl)
    JUCE_DECLARE_NON_COPYABLE (KorvaleCurveControl)
};
