/*
 * Joins an on-screen piano keyboard to Java and to a MIDI receiver. A key press changes
 * keyboardState, which calls MyKeyboardComponent; that applies the sustain latch and passes what
 * is left to KorvaleKeyboard, its listener, which informs the receiver and the Java callback.
 * Notes set from Java take the same path, but a skip flag keeps them from being reported back.
 * Labels, key mappings and colours live in MyKeyboardComponent and are used by its drawing
 * methods. The natives either post their change or, where a result or immediate effect is needed,
 * work under the message-manager lock.
 */
#include "KorvaleKeyboard.h"
#include "JavaMessageLock.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaEngine.h"

namespace
{
// MIDI channels count from 1 here, as in the framework, so 0 is no valid channel.
bool IsChannel (int channel)
{
    return channel >= 1 && channel <= 16;
}

/** Runs a read or change of the keyboard of a Java object on the calling thread under the
    message-manager lock; `fallback` when there is none or the host shuts down. */
template <typename Result>
Result WithLockedKeyboard (JNIEnv* env, jobject object, Result fallback, std::function<Result (KorvaleKeyboard&)> work)
{
    // The component is looked up before the lock is held, so it may be destroyed during the wait;
    // the handle is therefore asked again below.
    auto found = KorvaleComponent::GetComponent (env, object);

    if (found == nullptr)
        return fallback;

    auto* objects = found.GetObjects();
    const JavaMessageLock lock (objects != nullptr ? objects->exitThread : nullptr);

    // Shutdown is tested after the wait because it may have begun in the meantime.
    if (! lock.lockWasGained() || KorvaleComponent::IsShuttingDown (objects))
        return fallback;

    // Under the lock the keyboard cannot go away any more.
    auto* keyboard = found.get() != nullptr ? dynamic_cast<KorvaleKeyboard*> (found->component) : nullptr;
    return keyboard != nullptr ? work (*keyboard) : fallback;
}
} // namespace

//==============================================================================
MyKeyboardComponent::MyKeyboardComponent (juce::MidiKeyboardState& state, Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
}

// Looks for the note number alone, whatever its channel. Without sustain heldNotes follows the
// keys that are down; with sustain it also keeps the released ones that still sound.
bool MyKeyboardComponent::IsHeld (int midiNoteNumber) const
{
    for (auto& message : heldNotes)
        if (message.getNoteNumber() == midiNoteNumber)
            return true;

    return false;
}

void MyKeyboardComponent::RepaintKey (int midiNoteNumber)
{
    // Key rectangles have fractional edges; the smallest enclosing integer rectangle makes sure
    // that partly covered pixels are redrawn too.
    repaint (getRectangleForKey (midiNoteNumber).getSmallestIntegerContainer());
}

// Called by the state for a new note, from the mouse, a computer key or Java. It replaces the
// framework's own handler, so it has to repaint the key itself.
void MyKeyboardComponent::handleNoteOn (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber,
                                        float velocity)
{
    auto message = juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, velocity);

    // With sustain a second press of a latched note stops it.
    if (sustain)
    {
        for (int i = 0; i < heldNotes.size(); ++i)
        {
            if (heldNotes.getReference (i).getNoteNumber() == midiNoteNumber)
            {
                // With sustain on, pressing 60 sends a note on, releasing it sends nothing, and
                // pressing it again sends the note off here. The method then returns, so the
                // second press neither sounds nor is latched again.
                if (listener != nullptr)
                    listener->handleNoteOff (state, midiChannel, midiNoteNumber, velocity);

                heldNotes.remove (i);
                RepaintKey (midiNoteNumber);
                return;
            }
        }
    }

    if (listener != nullptr)
        listener->handleNoteOn (state, midiChannel, midiNoteNumber, velocity);

    // Notes are recorded without sustain too, so that a key already down when sustain is switched
    // on stays latched after its release.
    heldNotes.add (message);
    RepaintKey (midiNoteNumber);
}

// With sustain the release is swallowed: the listener hears nothing and the note stays in
// heldNotes, until a second press or SetSustain (false) ends it. The repaint is needed either way,
// because the key is no longer down.
void MyKeyboardComponent::handleNoteOff (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber,
                                         float velocity)
{
    // With sustain a released note keeps sounding.
    if (! sustain)
    {
        if (listener != nullptr)
            listener->handleNoteOff (state, midiChannel, midiNoteNumber, velocity);

        for (int i = 0; i < heldNotes.size(); ++i)
        {
            if (heldNotes.getReference (i).getNoteNumber() == midiNoteNumber)
            {
                heldNotes.remove (i);
                break;
            }
        }
    }

    RepaintKey (midiNoteNumber);
}

