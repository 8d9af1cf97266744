/*
 * Shows a text that Java, a preset, the user or a number editor can change, and keeps Java, the
 * label and the number in agreement. Changes from the natives, the wheel and waiting presets go
 * through SetZeText, which sets the framework label and then the number. The label listens to
 * itself, so a text set with notification, or typed by the user, reaches Java through
 * labelTextChanged. While its text editor is open, the cables crossing the label are hidden. The
 * static natives convert their Java arguments first and post the rest to the label.
 */
#include "KorvaleLabel.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "modules/ThreadSafeOperations.h"
#include "patch/Cable.h"
#include "patch/CabinetMgr.h"

bool KorvaleLabel::sbAllowMouseWheelForTesting = false;

KorvaleLabel::KorvaleLabel (KorvaleObjects* objects)
    : KorvaleComponent (objects, this), CNumberEditor (this), mFont (14.0f)
{
    juce::Label::setFont (mFont);
    setJustificationType (juce::Justification::centredLeft);
    setBorderSize (juce::BorderSize<int> (1, 5, 1, 5));
    setMinimumHorizontalScale (0.0f);
    setEditable (false, false, false);
    // The label is its own listener: labelTextChanged, editorShown and editorHidden are called
    // only because of this registration.
    addListener (this);
}

KorvaleLabel::~KorvaleLabel()
{
    removeListener (this);

    // The framework drops an open editor without telling the label.
    if (! hiddenCables.isEmpty())
        SetCrossingCablesHidden (false);
}

//==============================================================================
void KorvaleLabel::SetZeText (juce::String text, bool silent)
{
    // The framework label may only be changed on the message thread, so on other threads the text
    // goes into the cabinet's update queue. Without a cabinet there is no queue and the text is
    // dropped.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
            korvaleObjects->cabinetMgr->GetUpdateQueue().AddThreadSafeAction (
                std::make_unique<TSSetLabelText> (this, text));

        return;
    }

    // The synchronous notification runs labelTextChanged before setText returns, so Java has the
    // text before the number below is updated. The framework sends none when the text is
    // unchanged, which also ends a round trip that comes back with the same text.
    setText (text, silent ? juce::dontSendNotification : juce::sendNotificationSync);

    if (mbIsNumberEditor)
        SetNumberEditorValue (text);
}

void KorvaleLabel::SetZeFont (juce::String faceName, int height, bool bold, bool italic)
{
    // The setters change the one stored font in place, so a horizontal scale set earlier by
    // SetHorizScale survives a change of face or height.
    mFont.setTypefaceName (faceName.equalsIgnoreCase ("Trebuchet MS") ? juce::String ("Trebuchet") : faceName);
    mFont.setHeight ((float) height);
    mFont.setBold (bold);
    mFont.setItalic (italic);

    // This face is used without bold and italic, whatever the caller asked for, so the two flags
    // set above are cleared again.
    if (faceName.equalsIgnoreCase ("Arial Black"))
    {
        mFont.setBold (false);
        mFont.setItalic (false);
    }

    juce::Label::setFont (mFont);
}

void KorvaleLabel::SetZeMultiline (bool on)
{
    // The flag is read in editorShown, so a change takes effect when an editor is next opened and
    // not in one that is already open.
    mbMultiLine = on;
    getProperties().set ("multiLine", on ? "on" : "");
}

void KorvaleLabel::OnLabelTextChanged (const juce::String& text)
{
    // Nothing is sent before the Java method is known, once the module is gone, or while a file
    // dialog is open.
    if (mSetTextMethod == nullptr || module.get() == nullptr || IsFileDialogOpen())
        return;

    auto* engine = JavaEngine::GetInstance();
    auto* env = engine->GetJNIEnv();
    auto javaText = env != nullptr ? env->NewStringUTF (text.toRawUTF8()) : nullptr;

    engine->CallVoidMethod (javaObject, mSetTextMethod, javaText, JNI_FALSE);

    // On a thread that was not entered from Java, a local reference lives until the thread
    // detaches, so without this each text change would leave one string behind. The environment is
    // fetched anew and checked after the Java call.
    if (auto* again = engine->GetJNIEnv(); again != nullptr && javaText != nullptr)
        again->DeleteLocalRef (javaText);
}

