/*
 * Runs the six jack kinds through one table of expectations and checks the type name, skin, size,
 * Java statement and conversion menu of each. Every jack is made by the factory without a module,
 * given names, asked for its statement, then sent each conversion choice while a listener collects
 * the resulting messages. A final part looks at an audio jack built for the family instead of for
 * one type.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableAudioJack.h"
#include "designer_controls/EditableMidiJack.h"
#include "designer_controls/EditablePolyJack.h"
#include "support/MessagePump.h"

namespace
{
// What one jack kind is expected to show. The size is its width, and the conversion items are menu
// ids in the order in which they appear.
struct TJackCase
{
    TControlTypes type;
    const char *typeName, *javaClass, *skin, *direction;
    int runtimeKind, size;
    juce::Array<int> conversionItems;
};
} // namespace

TEST_F (ControlSourceTest, EachJackKindHasItsTypeSkinStatementAndConversions)
{
    // Input and output of a family share Java class and skin and differ in direction and runtime
    // kind. Inputs offer 10018 and outputs 10017; audio jacks add 10020 and poly jacks 10019,
    // while MIDI jacks have a single conversion.
    const TJackCase cases[] = {
        { kControlTypeInputAudioJack,
          "korvale input",
          "KorvaleAudioJack",
          "d69c8f35874a4a3aa1e5cdd7dbf0f04d",
          "JackType.JackType_AudioInput",
          0,
          31,
          { 10018, 10020 } },
        { kControlTypeOutputAudioJack,
          "korvale output",
          "KorvaleAudioJack",
          "d69c8f35874a4a3aa1e5cdd7dbf0f04d",
          "JackType.JackType_AudioOutput",
          1,
          31,
          { 10017, 10020 } },
        { kControlTypeMIDIInputJack,
          "midi input",
          "KorvaleMidiJack",
          "6aed033a810243b497e24720c5ccfdba",
          "JackType.JackType_MidiInput",
          2,
          57,
          { 10018 } },
        { kControlTypeMIDIOutputJack,
          "midi output",
          "KorvaleMidiJack",
          "6aed033a810243b497e24720c5ccfdba",
          "JackType.JackType_MidiOutput",
          3,
          57,
          { 10017 } },
        { kControlTypeInputPolyJack,
          "poly input",
          "KorvalePolyJack",
          "5e576e7982c7401cb80f4236872f36e0",
          "JackType.JackType_PolyInput",
          4,
          31,
          { 10018, 10019 } },
        { kControlTypeOutputPolyJack,
          "poly output",
          "KorvalePolyJack",
          "5e576e7982c7401cb80f4236872f36e0",
          "JackType.JackType_PolyOutput",
          5,
          31,
          { 10017, 10019 } },
    };

    struct Messages : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { received.add (message); }
        juce::StringArray received;
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typeName);
        // The unique_ptr owns the jack, as there is no module to do it, and frees it at the end of
        // each round.
        std::unique_ptr<CEditableControl> control (CControlFactory::CreateControl (nullptr, c.type, &hub));
        auto* jack = dynamic_cast<CEditableJack*> (control.get());
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ ((int) jack->controlTree[C::controlType], (int) c.type);
        EXPECT_EQ (jack->GetControlTypeName(), c.typeName);
        EXPECT_EQ (jack->controlTree[C::skin].toString(), c.skin);
        EXPECT_EQ (jack->GetRuntimeJackKind(), c.runtimeKind);
        EXPECT_EQ (jack->getBounds().getWidth(), c.size);
        EXPECT_FALSE (jack->CanBeResized());

        jack->controlTree.setProperty (C::idVariableName, "j", nullptr);
        jack->controlTree.setProperty (C::idDisplayName, "say \"%NAME%\"", nullptr);
        jack->controlTree.setProperty (C::idControlName, "in", nullptr);
        // The name is filled in and the quotes are escaped for Java: say "%NAME%" with the name in
        // becomes say \"in\" inside the literal.
        EXPECT_EQ (jack->GenerateNewStatement(), "j = new " + juce::String (c.javaClass) +
                                                     "( \"in\", \"say \\\"in\\\"\", this, " + c.direction + " );");
        EXPECT_TRUE (CustomLines (*jack).isEmpty());

        // The items after the base's, and the messages they send.
        juce::PopupMenu menu;
        jack->PopulateContextPopupMenu (menu);
        juce::Array<int> ids;

        // Keeps the conversion items and skips the rest. The menu order is preserved, so the
        // comparison below checks the order as well.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID >= 10017 && it.getItem().itemID <= 10020)
                ids.add (it.getItem().itemID);

        EXPECT_EQ (ids, c.conversionItems);

        Messages messages;
        jack->addActionListener (&messages);

        // 10017 and 10018 are accepted by every kind, offered or not, while 10019 and 10020 are
        // accepted just where offered. An audio input therefore accepts three of the four choices.
        for (int id = 10017; id <= 10020; ++id)
            EXPECT_EQ (jack->ProcessContextPopupMenuChoice (id),
                       c.conversionItems.contains (id) || id == 10017 || id == 10018)
                << id;

        // Action messages are delivered through the message queue, so they arrive only while it is
        // pumped. This has to happen before the listener is removed.
        PumpFor (20);
        jack->removeActionListener (&messages);
        auto uuid = jack->controlTree[C::UUID].toString();
        // Counts the offered items, not the accepted ones: an audio input accepts 10017 but sends
        // nothing for it, which leaves two messages.
        EXPECT_EQ (messages.received.size(), c.conversionItems.size()) << messages.received.joinIntoString (",");

        // The id at the end of the message tells which jack is to be converted.
        for (auto& message : messages.received)
            EXPECT_TRUE (message.endsWith (uuid) && message.startsWith ("Convert To ")) << message;

        // A jack has a fixed size, so the panel shows no width row.
        auto rows = RowTooltips (*jack);
        EXPECT_FALSE (rows.contains ("props.tooltip.controlWidth"));
        EXPECT_TRUE (rows.contains ("props.tooltip.skin"));
    }

    CEditableAudioJack family (true, &hub);
    EXPECT_EQ (family.GetControlTypeName(), "");
    // The skin type is compared without regard to case but as a whole word, so "polyjack" does not
    // pass for "jack".
    EXPECT_TRUE (family.WantSkinsOfType ("JACK"));
    EXPECT_FALSE (family.WantSkinsOfType ("polyjack"));
}