void MyKeyboardComponent::SetSustain (bool on)
{
    if (sustain == on)
        return;

    // The flag has to change before the loop below: handleNoteOff passes releases on and removes
    // entries only while sustain is off.
    sustain = on;

    if (on)
        return;

    // Runs backwards because each handleNoteOff call takes an entry out of the list.
    for (int i = heldNotes.size(); --i >= 0;)
    {
        // A copy, not a reference, since the entry is removed while its channel and number are in
        // use.
        auto message = heldNotes[i];
        // No state event stands behind this release, hence the null state; KorvaleKeyboard's
        // handler ignores that argument.
        handleNoteOff (nullptr, message.getChannel(), message.getNoteNumber(), 0.0f);
    }

    heldNotes.clear();
    repaint();
}

// A mapping is kept twice, as a label to draw and in the framework to play notes, and both have to
// be emptied together.
void MyKeyboardComponent::ClearAllKeyPresses()
{
    keyPressLabels.clear();
    clearKeyMappings();
    repaint();
}

void MyKeyboardComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel does not scroll the keys as it would in the framework's keyboard: the event goes
    // to the target, converted to its coordinates, or is dropped when there is none.
    if (wheelTarget != nullptr)
        wheelTarget->mouseWheelMove (e.getEventRelativeTo (wheelTarget), wheel);
}

// Replaces the framework's automatic names on the C keys, so a white key without a text of its own
// stays blank.
juce::String MyKeyboardComponent::getWhiteNoteText (int midiNoteNumber)
{
    return noteTexts.contains (midiNoteNumber) ? noteTexts[midiNoteNumber] : juce::String();
}

void MyKeyboardComponent::DrawKeyMapping (juce::Graphics& g, int midiNoteNumber, juce::Rectangle<int> area)
{
    // Mappings are stored as offsets from the C of the base octave. With base octave 5, note 62
    // gives 62 - 60 = 2, which is the letter s in the default mapping; notes below that C have a
    // negative offset and no label.
    auto offset = midiNoteNumber - 12 * labelBaseOctave;

    if (! showKeyPressMappings || offset < 0 || ! keyPressLabels.contains (offset))
        return;

    auto key = keyPressLabels[offset];

    // A key code of 0 stands for no key, so nothing is written for it.
    if (key.getKeyCode() != 0)
        g.drawFittedText (key.getTextDescription(), area, juce::Justification::centredBottom, 1);
}

// Draws a translucent overlay instead of a solid key: an untouched key gets a transparent fill and
// the white behind it shows through. The colours are layered as pressed, then mouse over, then
// held, and the text and separator line follow on top.
void MyKeyboardComponent::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (useKeyFont)
        g.setFont (keyFont);

    // A latched note looks pressed a second time over.
    auto fill = isDown ? findColour (keyDownOverlayColourId) : juce::Colours::transparentWhite;

    if (isOver)
        fill = fill.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    if (IsHeld (midiNoteNumber))
        fill = fill.overlaidWith (findColour (keyDownOverlayColourId));

    g.setColour (fill);
    g.fillRect (area);

    auto orientation = getOrientation();
    auto text = getWhiteNoteText (midiNoteNumber);

    if (text.isNotEmpty())
    {
        // The text shrinks with narrow keys: a key width of 10 gives a height of 9, while a width
        // of 16 would give 14.4 and is limited to 12.
        auto font = (useKeyFont ? keyFont : juce::Font()).withHeight (juce::jmin (12.0f, getKeyWidth() * 0.9f));
        g.setColour (textColour);
        g.setFont (font.withHorizontalScale (0.8f));

        if (orientation == horizontalKeyboard)
            g.drawText (text, area.withTrimmedLeft (1.0f).withTrimmedBottom (2.0f), juce::Justification::centredBottom,
                        false);
        else
            g.drawText (text, area.reduced (2.0f),
                        orientation == verticalKeyboardFacingLeft ? juce::Justification::centredLeft
                                                                  : juce::Justification::centredRight,
                        false);
    }

    if (! lineColour.isTransparent())
    {
        g.setColour (lineColour);
        // A key draws the separator on its lower-note side, and its neighbour supplies the other
        // one. The highest key has no such neighbour, so it also draws the closing line, just
        // outside its area.
        auto highest = midiNoteNumber == getRangeEnd();

        if (orientation == horizontalKeyboard)
        {
            g.fillRect (area.getX(), area.getY(), 1.0f, area.getHeight());

            if (highest)
                g.fillRect (area.getRight(), area.getY(), 1.0f, area.getHeight());
        }
        else if (orientation == verticalKeyboardFacingLeft)
        {
            g.fillRect (area.getX(), area.getY(), area.getWidth(), 1.0f);

            if (highest)
                g.fillRect (area.getX(), area.getBottom(), area.getWidth(), 1.0f);
        }
        else
        {
            g.fillRect (area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);

            if (highest)
                g.fillRect (area.getX(), area.getY() - 1.0f, area.getWidth(), 1.0f);
        }
    }

    // The mapping is written in the colour set last.
    juce::Rectangle<int> mappingArea (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                      juce::roundToInt (area.getWidth()),
                                      juce::jmax (juce::roundToInt (area.getHeight()) - 2, 0));
    DrawKeyMapping (g, midiNoteNumber, mappingArea);
}