void KorvaleLabel::labelTextChanged (juce::Label* label)
{
    if (label != nullptr)
        OnLabelTextChanged (label->getText());
}

// Ordinals 0 to 6 replace the flags of one axis and keep those of the other; 7 to 15 replace both.
// From centredRight, ordinal 0 keeps verticallyCentred and adds left, which is centredLeft. The
// cases follow the order of the Java enum's constants, so the two must change together. An unknown
// ordinal gives plain left.
int KorvaleLabel::JustificationForOrdinal (int ordinal, int current)
{
    constexpr int vertical =
        juce::Justification::top | juce::Justification::bottom | juce::Justification::verticallyCentred;
    constexpr int horizontal = juce::Justification::left | juce::Justification::right |
                               juce::Justification::horizontallyCentred | juce::Justification::horizontallyJustified;

    switch (ordinal)
    {
        case 0:
            return (current & vertical) | juce::Justification::left;
        case 1:
            return (current & vertical) | juce::Justification::right;
        case 2:
            return (current & vertical) | juce::Justification::horizontallyCentred;
        case 3:
            return (current & horizontal) | juce::Justification::top;
        case 4:
            return (current & horizontal) | juce::Justification::bottom;
        case 5:
            return (current & horizontal) | juce::Justification::verticallyCentred;
        case 6:
            return (current & vertical) | juce::Justification::horizontallyJustified;
        case 7:
            return juce::Justification::centred;
        case 8:
            return juce::Justification::centredLeft;
        case 9:
            return juce::Justification::centredRight;
        case 10:
            return juce::Justification::centredTop;
        case 11:
            return juce::Justification::centredBottom;
        case 12:
            return juce::Justification::topLeft;
        case 13:
            return juce::Justification::topRight;
        case 14:
            return juce::Justification::bottomLeft;
        case 15:
            return juce::Justification::bottomRight;
        default:
            return juce::Justification::left;
    }
}

// When nothing needs the mouse, clicks fall through to whatever lies behind the label. The result
// is not updated by itself, so code that changes one of the conditions in NeedsMouseEvents has to
// call this afterwards.
void KorvaleLabel::UpdateClickInterception()
{
    auto intercepts = NeedsMouseEvents();
    setInterceptsMouseClicks (intercepts, intercepts);
}

bool KorvaleLabel::NeedsMouseEvents()
{
    // The hover colour counts as well, because mouseMove and mouseExit, which switch it, are not
    // called on a label that lets the mouse through.
    return GetWantsMouseNotifications() || isEditableOnSingleClick() || isEditableOnDoubleClick() || mbIsNumberEditor ||
           mbHasCustomTextHoverColor;
}

//==============================================================================
juce::TextEditor* KorvaleLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();

    if (mbIsNumberEditor)
    {
        // The minus sign can be typed only if a bound is negative. Twelve characters hold every
        // int, as -2147483648 has eleven. The filter checks characters and length, not the order
        // of the characters or the range. The editor owns the filter and deletes it.
        auto allowed = mMinValue >= 0 && mMaxValue >= 0 ? "0123456789" : "0123456789-";
        editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (12, allowed), true);
    }

    return editor;
}

void KorvaleLabel::textWasEdited()
{
    // The framework calls this for text the user typed, which does not pass through SetZeText, so
    // the number has to be brought up to date here. It comes before the listeners are told.
    if (mbIsNumberEditor)
        SetNumberEditorValue (getText());
}

void KorvaleLabel::editorShown (juce::Label*, juce::TextEditor& editor)
{
    if (mbMultiLine)
    {
        // A new editor starts with the framework's defaults, so line mode, justification and font
        // are applied each time one opens.
        editor.setMultiLine (true, true);
        editor.setReturnKeyStartsNewLine (true);
    }
    else
    {
        editor.setMultiLine (false, false);
    }

    editor.setJustification (getJustificationType());
    editor.setFont (mFont);
    SetCrossingCablesHidden (true);
}

