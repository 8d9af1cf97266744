/*
 * Keeps an on/off state, alone or as a member of a radio group, and passes changes between the
 * mouse, Java, presets and the undo history. A left press flips the state inside mouseDown(),
 * where the framework calls clicked() to record the undo step. Java hears of a lone toggle at the
 * release, but of a radio member at the press, while a member being switched off reports itself
 * from its own clicked(). SetComponentValue marks its changes in changesFromOutside, so that
 * clicked() records no undo for them.
 */
#include "KorvaleToggle.h"
#include "KorvResource.h"
#include "ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

// Shared by all toggles because switching one radio member on runs clicked() on others too. A
// count, unlike a flag, stays right when such changes nest.
int KorvaleToggle::changesFromOutside = 0;

KorvaleToggle::KorvaleToggle (KorvaleObjects* objects, int radioGroupId)
    : KorvaleButton (objects), onSkinImage (this, this)
{
    for (auto& overlay : onOverlayImages)
    {
        overlay.owner = this;
        overlay.ownerComponent = this;
    }

    setClickingTogglesState (true);

    // The framework takes group 0 as no group, so ids below 1 leave the toggle on its own.
    if (radioGroupId >= 1)
        setRadioGroupId (radioGroupId);

    // The toggle flips at the press; the creating native looks its Java callback up.
    setTriggeredOnMouseDown (true);
    javaSetValueMethod = nullptr;

    masterReference.getSharedPointer (this);
}

KorvaleToggle::~KorvaleToggle()
{
    masterReference.clear();
}

void KorvaleToggle::OnLoadSkin (SkinObj& skinToLoad)
{
    skinImage.Load (skinToLoad, "button");
    onSkinImage.Load (skinToLoad, "buttonDown");
}

void KorvaleToggle::SetDragButtonMode (bool on)
{
    // For a radio member the request is ignored and the flag keeps its value.
    if (! IsInRadioGroup())
        dragButtonMode = on;
}

//==============================================================================
void KorvaleToggle::SetComponentValue (double newValue, bool updateGui, bool notifyJava)
{
    // Exactly 0.5 counts as on, 0.49 as off.
    auto on = newValue >= 0.5;

    if (updateGui)
    {
        // A radio member goes off only when another goes on, so an outside "off" ends here, before
        // Java would be told.
        if (IsInRadioGroup() && ! on)
            return;

        // Radio members switch each other off, each telling its own Java object from clicked().
        ++changesFromOutside;
        // The notification runs synchronously, so the count is still raised while clicked() runs
        // on each member that changes. A lone toggle needs no callback, as the code below tells
        // Java.
        setToggleState (on, IsInRadioGroup() ? juce::sendNotification : juce::dontSendNotification);
        --changesFromOutside;
    }

    if (notifyJava && javaSetValueMethod != nullptr && ! IsFileDialogOpen())
    {
        value = on ? 1.0 : 0.0;
        TellJava (value);
    }
}

void KorvaleToggle::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool)
{
    if (! IsEnabledWithParents() || (IsInRadioGroup() && normalized < 0.5))
        return;

    SetComponentValue (normalized, updateGui, notifyJava);
}

void KorvaleToggle::SaveToPresetTree (juce::ValueTree& tree)
{
    // The control's name is the key, so loading finds the state only under the same name.
    tree.setProperty (name, getToggleState(), nullptr);
}

void KorvaleToggle::LoadFromPresetTree (const juce::ValueTree& tree)
{
    // A preset without this control leaves its state as it is.
    if (! tree.hasProperty (name))
        return;

    auto on = (bool) tree[name];
    // Without a notification clicked() does not run, so loading records no undo step. In a radio
    // group the framework still switches the other members off, but silently.
    setToggleState (on, juce::dontSendNotification);

    if (javaSetValueMethod != nullptr)
    {
        value = on ? 1.0 : 0.0;
        TellJava (value, true);
    }
}

void KorvaleToggle::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    // One picture may serve several states and is listed once; ids whose resource is not found are
    // passed over.
    for (auto& id : onOverlayResourceIDs)
        if (! id.isNull())
            if (auto* resource = ResourceManager::GetInstance()->FindResource (id, false))
                list.addIfNotAlreadyThere (resource);

    KorvaleButton::GetResourcesUsed (list);
}

void KorvaleToggle::CheckWhetherOverlayImagesShouldBeActive()
{
    hasOverlayImages = false;

    // Both sets are searched afresh, so a picture that exists only for the on state is enough to
    // set the flag.
    for (auto* set : { overlayImages, onOverlayImages })
        for (int state = 0; state < StateImage::numStates; ++state)
            hasOverlayImages = hasOverlayImages || set[state].bHasMainSet || set[state].bHasLowQualitySet;
}

void KorvaleToggle::SetToggledOverlayImage (const juce::Uuid& id, int state)
{
    if (state < 0 || state >= StateImage::numStates)
        return;

    // A failed load leaves showOverlay unchanged, because the flag also governs the other states'
    // pictures and the text.
    if (LoadOverlay (onOverlayImages, onOverlayResourceIDs, id, state))
        showOverlay = true;

    repaint();
}

