/*
 * Runs a skinned push button with overlay pictures and text that reports its presses to a Java
 * object. The mouse handlers keep the pressed flag and the value, and send the value on; painting
 * picks its look from that flag. In drag mode a press starts a list of buttons, which later drag
 * events bring up to date, telling Java which ones enter and leave. The static functions at the
 * end take calls from Java: they convert Java arguments first, then post a change that works on
 * the button's fields.
 */
#include "KorvaleButton.h"
#include "KorvResource.h"
#include "ResourceManager.h"
#include "UtilityFunctions.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

KorvaleButton::KorvaleButton (KorvaleObjects* objects)
    : juce::Button ({}), KorvaleComponent (objects, this), skinImage (this, this)
{
    // The array's elements get their owner by hand, where skinImage is given this through its
    // constructor.
    for (auto& overlay : overlayImages)
    {
        overlay.owner = this;
        overlay.ownerComponent = this;
    }

    setBounds (getX(), getY(), 32, 16);
    // The drawn button is cached in an image and reused until repaint() is called, so a change to
    // a painted field does not show by itself.
    setBufferedToImage (true);
    bCanBeAutomated = true;

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

KorvaleButton::~KorvaleButton()
{
    // Done before the members are destroyed, so that weak references held elsewhere turn null
    // first.
    masterReference.clear();
}

void KorvaleButton::OnLoadSkin (SkinObj& skinToLoad)
{
    skinImage.Load (skinToLoad, "button");
}

// The mode decides whether a press starts a sweep over other buttons, and it also stops clicked
// from reporting repeats.
void KorvaleButton::SetDragButtonMode (bool on)
{
    dragButtonMode = on;
}

juce::String KorvaleButton::getTooltip()
{
    auto text = GetTooltipText();
    return text.isNotEmpty() ? text : juce::Button::getTooltip();
}

//==============================================================================
void KorvaleButton::CallJava (jmethodID method)
{
    // The call is dropped, not kept for later, when the method, the Java object or the module is
    // absent or a file dialog is open.
    if (method != nullptr && javaObject != nullptr && module.get() != nullptr && ! IsFileDialogOpen())
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, method);
}

// Unlike CallJava this does not look at the module; mouseDown and mouseUp test it before they
// call. A value that arrives while a file dialog is open is dropped unless evenWhileDialogOpen is
// set.
void KorvaleButton::TellJava (double valueToSend, bool evenWhileDialogOpen)
{
    if (javaSetValueMethod != nullptr && javaObject != nullptr && (evenWhileDialogOpen || ! IsFileDialogOpen()))
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaSetValueMethod, (jdouble) valueToSend,
                                                   (jboolean) JNI_FALSE);
}

void KorvaleButton::SetComponentValue (double newValue, bool updateGui, bool notifyJava)
{
    // The value is only ever on or off here: 0.5 gives 1.0, while 0.49 and a value that is not a
    // number give 0.0.
    value = newValue >= 0.5 ? 1.0 : 0.0;

    // Without updateGui only the value changes; the pressed flag, and so the look, stays as it
    // was.
    if (updateGui)
    {
        pressed = value == 1.0;
        setState (pressed ? juce::Button::buttonDown : juce::Button::buttonNormal);
    }

    if (notifyJava)
        TellJava (value);
}

void KorvaleButton::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    // Passing false to FindResource lists the resource without taking a use of it, where
    // LoadOverlay passes true. A resource shared by several states is listed once.
    for (auto& id : overlayResourceIDs)
        if (! id.isNull())
            if (auto* resource = ResourceManager::GetInstance()->FindResource (id, false))
                list.addIfNotAlreadyThere (resource);

    skin.GetResourcesUsed (list);
}

void KorvaleButton::CheckWhetherOverlayImagesShouldBeActive()
{
    // Worked out afresh from all the states, because clearing one overlay must not hide the
    // others.
    hasOverlayImages = false;

    for (auto& overlay : overlayImages)
        hasOverlayImages = hasOverlayImages || overlay.bHasMainSet || overlay.bHasLowQualitySet;
}