void KorvaleLabel::editorHidden (juce::Label*, juce::TextEditor&)
{
    SetCrossingCablesHidden (false);
}

void KorvaleLabel::SetCrossingCablesHidden (bool hide)
{
    // The cables are looked up only when hiding, with the label's bounds converted to the cable
    // manager's coordinates. Showing works on the stored list, so a cable that was moved away
    // while the editor was open is shown again too.
    if (hide)
    {
        auto* cabinet = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;

        if (auto* cables = cabinet != nullptr ? cabinet->GetCableMgr() : nullptr)
            hiddenCables.addArray (cables->GetCablesInRect (cables->getLocalArea (this, getLocalBounds())));
    }

    // Showing them again reaches the cables only through their own weak references: the cabinet
    // may be gone already when the label is deleted at shutdown.
    for (auto& cable : hiddenCables)
    {
        if (auto* c = cable.get())
        {
            c->hidden = hide;
            c->Invalidate();
        }
    }

    // The list has to be emptied once the cables are shown: the destructor takes a filled list as
    // a sign that cables are still hidden, and the next hide appends to it.
    if (! hide)
        hiddenCables.clear();
}

//==============================================================================
bool KorvaleLabel::ShouldSaveToPresetTree()
{
    // Only text that the user can change belongs in a preset; a fixed caption is neither saved nor
    // overwritten by loading.
    return isEditableOnSingleClick() || isEditableOnDoubleClick() || mbIsNumberEditor;
}

void KorvaleLabel::SaveToPresetTree (juce::ValueTree& tree)
{
    if (ShouldSaveToPresetTree())
        tree.setProperty (name, getText(), nullptr);
}

void KorvaleLabel::LoadFromPresetTree (const juce::ValueTree& tree)
{
    if (! ShouldSaveToPresetTree())
        return;

    // A preset without an entry under this name gives an empty string, which then replaces the
    // label's text like any other.
    auto text = tree.getProperty (name).toString();

    {
        // The lock guards the flag and the text as a pair, since the message thread takes both in
        // handleAsyncUpdate. If several presets load before it runs, only the last text is shown.
        const juce::ScopedLock hold (pendingLock);
        mbTextPending = true;
        mPendingText = text;
    }

    triggerAsyncUpdate();

    // Java holds the new text before the label shows it.
    if (text != getText())
        OnLabelTextChanged (text);
}

void KorvaleLabel::handleAsyncUpdate()
{
    juce::String text;
    bool pending;

    {
        // The lock is held just for the copy, so a loading thread does not have to wait while the
        // label changes its text. Clearing the flag keeps a later update from applying the same
        // text again.
        const juce::ScopedLock hold (pendingLock);
        pending = mbTextPending;
        mbTextPending = false;
        text = mPendingText;
    }

    // The text is set silently because LoadFromPresetTree has already told Java. The flag is
    // needed because the base class shares this callback: an update may arrive with no text
    // waiting.
    if (pending)
        SetZeText (text, true);

    KorvaleComponent::handleAsyncUpdate();
}

//==============================================================================
void KorvaleLabel::SetEditorFunctionEnabled (bool on)
{
    mbIsNumberEditor = on;
    UpdateClickInterception();
}

void KorvaleLabel::OnNumberEditorValueChanged (int value)
{
    // Setting the text with notification is what carries a new number to Java. For example, 42
    // becomes the text "42", goes out through labelTextChanged, and SetZeText then hands it back
    // to the number editor.
    if (mbIsNumberEditor)
        SetZeText (juce::String (value), false);
}

