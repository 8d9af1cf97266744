#pragma once

#include "KorvaleComponent.h"
#include "NumberEditor.h"

/**
    The text label of the Java module API: one line or wrapped lines of text, optionally edited
    in place by the user, optionally an integer number editor, optionally highlighted while the
    mouse is over it. Every change of its text that notifies (an edit, a text from Java, a number
    change) is reported to the Java object's "SetText", so Java always holds the text shown.

    Message thread only, except SetZeText (queued from other threads) and the static setters,
    which follow the components' thread rule.
*/
class Cable;

class KorvaleLabel : public juce::Label, public KorvaleComponent, public juce::Label::Listener, public CNumberEditor
{
public:
    explicit KorvaleLabel (KorvaleObjects* objects);
    ~KorvaleLabel() override;

    /** Any thread: sets the text (notifying synchronously unless `silent`); off the message thread
        the change goes through the update queue, where only the latest text of a burst stays. */
    void SetZeText (juce::String text, bool silent);

    /** "Trebuchet MS" becomes "Trebuchet"; "Arial Black" is never bold or italic. */
    void SetZeFont (juce::String faceName, int height, bool bold, bool italic);

    void SetZeMultiline (bool on);

    /** Tells the Java object the text, unless it is not bound or Java notifications are held. */
    void OnLabelTextChanged (const juce::String& text);

    /** Justification from the ordinal of KorvaleLabel.Justification; 0 to 6 keep the other axis. */
    static int JustificationForOrdinal (int ordinal, int current);

    /** The label takes clicks for itself and its children exactly when it needs mouse events. */
    void UpdateClickInterception();

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    // KorvaleComponent
    void Destroy() override { UnloadSkinAndDelete(); }
    void handleAsyncUpdate() override;
    bool ShouldSaveToPresetTree() override;
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;
    bool NeedsMouseEvents() override;

    // CNumberEditor
    void SetEditorFunctionEnabled (bool on) override;
    void OnNumberEditorValueChanged (int value) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //==============================================================================
    // The natives of korvale/core/KorvaleLabel: each converts its arguments on the calling thread
    // and applies the change by the components' thread rule.
    static void SetNativeText (JNIEnv* env, jobject object, jstring text);
    static void SetFont (JNIEnv* env, jobject object, jstring faceName, int height, bool bold, bool italic);
    static void SetJustificationFlags (JNIEnv* env, jobject object, jobject justification);
    static void SetEditable (JNIEnv* env, jobject object, bool onSingleClick, bool onDoubleClick);
    static void SetMultiLineEdit (JNIEnv* env, jobject object, bool on);
    static void SetLabelColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour);
    static void SetBorderSize (JNIEnv* env, jobject object, int size);
    static void SetHorizScale (JNIEnv* env, jobject object, double scale);
    static void SetIsNumberEditor (JNIEnv* env, jobject object, bool on);
    static void SetNumberEditorRange (JNIEnv* env, jobject object, int minimum, int maximum);
    using CNumberEditor::SetNumberEditorRange;
    static void SetTextHoverColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetHasCustomTextHoverColor (JNIEnv* env, jobject object, bool on);
    static void SetNumberEditorInterval (JNIEnv* env, jobject object, int interval);
    using CNumberEditor::SetNumberEditorInterval;
    static void SetNumberEditorUsesMouseWheel (JNIEnv* env, jobject object, bool on);

    /** Off until the main interface is built: the mouse wheel changes no label before that. */
    static bool sbAllowMouseWheelForTesting;

    juce::Font mFont;
    bool mbMultiLine = false;
    juce::String mPendingText;
    bool mbTextPending = false;
    juce::Colour mTextHoverColor{ 0xFF000000 };
    juce::Colour mNormalTextColor{ 0xFF000000 };
    bool mbHasCustomTextHoverColor = false;
    bool mbHovering = false;

    /** "SetText" of the bound Java object; null for a label Java did not make. */
    jmethodID mSetTextMethod = nullptr;

protected:
    // The label's own editor hook stays visible beside the listener's of the same name.
    using juce::Label::editorShown;
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;

private:
    /** Hides the patch cables that cross the label, so that none is drawn over its editor, or
        shows again those it hid. */
    void SetCrossingCablesHidden (bool hide);

    /** The cables hidden while the editor is shown; they are shown again also when the label goes first. */
    juce::Array<juce::WeakReference<Cable>> hiddenCables;

    /** Guards the preset text handed from a loading thread to the message thread. */
    juce::CriticalSection pendingLock;

    JUCE_DECLARE_NON_COPYABLE (KorvaleLabel)
};
