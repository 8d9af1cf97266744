#pragma once

#include "KorvaleComponent.h"

/**
    A straight line of the Java module API between two points of its module's panel, in one
    colour and thickness, optionally ending in an arrow head. The component is as large as the
    line plus a margin, so the controls beside it stay reachable, and the Java object is told
    its bounds through "_SetRectangle". Drawing and sizing read the geometry through the virtual
    getters, so a derived designer control draws from its own data. Message thread only, except
    the static natives, which follow the components' thread rule.
*/
class KorvaleLine : public juce::Component, public KorvaleComponent
{
public:
    explicit KorvaleLine (KorvaleObjects* objects);
    ~KorvaleLine() override = default;

    juce::String WantsSkinType() override { return {}; }
    void OnLoadSkin (SkinObj&) override {}
    void Destroy() override { UnloadSkinAndDelete(); }
    void GetResourcesUsed (juce::Array<KorvResource*>&) override {}

    virtual juce::Colour GetLineColor() const { return lineColor; }
    virtual float GetLineThickness() const { return lineThickness; }
    virtual int GetStartXPosition() const { return startX; }
    virtual int GetStartYPosition() const { return startY; }
    virtual int GetEndXPosition() const { return endX; }
    virtual int GetEndYPosition() const { return endY; }
    virtual bool HasArrow() const { return hasArrow; }
    virtual float GetArrowWidth() const { return arrowWidth; }
    virtual float GetArrowLength() const { return arrowLength; }

    /** The least margin round the line. */
    virtual float MarginExtra() const { return 1.0f; }

    virtual void UpdateMargin();
    virtual void UpdateWidthAndHeight (juce::UndoManager* undoManager);
    virtual void UpdateComponentPosition (juce::UndoManager* undoManager);

    /** Margin, position and size from the points, then tells Java the bounds and repaints. */
    virtual void UpdateSizeAndPosition (juce::UndoManager* undoManager);

    void paint (juce::Graphics& g) override;

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    /** Repaints the owning module over the line's bounds grown by one pixel. */
    void RepaintModuleOverLine();

    /** Repaints the whole owning module, when there is one. */
    void RepaintModule();

    // The natives of korvale/core/KorvaleLine.
    static void SetLineColorNative (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetLineWidthNative (JNIEnv* env, jobject object, float thickness);
    static void SetStartPositionNative (JNIEnv* env, jobject object, int x, int y);
    static void SetEndPositionNative (JNIEnv* env, jobject object, int x, int y);
    static void SetPositionNative (JNIEnv* env, jobject object, int startX, int startY, int endX, int endY);
    static void SetHasArrowNative (JNIEnv* env, jobject object, bool hasArrow);
    static void SetArrowWidthNative (JNIEnv* env, jobject object, float width);
    static void SetArrowLengthNative (JNIEnv* env, jobject object, float length);

    juce::Colour lineColor{ 0xFFA5A5A5 };
    float lineThickness = 0.0f;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    bool hasArrow = false;
    float arrowWidth = 0.0f;
    float arrowLength = 0.0f;
    float margin = 0.0f;

    /** "_SetRectangle" of the bound Java object; null when the class has none. */
    jmethodID setRectangleMethod = nullptr;

    /** The Java object is never told the bounds (the designer's line sets it). */
    bool bNoRectangleCallback = false;

    JUCE_DECLARE_NON_COPYABLE (KorvaleLine)
};