//==============================================================================
void KorvaleLabel::mouseMove (const juce::MouseEvent& e)
{
    if (mbIsNumberEditor && IsEnabledWithParents())
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // mouseMove arrives many times while the pointer is over the label; mbHovering limits the
    // colour change and repaint to the first.
    if (mbHasCustomTextHoverColor && ! mbHovering)
    {
        mbHovering = true;
        setColour (juce::Label::textColourId, mTextHoverColor);
        repaint();
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleLabel::mouseExit (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::ParentCursor);

    if (mbHasCustomTextHoverColor && mbHovering)
    {
        mbHovering = false;
        setColour (juce::Label::textColourId, mNormalTextColor);
        repaint();
    }

    ProcessMouseExitForNotifications (e);
}

void KorvaleLabel::mouseDown (const juce::MouseEvent& e)
{
    // The value, the position and the command key are recorded at the press as the starting point
    // for the drag. mbDragging also makes mouseWheelMove ignore the wheel until the button is
    // released.
    if (mbIsNumberEditor && e.mods.isLeftButtonDown())
    {
        mbDragging = true;
        mDragStartValue = mValue;
        mbFineDrag = e.mods.isCommandDown();
        mMouseDownPos = e.getMouseDownPosition();
    }

    ProcessMouseDownForNotifications (e);
}

void KorvaleLabel::mouseDrag (const juce::MouseEvent& e)
{
    OnNumberEditorMouseDrag (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleLabel::mouseUp (const juce::MouseEvent& e)
{
    mbDragging = false;

    // The editor opens on release and only if the mouse has not been dragged, so dragging a number
    // does not end in text editing. Releasing outside the label or using the popup button does not
    // open it either.
    if (isEditableOnSingleClick() && IsEnabledWithParents() && contains (e.getPosition()) &&
        ! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isPopupMenu())
        showEditor();

    ProcessMouseUpForNotifications (e);
}

void KorvaleLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEditableOnDoubleClick() && IsEnabledWithParents() && ! e.mods.isPopupMenu())
        showEditor();

    ProcessMouseDoubleClickForNotifications (e);
}

void KorvaleLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The wheel event is never passed on to the parent.
    if (! sbAllowMouseWheelForTesting || ! mbIsNumberEditor || ! mbUsesMouseWheel || mbDragging || ! IsGateEnabled())
        return;

    // Only the direction counts: each wheel event moves the value by one interval, however far the
    // wheel was turned.
    auto down = wheel.deltaY < 0;

    // A reversed wheel reports its movement with the opposite sign.
    if (wheel.isReversed)
        down = ! down;

    // The sum is made in 64 bits, so that a step at the end of the int range does not overflow
    // before it is limited: 2147483647 plus 1 arrives as 2147483648.
    auto newValue = (int) LimitToRange ((juce::int64) mValue + (down ? -mInterval : mInterval));

    // When the limit leaves the value as it was, Java is not told.
    if (newValue != mValue)
    {
        mValue = newValue;
        OnNumberEditorValueChanged (newValue);
    }
}

//==============================================================================
void KorvaleLabel::SetNativeText (JNIEnv* env, jobject object, jstring text)
{
    // The Java string is converted before posting, because its reference is valid only on the
    // calling thread and during this call. The lambda carries a copy.
    auto converted = JavaEngine::GetJavaString (env, text);
    PostControlChange<KorvaleLabel> (env, object, [converted] (KorvaleLabel& l) { l.SetZeText (converted, false); });
}

void KorvaleLabel::SetFont (JNIEnv* env, jobject object, jstring faceName, int height, bool bold, bool italic)
{
    if (faceName == nullptr)
        return;

    auto face = JavaEngine::GetJavaString (env, faceName);
    PostControlChange<KorvaleLabel> (env, object, [=] (KorvaleLabel& l) { l.SetZeFont (face, height, bold, italic); });
}