//==============================================================================
void KorvaleToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto state = PaintState (highlighted, down);
    auto on = getToggleState();
    (on ? onSkinImage : skinImage).Paint (g, state);

    if (! showOverlay)
        return;

    auto hasPicture = [] (StateImage& image) { return image.bHasMainSet || image.bHasLowQualitySet; };
    const auto normal = StateImage::stateNormal;

    if (hasOverlayImages)
    {
        // The off state falls back from its own picture to the normal one. The on state tries its
        // own picture, then the on set's normal one, then the off set's normal one: a hovered
        // toggle that is on, with only a normal on picture, shows that picture.
        StateImage* overlay = &overlayImages[normal];

        if (! on && state != normal && hasPicture (overlayImages[state]))
            overlay = &overlayImages[state];
        else if (on && hasPicture (onOverlayImages[state]))
            overlay = &onOverlayImages[state];
        else if (on && state != normal && hasPicture (onOverlayImages[normal]))
            overlay = &onOverlayImages[normal];

        PaintOverlayImage (g, *overlay, state);
    }

    if (overlayText.isNotEmpty())
    {
        // The colours fall back in the same order as the pictures. An alpha of 0 counts as not
        // set, so a fully transparent colour cannot hide the text of one state.
        auto colour = overlayTextColours[normal];

        if (! on && overlayTextColours[state].getAlpha() != 0)
            colour = overlayTextColours[state];
        else if (on && onOverlayTextColours[state].getAlpha() != 0)
            colour = onOverlayTextColours[state];
        else if (on && onOverlayTextColours[normal].getAlpha() != 0)
            colour = onOverlayTextColours[normal];

        PaintOverlayText (g, colour);
    }
}

//==============================================================================
void KorvaleToggle::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    if (e.mods.isLeftButtonDown())
    {
        // Opened before the flip, so that the steps recorded by this toggle and by the radio
        // member it switches off share one transaction and are undone together.
        if (ModuleWantsUndo())
            korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (TRANS ("Push") + " " + displayName);

        // A radio member is on once pressed; the member it switches off is told from its clicked().
        if (IsInRadioGroup() && javaSetValueMethod != nullptr && ! IsFileDialogOpen())
        {
            value = 1.0;
            TellJava (1.0);
        }

        // Acting on the press, the framework flips the toggle here and calls clicked().
        juce::Button::mouseDown (e);
        pressed = true;
    }

    ProcessMouseDownForNotifications (e);
}

void KorvaleToggle::clicked()
{
    if (! IsEnabledWithParents() || ! ModuleWantsUndo())
        return;

    auto newValue = getToggleState() ? 1.0 : 0.0;
    // The state has flipped by the time this runs, so the old value is the opposite: now on means
    // 1 from 0.
    auto oldValue = 1.0 - newValue;

    if (newValue == 0.0 && IsInRadioGroup() && javaSetValueMethod != nullptr)
    {
        value = 0.0;
        TellJava (0.0, true);
    }

    if (! bUndo)
        return;

    // The flag works once: it swallows a single step and the next click is recorded again.
    if (bSkipNextUndo)
    {
        bSkipNextUndo = false;
        return;
    }

    auto& undoManager = korvaleObjects->cabinetMgr->undoManager;

    // Changes from outside are not the user's presses, and the undo manager refuses an action
    // performed from within an undo or redo.
    if (changesFromOutside == 0 && ! undoManager.isPerformingUndoRedo())
        undoManager.perform (new KorvaleComponentUndo (korvaleObjects, this, oldValue, newValue, true));
}

void KorvaleToggle::mouseUp (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
    {
        // A toggle disabled during the press must not keep the mark, or a later release would be
        // taken for the end of that press.
        pressed = false;
        return;
    }

    if (! pressed)
    {
        // A quick right click without movement opens the control menu (right button only).
        if (bCanBeAutomated && korvaleObjects != nullptr && e.mods.isPopupMenu() && ! e.mouseWasDraggedSinceMouseDown())
            DoContextPopupMenu (localPointToGlobal (e.getPosition()), false, false);
    }
    else
    {
        // The flip happened at the press, so the framework does not click again here.
        juce::Button::mouseUp (e);
        pressed = false;

        // A toggle outside a group tells Java its new state once the press is over.
        if (! IsInRadioGroup() && javaSetValueMethod != nullptr && ! IsFileDialogOpen())
        {
            // Java is told even when the mouse has left the button, since the press already
            // changed the state.
            value = getToggleState() ? 1.0 : 0.0;
            TellJava (value);
        }

        repaint();
    }

    ProcessMouseUpForNotifications (e);
}

void KorvaleToggle::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    // Only a left press reached the framework, so only its drag may follow.
    if (pressed)
        juce::Button::mouseDrag (e);

    ProcessMouseMoveForNotifications (e);
}

//==============================================================================
void KorvaleToggle::SetToggledStateImageOverlay (JNIEnv* env, jobject object, jstring resourceName, int state)
{
    // The Java string reference is valid only during this call, so its text is copied before the
    // change is posted.
    auto text = JavaEngine::GetJavaString (env, resourceName);
    PostControlChange<KorvaleToggle> (env, object,
                                      [text, state] (KorvaleToggle& t)
                                      {
                                          auto id = t.FindOverlayResource (text, true);

                                          // An unknown name leaves the normal picture alone; for
                                          // other states the null id is passed on.
                                          if (id.isNull() && state == StateImage::stateNormal)
                                              return;

                                          t.SetToggledOverlayImage (id, state);
                                      });
}

void KorvaleToggle::SetToggledOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                     int alpha, int state)
{
    // An alpha of 0 makes paintButton() fall back to another colour for this state.
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleToggle> (env, object,
                                      [colour, state] (KorvaleToggle& t)
                                      {
                                          if (juce::isPositiveAndBelow (state, StateImage::numStates))
                                              t.onOverlayTextColours[state] = colour;
                                      });
}