//==============================================================================
bool KorvaleButton::LoadOverlay (StateImage* images, juce::Uuid* ids, const juce::Uuid& id, int state)
{
    auto& overlay = images[state];

    // A null id is the way to remove a state's overlay; the false returned then means that nothing
    // was loaded, not that something failed.
    if (id.isNull())
    {
        ids[state] = id;

        for (int s = 0; s < StateImage::numStates; ++s)
        {
            overlay.ClearState (overlay.mainDrawings[s]);
            overlay.ClearState (overlay.lowQualityDrawings[s]);
        }

        overlay.bHasMainSet = false;
        overlay.bHasLowQualitySet = false;
        // This reads the two flags cleared just above, so it has to come after them.
        CheckWhetherOverlayImagesShouldBeActive();
        return false;
    }

    // The use taken here is held by the drawing and given back when the drawing is cleared.
    auto* resource = ResourceManager::GetInstance()->FindResource (id, true);

    // An id that is not found leaves the state's earlier picture and id in place.
    if (resource == nullptr)
        return false;

    hasOverlayImages = true;
    ids[state] = id;
    // Each button state has a StateImage of its own, and its picture goes into the normal slot of
    // that one. The old drawing is cleared only after the new use was taken, so loading the same
    // id again does not give up its use in between.
    overlay.ClearState (overlay.mainDrawings[StateImage::stateNormal]);

    auto* data = resource->data.getData();
    auto size = (int) resource->data.getSize();
    auto loaded = IsSVG (data, size) ? overlay.LoadSVGToState (StateImage::stateNormal, data, size, id)
                                     : overlay.LoadImageToState (data, size, StateImage::stateNormal, true, id);

    // No drawing took over the use from FindResource, so it is given back here.
    if (! loaded)
        ResourceManager::GetInstance()->UnloadResource (id);

    return loaded;
}

void KorvaleButton::SetOverlayImage (const juce::Uuid& id, int state)
{
    // The state can come straight from Java, and it indexes both overlay arrays below.
    if (state < 0 || state >= StateImage::numStates)
        return;

    // The result is not needed: a null id returns false as well, yet it changes the look and needs
    // the repaint.
    LoadOverlay (overlayImages, overlayResourceIDs, id, state);
    repaint();
}

// An overlay resource wins over an image of the same name, and overlayOnly leaves out the image
// lookup. The id is null when there is no module or neither lookup finds the name.
juce::Uuid KorvaleButton::FindOverlayResource (const juce::String& resourceName, bool overlayOnly)
{
    auto* owner = module.get();

    if (owner == nullptr)
        return juce::Uuid::null();

    auto id = owner->GetRezID (resourceName, "overlay");

    if (id.isNull() && ! overlayOnly)
        id = owner->GetRezID (resourceName, "image");

    return id;
}

void KorvaleButton::SetZeOverlayTextFont (const juce::String& typefaceName, float height, bool bold, bool italic)
{
    // Setting the same font again costs no repaint. Comparing the heights exactly works for the
    // Java entry point, which passes whole numbers.
    if (typefaceName == overlayFontName && height == overlayFontHeight && overlayFont.isBold() == bold &&
        overlayFont.isItalic() == italic)
        return;

    overlayFontName = typefaceName;
    overlayFontHeight = height;
    overlayFont.setTypefaceName (typefaceName);
    overlayFont.setHeight (height);
    overlayFont.setBold (bold);
    overlayFont.setItalic (italic);
    repaint();
}

int KorvaleButton::JustificationForOrdinal (int ordinal)
{
    // In the order of the Java enumeration's constants.
    static const int flags[] = { juce::Justification::left,
                                 juce::Justification::right,
                                 juce::Justification::horizontallyCentred,
                                 juce::Justification::top,
                                 juce::Justification::bottom,
                                 juce::Justification::verticallyCentred,
                                 juce::Justification::horizontallyJustified,
                                 juce::Justification::centred,
                                 juce::Justification::centredLeft,
                                 juce::Justification::centredRight,
                                 juce::Justification::centredTop,
                                 juce::Justification::centredBottom,
                                 juce::Justification::topLeft,
                                 juce::Justification::topRight,
                                 juce::Justification::bottomLeft,
                                 juce::Justification::bottomRight };

    // The framework's flags are bit values, so an ordinal has to go through the table: 7 gives
    // centred. A negative ordinal, or one of 16 or more, gives left.
    return juce::isPositiveAndBelow (ordinal, (int) std::size (flags)) ? flags[ordinal] : juce::Justification::left;
}

//==============================================================================
int KorvaleButton::PaintState (bool highlighted, bool down) const
{
    // The order sets the priority: disabled hides a press, and a press hides the hover look.
    if (! IsEnabledWithParents())
        return StateImage::stateDisabled;

    if (down)
        return StateImage::statePushed;

    return highlighted ? StateImage::stateHover : StateImage::stateNormal;
}