void KorvaleLabel::SetJustificationFlags (JNIEnv* env, jobject object, jobject justification)
{
    if (justification == nullptr)
        return;

    auto ordinal = JavaEngine::GetEnumOrdinal (env, justification);
    PostControlChange<KorvaleLabel> (env, object,
                                     [ordinal] (KorvaleLabel& l)
                                     {
                                         // The flags are combined with the justification at the
                                         // time the change is applied, so calls build on each
                                         // other: from centredLeft, ordinal 1 gives centredRight
                                         // and a following ordinal 3 gives topRight.
                                         auto flags =
                                             JustificationForOrdinal (ordinal, l.getJustificationType().getFlags());

                                         if (flags != l.getJustificationType().getFlags())
                                         {
                                             l.setJustificationType (flags);
                                             l.repaint();
                                         }
                                     });
}

void KorvaleLabel::SetEditable (JNIEnv* env, jobject object, bool onSingleClick, bool onDoubleClick)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [=] (KorvaleLabel& l)
                                     {
                                         // The last argument makes an editor that loses the focus
                                         // keep the typed text instead of discarding it.
                                         l.setEditable (onSingleClick, onDoubleClick, false);
                                         l.UpdateClickInterception();
                                     });
}

void KorvaleLabel::SetMultiLineEdit (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleLabel> (env, object, [on] (KorvaleLabel& l) { l.SetZeMultiline (on); });
}

void KorvaleLabel::SetLabelColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [=] (KorvaleLabel& l)
                                     {
                                         // mouseExit restores the text colour from this copy, so
                                         // without it the label would fall back to an earlier
                                         // colour after the first hover.
                                         if (colourId == juce::Label::textColourId)
                                             l.mNormalTextColor = colour;

                                         l.setColour (colourId, colour);
                                     });
}

void KorvaleLabel::SetBorderSize (JNIEnv* env, jobject object, int size)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [size] (KorvaleLabel& l)
                                     {
                                         juce::BorderSize<int> border (size);

                                         if (border != l.getBorderSize())
                                         {
                                             l.setBorderSize (border);
                                             l.repaint();
                                         }
                                     });
}

void KorvaleLabel::SetHorizScale (JNIEnv* env, jobject object, double scale)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [scale] (KorvaleLabel& l)
                                     {
                                         auto value = (float) scale;
                                         // Zero, negative and NaN scales all fail the comparison
                                         // and give the normal width of 1.
                                         l.mFont.setHorizontalScale (value > 0.0f ? value : 1.0f);
                                         l.juce::Label::setFont (l.mFont);
                                         l.repaint();
                                     });
}

void KorvaleLabel::SetIsNumberEditor (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [on] (KorvaleLabel& l)
                                     {
                                         l.SetEditorFunctionEnabled (on);

                                         // A new number editor takes its first value from the text
                                         // already shown. Switching it off leaves the text alone.
                                         if (on)
                                             l.SetNumberEditorValue (l.getText());
                                     });
}

void KorvaleLabel::SetNumberEditorRange (JNIEnv* env, jobject object, int minimum, int maximum)
{
    // The qualification is needed: the static native of the same name hides the base class method,
    // and the same holds for SetNumberEditorInterval below.
    PostControlChange<KorvaleLabel> (
        env, object, [=] (KorvaleLabel& l) { l.CNumberEditor::SetNumberEditorRange (minimum, maximum); });
}

void KorvaleLabel::SetTextHoverColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    // The colour is only stored here and is applied when the pointer next enters the label.
    PostControlChange<KorvaleLabel> (env, object, [colour] (KorvaleLabel& l) { l.mTextHoverColor = colour; });
}

void KorvaleLabel::SetHasCustomTextHoverColor (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleLabel> (env, object,
                                     [on] (KorvaleLabel& l)
                                     {
                                         l.mbHasCustomTextHoverColor = on;
                                         l.UpdateClickInterception();
                                     });
}

void KorvaleLabel::SetNumberEditorInterval (JNIEnv* env, jobject object, int interval)
{
    PostControlChange<KorvaleLabel> (
        env, object, [interval] (KorvaleLabel& l) { l.CNumberEditor::SetNumberEditorInterval (interval); });
}

void KorvaleLabel::SetNumberEditorUsesMouseWheel (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleLabel> (env, object, [on] (KorvaleLabel& l) { l.mbUsesMouseWheel = on; });
}