void MyKeyboardComponent::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour noteFillColour)
{
    if (useKeyFont)
        g.setFont (keyFont);

    // The held look is mixed into the fill before the framework draws the key, so its shading
    // applies to the blended colour.
    if (IsHeld (midiNoteNumber))
        noteFillColour = noteFillColour.overlaidWith (findColour (keyDownOverlayColourId));

    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);

    // Set after the framework's drawing, which changes the colour; both the note text and the
    // mapping use it.
    g.setColour (blackNoteTextColour);
    auto rounded = area.toNearestInt();

    if (noteTexts.contains (midiNoteNumber))
        g.drawFittedText (noteTexts[midiNoteNumber], rounded, juce::Justification::centredBottom, 1);

    // The mapping sits up to 5 pixels above the bottom edge: a height of 60 becomes 55, and a
    // height of 3 becomes 0 rather than negative.
    DrawKeyMapping (g, midiNoteNumber, rounded.withHeight (rounded.getHeight() - juce::jmin (rounded.getHeight(), 5)));
}

void MyKeyboardComponent::drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver,
                                            bool isButtonPressed, bool movesOctavesUp)
{
    g.fillAll (findColour (upDownButtonBackgroundColourId));

    // The arrow is sized by the width and centred in the height. A button of 20 by 100 has a side
    // of 12, so the triangle spans 4 to 16 across and 44 to 56 down.
    auto side = (float) width * 0.6f;
    auto left = ((float) width - side) / 2.0f;
    auto right = left + side;
    auto middle = (float) height / 2.0f;
    auto top = middle - side / 2.0f;
    auto bottom = middle + side / 2.0f;

    juce::Path arrow;

    // Moving up points right, moving down points left.
    if (movesOctavesUp)
        arrow.addTriangle (left, top, right, middle, left, bottom);
    else
        arrow.addTriangle (left, middle, right, top, right, bottom);

    const juce::Colour lit (254, 220, 24);
    const juce::Colour dim (130, 129, 130);

    // Pressing lights the whole arrow, while the mouse resting on the button lights only its
    // outline.
    g.setColour (isButtonPressed ? lit : dim);
    g.fillPath (arrow);
    g.setColour (isButtonPressed || isMouseOver ? lit : dim);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
KorvaleKeyboard::KorvaleKeyboard (KorvaleObjects* objects, juce::KeyboardComponentBase::Orientation orientation)
    : KorvaleComponent (objects, this)
{
    keyboard = std::make_unique<MyKeyboardComponent> (keyboardState, orientation);

    // A new keyboard answers no computer keys until some are mapped.
    keyboard->clearKeyMappings();
    addAndMakeVisible (*keyboard);
    // Set last, once the keyboard is in place, so that its notes reach the handlers below.
    keyboard->listener = this;

    // Creates the shared pointer behind the weak references now, so that later ones only share it
    // instead of creating it on first use.
    masterReference.getSharedPointer (this);
}

KorvaleKeyboard::~KorvaleKeyboard()
{
    // The keyboard is detached and deleted while keyboardState, to which it is attached, still
    // exists. The weak references are cleared here in the destructor, so that none of them still
    // points to this object.
    keyboard->listener = nullptr;
    keyboard.reset();
    masterReference.clear();
}

void KorvaleKeyboard::resized()
{
    keyboard->setBounds (getLocalBounds());
}

// Passes a played note on. The MIDI receiver gets channel, number and velocity, the Java callback
// only the note number; either may be absent.
void KorvaleKeyboard::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (skipNextNoteOn)
    {
        // The note came from Java through PlayNoteFromJava, so neither Java nor the receiver is
        // told about it.
        skipNextNoteOn = false;
        return;
    }

    if (midiReceiver != nullptr)
    {
        auto message = juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, velocity);
        midiReceiver->OnMidiMessage (message);
    }

    if (javaOnNoteOnMethod != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaOnNoteOnMethod, (jint) midiNoteNumber);
}