void KorvaleButton::PaintOverlayImage (juce::Graphics& g, StateImage& overlay, int state)
{
    if (! overlay.bHasMainSet && ! overlay.bHasLowQualitySet)
        return;

    auto target = overlayArea;

    if (! hasOverlayArea)
    {
        auto natural = overlay.GetBounds();
        // Centres the picture at its natural size: in a 32 x 16 button a 10 x 10 picture goes to
        // (11, 3). One 40 wide starts at -4 and sticks out on both sides.
        target = { getWidth() / 2 - natural.getWidth() / 2, getHeight() / 2 - natural.getHeight() / 2,
                   natural.getWidth(), natural.getHeight() };
    }

    overlay.Paint (g, state, false, 0.0f, &target);
}

void KorvaleButton::PaintOverlayText (juce::Graphics& g, juce::Colour colour)
{
    g.setFont (overlayFont);
    g.setColour (colour);
    // The last argument keeps text that is too long from being shortened with an ellipsis.
    g.drawText (overlayText, hasOverlayArea ? overlayArea : getLocalBounds(),
                juce::Justification (overlayJustification), false);
}

void KorvaleButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The button's own pressed flag shows the pushed look, not the framework's down state.
    auto state = PaintState (highlighted, pressed);
    // The skin goes down first, then the picture, then the text, so each covers the one before it.
    skinImage.Paint (g, state);

    if (! showOverlay)
        return;

    if (hasOverlayImages)
    {
        auto& own = overlayImages[state];
        // A state without a picture of its own borrows the normal one, which is still painted with
        // the current state.
        auto hasOwn = state != StateImage::stateNormal && (own.bHasMainSet || own.bHasLowQualitySet);
        PaintOverlayImage (g, hasOwn ? own : overlayImages[StateImage::stateNormal], state);
    }

    if (overlayText.isNotEmpty())
    {
        auto colour = overlayTextColours[state];
        // A fully transparent state colour counts as not set, and the text takes the normal
        // colour.
        PaintOverlayText (g, colour.getAlpha() != 0 ? colour : overlayTextColours[StateImage::stateNormal]);
    }
}

//==============================================================================
void KorvaleButton::mouseMove (const juce::MouseEvent& e)
{
    ProcessMouseMoveForNotifications (e);
}

void KorvaleButton::mouseExit (const juce::MouseEvent& e)
{
    // This resets only the framework's state; the pressed flag, which gives the pushed look, is
    // left alone.
    setState (juce::Button::buttonNormal);
    ProcessMouseExitForNotifications (e);
}

void KorvaleButton::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    if (e.mods.isLeftButtonDown())
    {
        // clicked measures from this time to tell repeats from an ordinary click, so it is set
        // before the framework sees the press.
        pressTime = juce::Time::currentTimeMillis();
        juce::Button::mouseDown (e);
        value = 1.0;
        pressed = true;

        if (module.get() != nullptr)
            TellJava (1.0);

        if (dragButtonMode && module.get() != nullptr)
        {
            // The list still holds the buttons of the last drag, as mouseUp does not empty it.
            // Adding this button now keeps SweepTo from reporting it as newly entered.
            draggedOver.clearQuick();
            draggedOver.add (this);
            CallJava (javaOnDragStartMethod);
        }
    }

    ProcessMouseDownForNotifications (e);
}

void KorvaleButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents() || module.get() == nullptr)
        return;

    if (IsFileDialogOpen())
    {
        // A file dialog opened during the press cancels it: mouseUp then takes its branch for a
        // button that is not pressed and sends no value.
        pressed = false;
    }
    else
    {
        if (pressed)
            juce::Button::mouseDrag (e);

        if (dragButtonMode)
            SweepTo (e);
    }

    ProcessMouseMoveForNotifications (e);
}

