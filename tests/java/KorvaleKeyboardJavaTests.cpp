#include "ControlsModuleTest.h"
#include "components/KorvaleKeyboard.h"

using namespace UiDriver;

namespace
{
class KorvaleKeyboardJavaTest : public ControlsModuleTest
{
protected:
    void SetUp() override
    {
        ControlsModuleTest::SetUp();
        keys = Control<KorvaleKeyboard> ("keys");
        ASSERT_NE (keys, nullptr);
        Call ("SetUpKeyboard", "()V");
        ASSERT_TRUE (PumpUntil ([this] { return keys->keyboard->noteTexts.contains (60); }));
    }

    /** A point on the drawn keyboard, in the control's coordinates, and the note it plays. */
    std::pair<juce::Point<int>, int> KeyAt (int x)
    {
        juce::Point<int> point (x, 50);
        return { point, keys->keyboard->getNoteAndVelocityAtPosition (point.toFloat()).note };
    }

    bool JavaSaysOn (int channel, int note)
    {
        auto method = Method ("IsNoteOn", "(II)Z");
        return env->CallBooleanMethod (module->javaObject, method, (jint) channel, (jint) note) != JNI_FALSE;
    }

    KorvaleKeyboard* keys = nullptr;
};

struct MidiRecorder : KM_MidiMessageListener
{
    void OnMidiMessage (juce::MidiMessage& message) override { messages.add (message); }
    juce::Array<juce::MidiMessage> messages;
};
} // namespace

TEST_F (KorvaleKeyboardJavaTest, UsersNotesReachJavaAndJavasOwnNotesAreNotEchoed)
{
    EXPECT_EQ (keys->keyboard->getMidiChannel(), 16);
    EXPECT_EQ (keys->keyboard->getRangeStart(), 48);
    EXPECT_EQ (keys->keyboard->getRangeEnd(), 72);
    EXPECT_EQ (keys->keyboard->getKeyWidth(), 20.0f);
    MidiRecorder receiver;
    keys->midiReceiver = &receiver;

    auto [point, note] = KeyAt (25);
    ASSERT_GE (note, 48);
    Click (*keys, point);
    EXPECT_EQ (Events(), juce::StringArray ("keys Keyboard_NoteOn " + juce::String (note),
                                            "keys Keyboard_NoteOff " + juce::String (note)));
    ASSERT_EQ (receiver.messages.size(), 2);
    EXPECT_TRUE (receiver.messages[0].isNoteOn());
    EXPECT_EQ (receiver.messages[0].getChannel(), 16);
    EXPECT_TRUE (receiver.messages[1].isNoteOff());

    // Java's own note shows on the keyboard but comes back neither to Java nor to the receiver.
    Call ("PlayFromJava", "(ZI)V", { Z (true), I (60) });
    ASSERT_TRUE (PumpUntil ([&] { return keys->keyboardState.isNoteOn (1, 60); }));
    EXPECT_TRUE (JavaSaysOn (1, 60));
    EXPECT_TRUE (Events().isEmpty());
    EXPECT_EQ (receiver.messages.size(), 2);

    // A note-off for a note that is not on changes nothing, and the user's next note still counts.
    Call ("PlayFromJava", "(ZI)V", { Z (false), I (61) });
    PumpFor (50);
    auto [other, otherNote] = KeyAt (85);
    MouseDown (*keys, other);
    MouseUp (*keys, other);
    EXPECT_EQ (Events(), juce::StringArray ("keys Keyboard_NoteOn " + juce::String (otherNote),
                                            "keys Keyboard_NoteOff " + juce::String (otherNote)));

    Call ("PlayFromJava", "(ZI)V", { Z (false), I (60) });
    ASSERT_TRUE (PumpUntil ([&] { return ! keys->keyboardState.isNoteOn (1, 60); }));
    EXPECT_TRUE (Events().isEmpty());
    EXPECT_FALSE (JavaSaysOn (1, 60));
    keys->midiReceiver = nullptr;
}

TEST_F (KorvaleKeyboardJavaTest, SustainLatchesTheUsersNotesUntilPressedAgainOrReleased)
{
    auto [first, firstNote] = KeyAt (25);
    auto [second, secondNote] = KeyAt (105);
    ASSERT_NE (firstNote, secondNote);
    keys->keyboard->SetSustain (true);

    Click (*keys, first);
    EXPECT_EQ (Events(), juce::StringArray ("keys Keyboard_NoteOn " + juce::String (firstNote)));
    EXPECT_TRUE (keys->keyboard->IsHeld (firstNote));
    Click (*keys, second);
    Click (*keys, first); // a latched note pressed again stops
    EXPECT_EQ (Events(), juce::StringArray ("keys Keyboard_NoteOn " + juce::String (secondNote),
                                            "keys Keyboard_NoteOff " + juce::String (firstNote)));

    Click (*keys, first);
    keys->keyboard->SetSustain (false); // the latest held note stops first
    EXPECT_EQ (Events(), juce::StringArray ("keys Keyboard_NoteOn " + juce::String (firstNote),
                                            "keys Keyboard_NoteOff " + juce::String (firstNote),
                                            "keys Keyboard_NoteOff " + juce::String (secondNote)));
    EXPECT_TRUE (keys->keyboard->heldNotes.isEmpty());
}

// The module's end deletes its keyboard, with the timer and the Java object's global reference
// that would keep the module's class loader alive.
TEST_F (KorvaleKeyboardJavaTest, TheModulesEndDeletesItsKeyboard)
{
    auto handle = keys->GetJavaHandle();
    ASSERT_EQ (handle.get(), keys);

    module->DeleteComponents();
    EXPECT_EQ (handle.get(), nullptr);
    EXPECT_EQ (Control<KorvaleKeyboard> ("keys"), nullptr);
}