void KorvaleKeyboard::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (skipNextNoteOff)
    {
        // Separate from the flag for note on, so that a request to start a note cannot silence the
        // report of a release.
        skipNextNoteOff = false;
        return;
    }

    if (midiReceiver != nullptr)
    {
        auto message = juce::MidiMessage::noteOff (midiChannel, midiNoteNumber, velocity);
        midiReceiver->OnMidiMessage (message);
    }

    if (javaOnNoteOffMethod != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaOnNoteOffMethod, (jint) midiNoteNumber);
}

// Changes the state on behalf of Java, so the key looks pressed or released without the note being
// reported back. A channel outside 1 to 16 is ignored.
void KorvaleKeyboard::PlayNoteFromJava (bool on, int midiChannel, int midiNoteNumber, float velocity)
{
    // The state checks channels only in debug builds, and a bad one shifts a bit out of range.
    if (! IsChannel (midiChannel))
        return;

    // The flag covers this request's own report only, also when the state made none.
    auto& skip = on ? skipNextNoteOn : skipNextNoteOff;
    // The state calls its listeners before noteOn or noteOff returns, so the flag is read while it
    // is set. It must be reset afterwards: releasing a note that isn't on makes no report, and a
    // flag left standing would swallow the next real release.
    skip = true;

    if (on)
        keyboardState.noteOn (midiChannel, midiNoteNumber, velocity);
    else
        keyboardState.noteOff (midiChannel, midiNoteNumber, velocity);

    skip = false;
}

void KorvaleKeyboard::SetColors (juce::Colour whiteNote, juce::Colour blackNote, juce::Colour separatorLine,
                                 juce::Colour mouseOverOverlay, juce::Colour keyDownOverlay, juce::Colour textLabel,
                                 juce::Colour blackNoteText, juce::Colour buttonBackground, juce::Colour buttonArrow,
                                 juce::Colour shadow)
{
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, whiteNote);
    keyboard->setColour (juce::MidiKeyboardComponent::blackNoteColourId, blackNote);
    keyboard->setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, separatorLine);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, mouseOverOverlay);
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, keyDownOverlay);
    keyboard->setColour (juce::MidiKeyboardComponent::textLabelColourId, textLabel);
    // The framework has no colour id for text on black keys, so this one is a field that
    // drawBlackNote reads.
    keyboard->blackNoteTextColour = blackNoteText;
    keyboard->setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, buttonBackground);
    keyboard->setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, buttonArrow);
    keyboard->setColour (juce::MidiKeyboardComponent::shadowColourId, shadow);
    repaint();
}

// Stores the mapping both for drawing and for playing; a second key for the same offset replaces
// the first label. The offset counts semitones from the C of the base octave.
void KorvaleKeyboard::SetKeyPressForNote (int keyCode, int noteOffset)
{
    juce::KeyPress key (keyCode);
    keyboard->keyPressLabels.set (noteOffset, key);
    keyboard->setKeyPressForNote (key, noteOffset);
    keyboard->repaint();
}

void KorvaleKeyboard::AddDefaultKeyMapping()
{
    // The letters run in semitone order, with the white notes on the middle letter row and the
    // black ones above it: a is 0 (C), w is 1 (C sharp), s is 2 (D), and k, at 12, is the next C.
    // The loop ends at 16 and so leaves out the terminating zero.
    const char keys[] = "awsedftgyhujkolp";

    for (int offset = 0; offset < 16; ++offset)
        SetKeyPressForNote (keys[offset], offset);
}