// Matches the list of dragged-over buttons to the box between the press point and the mouse. The
// box is anchored at the press point, so moving back shrinks it and takes buttons out again. The
// module is used unchecked, so the caller must have tested it, as mouseDrag does.
void KorvaleButton::SweepTo (const juce::MouseEvent& e)
{
    auto* owner = module.get();
    auto from = e.getMouseDownPosition();
    auto to = e.getPosition();
    juce::Rectangle<int> sweep (from, to);
    // A straight drag from (5, 5) to (40, 5) gives a box 35 wide and 0 high, and an empty box
    // intersects nothing; a side of at least 1 lets it touch buttons.
    sweep.setSize (juce::jmax (1, sweep.getWidth()), juce::jmax (1, sweep.getHeight()));
    // The bounds compared below are relative to a button's parent, so the box is moved from this
    // button's coordinates into the module's.
    sweep = owner->getLocalArea (this, sweep);

    auto* engine = JavaEngine::GetInstance();
    auto dialogOpen = IsFileDialogOpen();

    for (auto& reference : owner->components)
    {
        auto* other = dynamic_cast<KorvaleButton*> (reference.get());

        if (other == nullptr || ! other->dragButtonMode)
            continue;

        // Comparing the list with the box makes Java hear only of changes: a button that stays
        // touched over many drag events is reported once.
        auto inList = draggedOver.contains (other);
        auto touched = other->getBoundsInParent().intersects (sweep);

        if (touched && ! inList)
        {
            draggedOver.add (other);

            // The call goes to the other button's Java object and carries this button's, where the
            // drag began, as its argument.
            if (! dialogOpen && other->javaOnDragOnMethod != nullptr && other->javaObject != nullptr)
                engine->CallVoidMethod (other->javaObject, other->javaOnDragOnMethod, javaObject);

            other->repaint();
        }
        else if (! touched && inList)
        {
            draggedOver.removeFirstMatchingValue (other);

            if (! dialogOpen && other->javaOnDragOffMethod != nullptr && other->javaObject != nullptr)
                engine->CallVoidMethod (other->javaObject, other->javaOnDragOffMethod, javaObject);

            other->repaint();
        }
    }
}

void KorvaleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
    {
        // A button disabled during the press lets go of it without telling Java.
        pressed = false;
        return;
    }

    if (! pressed)
    {
        // A quick right click without movement opens the control menu (right button only).
        if (bCanBeAutomated && e.mods.isPopupMenu() && ! e.mouseWasDraggedSinceMouseDown())
            DoContextPopupMenu (localPointToGlobal (e.getPosition()), false, false);
    }
    else
    {
        // The framework may call clicked from here, and pressed must still be true then, or
        // clicked would take the release of a long press for a repeat and report a new press.
        juce::Button::mouseUp (e);
        // Needed even though clicked clears the flag, because a release outside the button makes
        // no click.
        pressed = false;
        value = 0.0;

        if (module.get() != nullptr)
            TellJava (0.0);

        // Java gets the value 0.0 before the end of the drag, just as it gets 1.0 before the
        // start.
        if (dragButtonMode)
            CallJava (javaOnDragEndMethod);

        repaint();
    }

    ProcessMouseUpForNotifications (e);
}

void KorvaleButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    ProcessMouseDoubleClickForNotifications (e);
}

// Handles the framework's clicks, repeats included. With auto-repeat on, a press at 0 ms brings a
// first repeat at about 500 ms, which finds pressed true and only clears it. The next, at about
// 650 ms, finds it false and more than 499 ms gone, and sends 0.0 and 1.0.
void KorvaleButton::clicked()
{
    if (! IsEnabledWithParents())
        return;

    // A repeat while held, or a click made by code, reports a fresh press; the first repeat only
    // marks the press as taken over by the repeats, so that the release reports nothing.
    if (! dragButtonMode && ! pressed && juce::Time::currentTimeMillis() - pressTime > 499)
    {
        value = 1.0;
        // The 0.0 goes first so that Java sees the value rise again; after the earlier 1.0,
        // another 1.0 alone would be no change.
        TellJava (0.0);
        TellJava (1.0);
    }

    pressed = false;
}

//==============================================================================
void KorvaleButton::SetImageOverlay (JNIEnv* env, jobject object, jstring resourceName)
{
    if (resourceName == nullptr)
        return;

    // The text is copied now because a JNI local reference is valid only until this native
    // returns, and the posted change may run after that.
    auto text = JavaEngine::GetJavaString (env, resourceName);
    PostControlChange<KorvaleButton> (env, object,
                                      [text] (KorvaleButton& b)
                                      {
                                          auto id = b.FindOverlayResource (text, false);

                                          // An unknown name keeps the current picture, since
                                          // passing its null id on would clear it.
                                          if (! id.isNull())
                                              b.SetOverlayImage (id);
                                      });
}

