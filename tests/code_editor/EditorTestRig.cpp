/*
 * Drives a real editor window for tests: key presses and mouse events go in through the window's
 * peer, while debugger queries are answered from two string maps that the test fills. SetUp puts
 * the editor on the desktop, which the peer calls depend on, and must run before the other
 * helpers. Click and Drag share one event clock, so events keep a rising order in time. The caret
 * and selection helpers bypass the window and move the caret on the component directly.
 */
#include "EditorTestRig.h"

bool TestGlobals::GetLocalVariables (const TLocation*, TMemberVariables* locals, bool)
{
    // Only names and a visible range are filled in here; GetValueOfLocalVariable looks up the
    // value later by the same name.
    for (auto& name : localValues.getAllKeys())
    {
        auto* v = locals->variables.add (new CJavaVariable());
        v->fieldName = name;
        v->javaLocalProperties.firstVisibleCodeIndex = 0;
        v->javaLocalProperties.visibleLength = 1000;
    }

    // Added last, even when the test has set no locals.
    auto* self = locals->variables.add (new CJavaVariable());
    self->fieldName = "this";
    return true;
}

bool TestGlobals::GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable* v)
{
    // A name that is not in the map gives an empty string, and the call still reports success.
    v->valueString = localValues[v->fieldName];
    return true;
}

bool TestGlobals::GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>& out, bool)
{
    for (auto& name : fieldValues.getAllKeys())
    {
        auto* v = out.add (new CJavaVariable());
        v->fieldName = name;
        v->valueString = fieldValues[name];
    }

    return true;
}

bool TestGlobals::RetrieveVariableValue (juce::int64, CJavaVariable* v)
{
    v->valueString = fieldValues[v->fieldName];
    return true;
}

bool TestGlobals::GetCallStack (juce::int64, TCallStack* stack)
{
    stack->frames.add (new TStackFrame())->frameID = 7;
    return true;
}

//==============================================================================
void EditorTest::SetUp()
{
    editor = std::make_unique<CCodeEditor> (&globals);
    // The editor keeps a raw pointer to a member of the fixture, so TearDown removes it while the
    // editor still exists.
    editor->listeners.add (&listener);
    editor->setBounds (0, 0, 800, 400);
    editor->addToDesktop (0);
    editor->setVisible (true);
    Comp().SetSpacesPerTab (4);
    Comp().grabKeyboardFocus();
    // Text copied by an earlier test must not turn up in a paste of this one.
    juce::SystemClipboard::copyTextToClipboard ({});
    eventTime = juce::Time::currentTimeMillis();
}

void EditorTest::TearDown()
{
    editor->listeners.remove (&listener);
    editor.reset();
}

void EditorTest::Load (const juce::String& text)
{
    Comp().loadContent (text, false);
    Comp().grabKeyboardFocus();
}

void EditorTest::SetReadOnly (std::initializer_list<int> lines)
{
    for (auto l : lines)
        Doc().getLineObject (l)->readOnly = true;
}

void EditorTest::EnsureFocus()
{
    PumpUntil (
        [this]
        {
            if (! Comp().hasKeyboardFocus (true))
                Comp().grabKeyboardFocus();

            return Comp().hasKeyboardFocus (true);
        },
        5000);
}

bool EditorTest::Key (int keyCode, int modifiers, juce::juce_wchar character)
{
    // Another window may take the focus between two keys, so it is checked before each one.
    EnsureFocus();
    return editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), character));
}

void EditorTest::Type (const juce::String& text)
{
    // The character doubles as the key code and no modifier is set: 'A' arrives as code 65 without
    // shift.
    for (auto c : text)
        Key ((int) c, 0, c);
}

void EditorTest::Click (juce::Point<int> point, juce::ModifierKeys mods)
{
    auto* peer = editor->getPeer();
    // Points are given relative to the inner component, but the peer expects them relative to the
    // top-level editor.
    auto position = editor->getLocalPoint (&Comp(), point).toFloat();
    auto withoutButtons = mods.withoutMouseButtons();
    // The last click ended at 2 ms past its base, so this one starts 998 ms later and is not taken
    // for the second half of a double click.
    eventTime += 1000;

    // The framework reads the keyboard modifiers of mouse events from its global state.
    juce::ModifierKeys::currentModifiers = withoutButtons;

    // Three events make a click: a move without buttons, the press, and the release. The press is
    // recognised by the button appearing between two events at the same position.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, withoutButtons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime + 1);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, withoutButtons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime + 2);
    // Otherwise a modifier held for this click would leak into later events.
    juce::ModifierKeys::currentModifiers = {};
}

void EditorTest::Drag (juce::Point<int> from, juce::Point<int> to)
{
    auto* peer = editor->getPeer();
    auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    eventTime += 1000;
    auto send = [&] (juce::Point<int> p, juce::ModifierKeys mods, int dt)
    {
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, editor->getLocalPoint (&Comp(), p).toFloat(), mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime + dt);
    };

    send (from, {}, 0);
    send (from, left, 1);
    // The move with the button still down comes before the release, so the component sees a drag
    // and not just a press and a release.
    send (to, left, 50);
    send (to, {}, 60);
}

juce::Point<int> EditorTest::PointAt (int line, int index)
{
    auto bounds = Comp().getCharacterBounds (CKorvaleCodeDocument::Position (Doc(), line, index));
    // One pixel in from the left edge, so that the point lies inside this character and not on the
    // border with the one before.
    return { bounds.getX() + 1, bounds.getCentreY() };
}

void EditorTest::CaretTo (int line, int index, bool selecting)
{
    Comp().moveCaretTo (CKorvaleCodeDocument::Position (Doc(), line, index), selecting);
}

void EditorTest::Select (int line1, int index1, int line2, int index2)
{
    // The first move sets the anchor and the second extends the selection from it, so the caret
    // ends at the second position.
    CaretTo (line1, index1);
    CaretTo (line2, index2, true);
}