//==============================================================================
void KorvaleKeyboard::SetKeyboardColors (JNIEnv* env, jobject object, jobject colours[10])
{
    juce::Colour c[10];

    // The Java colour objects are read on the calling thread; the posted change captures a copy of
    // the whole array. Its order has to match the parameters of SetColors.
    for (int i = 0; i < 10; ++i)
        c[i] = juce::Colour (JH_GetColor (env, colours[i]));

    PostControlChange<KorvaleKeyboard> (env, object,
                                        [=] (KorvaleKeyboard& k)
                                        { k.SetColors (c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]); });
}

void KorvaleKeyboard::SetKeySizes (JNIEnv* env, jobject object, float keyWidth, float blackWidth, float blackLength)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [=] (KorvaleKeyboard& k)
                                        {
                                            // The framework lays the keyboard out again for each change.
                                            k.keyboard->setKeyWidth (keyWidth);
                                            k.keyboard->setBlackNoteWidthProportion (blackWidth);
                                            k.keyboard->setBlackNoteLengthProportion (blackLength);
                                        });
}

void KorvaleKeyboard::SetKeyRange (JNIEnv* env, jobject object, int lowest, int highest)
{
    // Both ends are limited to the MIDI note numbers, so -5 and 200 give 0 and 127.
    auto low = juce::jlimit (0, 127, lowest);
    auto high = juce::jlimit (0, 127, highest);
    PostControlChange<KorvaleKeyboard> (
        env, object, [low, high] (KorvaleKeyboard& k) { k.keyboard->setAvailableRange (low, high); });
}

void KorvaleKeyboard::SetScrollButtonsVisible (JNIEnv* env, jobject object, bool visible)
{
    PostControlChange<KorvaleKeyboard> (
        env, object, [visible] (KorvaleKeyboard& k) { k.keyboard->setScrollButtonsVisible (visible); });
}

void KorvaleKeyboard::SetScrollButtonWidth (JNIEnv* env, jobject object, int width)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [width] (KorvaleKeyboard& k) { k.keyboard->setScrollButtonWidth (width); });
}

void KorvaleKeyboard::SetVelocity (JNIEnv* env, jobject object, float velocity, bool useMousePosition)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [velocity, useMousePosition] (KorvaleKeyboard& k)
                                        { k.keyboard->setVelocity (velocity, useMousePosition); });
}

void KorvaleKeyboard::SetMidiChannel (JNIEnv* env, jobject object, int channel)
{
    // Setting the channel already in use does nothing, so keys being held are not cut off. Others
    // are limited to 1 to 16: 0 becomes 1 and 20 becomes 16.
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [channel] (KorvaleKeyboard& k)
                                        {
                                            // The user's held keys are released on the old channel first.
                                            if (channel != k.keyboard->getMidiChannel())
                                                k.keyboard->setMidiChannel (juce::jlimit (1, 16, channel));
                                        });
}

// Answers for notes that are down in the state. A note that sustain keeps sounding after its
// release counts as off here. A bad channel or note, or a missing keyboard, gives false.
bool KorvaleKeyboard::IsNoteOn (JNIEnv* env, jobject object, int channel, int note)
{
    return WithLockedKeyboard<bool> (env, object, false,
                                     [channel, note] (KorvaleKeyboard& k) {
                                         // The ranges are tested first, before the state is asked,
                                         // since the channel selects a bit there.
                                         return IsChannel (channel) && juce::isPositiveAndBelow (note, 128) &&
                                                k.keyboardState.isNoteOn (channel, note);
                                     });
}

void KorvaleKeyboard::SetNoteOn (JNIEnv* env, jobject object, int channel, int note, float velocity)
{
    PostControlChange<KorvaleKeyboard> (
        env, object, [=] (KorvaleKeyboard& k) { k.PlayNoteFromJava (true, channel, note, velocity); });
}

void KorvaleKeyboard::SetNoteOff (JNIEnv* env, jobject object, int channel, int note, float velocity)
{
    PostControlChange<KorvaleKeyboard> (
        env, object, [=] (KorvaleKeyboard& k) { k.PlayNoteFromJava (false, channel, note, velocity); });
}

