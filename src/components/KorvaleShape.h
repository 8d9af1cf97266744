#pragma once

#include "KorvaleComponent.h"

/**
    The filled shapes of the Java module API: a fill colour and an optional border, drawn only
    from their colours and sizes, passing mouse events on to Java. Message thread only, except
    the static natives, which follow the components' thread rule.
*/
class KorvaleShape : public juce::Component, public KorvaleComponent
{
public:
    explicit KorvaleShape (KorvaleObjects* objects);
    ~KorvaleShape() override = default;

    juce::String WantsSkinType() override { return {}; }
    void OnLoadSkin (SkinObj&) override {}
    void Destroy() override { UnloadSkinAndDelete(); }
    void GetResourcesUsed (juce::Array<KorvResource*>&) override {}

    virtual juce::Colour GetBackgroundColor() const { return backgroundColor; }
    virtual juce::Colour GetBorderColor() const { return borderColor; }
    virtual int GetBorderSize() const { return borderSize; }

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    // The natives both Java shape classes share.
    static void SetFillColorNative (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetBorderColorNative (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetBorderSizeNative (JNIEnv* env, jobject object, int size);

    juce::Colour backgroundColor{ 0xFFA5A5A5 };
    juce::Colour borderColor{ 0xFF232323 };
    int borderSize = 0;

    JUCE_DECLARE_NON_COPYABLE (KorvaleShape)
};