void KorvaleButton::SetButtonStateImageOverlay (JNIEnv* env, jobject object, jstring resourceName, int state)
{
    auto text = JavaEngine::GetJavaString (env, resourceName);
    PostControlChange<KorvaleButton> (env, object,
                                      [text, state] (KorvaleButton& b)
                                      {
                                          // An unknown name removes a state's own picture, never the normal one.
                                          auto id = b.FindOverlayResource (text, false);

                                          if (id.isNull() && state == StateImage::stateNormal)
                                              return;

                                          // For the other states a null id goes through and clears
                                          // the picture, after which paintButton falls back to the
                                          // normal one.
                                          b.SetOverlayImage (id, state);
                                      });
}

void KorvaleButton::SetAutoRepeat (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleButton> (env, object,
                                      [on] (KorvaleButton& b)
                                      {
                                          // The first repeat comes after 500 ms, just past the 499
                                          // ms limit in clicked, and the others every 150 ms; -1
                                          // keeps that pace from speeding up.
                                          if (on)
                                              b.setRepeatSpeed (500, 150, -1);
                                          else
                                              b.setRepeatSpeed (0, 0, -1);
                                      });
}

void KorvaleButton::ShowOverlay (JNIEnv* env, jobject object, bool show)
{
    PostControlChange<KorvaleButton> (env, object,
                                      [show] (KorvaleButton& b)
                                      {
                                          if (b.showOverlay != show)
                                          {
                                              b.showOverlay = show;
                                              b.repaint();
                                          }
                                      });
}

void KorvaleButton::SetOverlayArea (JNIEnv* env, jobject object, int x, int y, int width, int height)
{
    PostControlChange<KorvaleButton> (env, object,
                                      [=] (KorvaleButton& b)
                                      {
                                          // Only the width decides; without an area overlays are centred.
                                          b.hasOverlayArea = width != 0;

                                          // With a width of 0 the old rectangle stays stored, but
                                          // painting ignores it while the flag is off.
                                          if (b.hasOverlayArea)
                                              b.overlayArea = { x, y, width, height };
                                      });
}

void KorvaleButton::SetOverlayTextFont (JNIEnv* env, jobject object, jstring typefaceName, int height, bool bold,
                                        bool italic)
{
    auto name = JavaEngine::GetJavaString (env, typefaceName);
    PostControlChange<KorvaleButton> (
        env, object, [=] (KorvaleButton& b) { b.SetZeOverlayTextFont (name, (float) height, bold, italic); });
}

void KorvaleButton::SetOverlayText (JNIEnv* env, jobject object, jstring text)
{
    // Null leaves the text as it is, while an empty string removes it, because paintButton skips
    // empty text.
    if (text == nullptr)
        return;

    auto newText = JavaEngine::GetJavaString (env, text);
    PostControlChange<KorvaleButton> (env, object,
                                      [newText] (KorvaleButton& b)
                                      {
                                          if (b.overlayText != newText)
                                          {
                                              b.overlayText = newText;
                                              b.repaint();
                                          }
                                      });
}

void KorvaleButton::SetOverlayTextJustification (JNIEnv* env, jobject object, jobject justification)
{
    // Only the number goes into the posted change, as the enum object is a local reference of this
    // call.
    auto ordinal = JavaEngine::GetEnumOrdinal (env, justification);
    PostControlChange<KorvaleButton> (env, object,
                                      [ordinal] (KorvaleButton& b)
                                      {
                                          b.overlayJustification = JustificationForOrdinal (ordinal);
                                          b.repaint();
                                      });
}

void KorvaleButton::SetOverlayTextColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha)
{
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleButton> (env, object,
                                      [colour] (KorvaleButton& b)
                                      {
                                          if (b.overlayTextColours[StateImage::stateNormal] != colour)
                                          {
                                              b.overlayTextColours[StateImage::stateNormal] = colour;
                                              b.repaint();
                                          }
                                      });
}

void KorvaleButton::SetOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                              int state)
{
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleButton> (env, object,
                                      [colour, state] (KorvaleButton& b)
                                      {
                                          // A state out of range is ignored. For a state other
                                          // than normal, a fully transparent colour brings back
                                          // the normal text colour.
                                          if (juce::isPositiveAndBelow (state, StateImage::numStates))
                                              b.overlayTextColours[state] = colour;
                                      });
}

void KorvaleButton::SetDragMode (JNIEnv* env, jobject object, bool on)
{
    PostControlChange<KorvaleButton> (env, object, [on] (KorvaleButton& b) { b.SetDragButtonMode (on); });
}