void KorvaleKeyboard::SetAllNotesOff (JNIEnv* env, jobject object, int channel)
{
    // A channel above 16 is ignored, while -1 and 0 both become 0, which the state takes as all
    // channels.
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [channel] (KorvaleKeyboard& k)
                                        {
                                            // 0 or below stands for every channel; each release is reported.
                                            if (channel <= 16)
                                                k.keyboardState.allNotesOff (juce::jmax (0, channel));
                                        });
}

void KorvaleKeyboard::ClearNoteText (JNIEnv* env, jobject object, int note)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [note] (KorvaleKeyboard& k)
                                        {
                                            // Takes away the text of one note; the repaint is
                                            // needed because the map itself doesn't tell the
                                            // keyboard of a change.
                                            k.keyboard->noteTexts.remove (note);
                                            k.keyboard->repaint();
                                        });
}

void KorvaleKeyboard::ClearAllNoteText (JNIEnv* env, jobject object)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [] (KorvaleKeyboard& k)
                                        {
                                            k.keyboard->noteTexts.clear();
                                            k.keyboard->repaint();
                                        });
}

void KorvaleKeyboard::SetNoteText (JNIEnv* env, jobject object, int note, jstring text)
{
    // Read before posting, while the Java reference is valid; the lambda keeps its own copy of the
    // text.
    auto noteText = JavaEngine::GetJavaString (env, text);
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [note, noteText] (KorvaleKeyboard& k)
                                        {
                                            k.keyboard->noteTexts.set (note, noteText);
                                            k.keyboard->repaint();
                                        });
}

void KorvaleKeyboard::SetKeyPressForNote (JNIEnv* env, jobject object, int keyCode, int noteOffset)
{
    PostControlChange<KorvaleKeyboard> (
        env, object, [keyCode, noteOffset] (KorvaleKeyboard& k) { k.SetKeyPressForNote (keyCode, noteOffset); });
}

// Works under the lock on the calling thread, so the mapping is gone when Java gets control back.
// The bool result only serves the helper's template and is ignored; without a keyboard nothing
// happens.
void KorvaleKeyboard::RemoveKeyPressForNote (JNIEnv* env, jobject object, int noteOffset)
{
    WithLockedKeyboard<bool> (env, object, false,
                              [noteOffset] (KorvaleKeyboard& k)
                              {
                                  // Label and framework mapping are removed together, otherwise a
                                  // key would still show a letter that no longer plays it.
                                  k.keyboard->keyPressLabels.remove (noteOffset);
                                  k.keyboard->removeKeyPressForNote (noteOffset);
                                  k.keyboard->repaint();
                                  return true;
                              });
}

void KorvaleKeyboard::SetKeyPressBaseOctave (JNIEnv* env, jobject object, int octave)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [octave] (KorvaleKeyboard& k)
                                        {
                                            k.keyboard->setKeyPressBaseOctave (octave);
                                            // Has to follow the framework's base octave:
                                            // DrawKeyMapping computes its offsets from this copy,
                                            // and with different values the letters would appear
                                            // on other keys than the ones they play.
                                            k.keyboard->labelBaseOctave = octave;
                                            k.keyboard->repaint();
                                        });
}

void KorvaleKeyboard::SetShowKeyPressMappingsOnKeys (JNIEnv* env, jobject object, bool show)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [show] (KorvaleKeyboard& k)
                                        {
                                            // Affects the drawing alone; the mapped computer keys
                                            // play their notes whether shown or not.
                                            k.keyboard->showKeyPressMappings = show;
                                            k.keyboard->repaint();
                                        });
}

void KorvaleKeyboard::SetOctaveForMiddleC (JNIEnv* env, jobject object, int octave)
{
    PostControlChange<KorvaleKeyboard> (env, object,
                                        [octave] (KorvaleKeyboard& k)
                                        {
                                            k.keyboard->setOctaveForMiddleC (octave);
                                            k.keyboard->repaint();
                                        });
}

// Needs an answer at once, so it reads under the lock instead of posting; 0 is returned when there
// is no keyboard or the host shuts down.
int KorvaleKeyboard::GetOctaveForMiddleC (JNIEnv* env, jobject object)
{
    return WithLockedKeyboard<int> (env, object, 0,
                                    [] (KorvaleKeyboard& k) { return k.keyboard->getOctaveForMiddleC(); });
}
