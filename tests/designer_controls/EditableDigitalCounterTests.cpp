/*
 * Checks a digital counter placed on a module: its defaults, the Java statement and justification
 * line it writes, and the way its settings reach the KorvaleDigitalCounter it derives from. Where
 * just the reaction matters, a test writes straight into controlTree. Where acceptance, refusal
 * and undo matter, it goes through Edit and then compares propertyPanelTree, the runtime fields
 * and the undo names. The last test loads a saved tree that lacks some settings.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableDigitalCounter.h"

using C = CEditableControl;
using DC = CEditableDigitalCounter;

TEST_F (ControlSourceTest, NewCounterHasTwoCentredDigitsAndWritesItsJustificationLine)
{
    auto* counter = dynamic_cast<DC*> (Add (kControlTypeDigitalCounter));
    ASSERT_NE (counter, nullptr);
    EXPECT_EQ ((int) counter->controlTree[DC::numDigits], 2);
    EXPECT_EQ (counter->controlTree[C::skin].toString(), DC::defaultSkinID);
    EXPECT_EQ (counter->KorvaleDigitalCounter::numDigits, 2);
    EXPECT_EQ (counter->justification, juce::Justification::centred);
    EXPECT_TRUE (counter->WantSkinsOfType ("DIGITAL-Counter"));
    EXPECT_FALSE (counter->WantSkinsOfType ("button"));

    counter->controlTree.setProperty (C::idVariableName, "c1", nullptr);
    counter->controlTree.setProperty (C::idControlName, "count", nullptr);
    counter->controlTree.setProperty (C::idDisplayName, "Beats %NAME%", nullptr);
    // %NAME% in the display name is filled from the control name, so "Beats %NAME%" with the name
    // "count" becomes "Beats count". The last argument is the number of digits.
    EXPECT_EQ (counter->GenerateNewStatement(),
               "c1 = new KorvaleDigitalCounter( \"count\", \"Beats count\", this, 2 );");
    EXPECT_EQ (CustomLines (*counter),
               juce::StringArray ("c1.SetJustificationFlags( KorvaleDigitalCounter.Justification.Centered );"));

    // Right and bottom; a justified or unknown horizontal value.
    counter->controlTree.setProperty (DC::horizontalOrientation, 2, nullptr);
    counter->controlTree.setProperty (DC::verticalOrientation, 2, nullptr);
    EXPECT_EQ (counter->justification, juce::Justification::right | juce::Justification::bottom);
    EXPECT_EQ (CustomLines (*counter),
               juce::StringArray ("c1.SetJustificationFlags( KorvaleDigitalCounter.Justification.BottomRight );"));
    // Horizontal value 3 writes no Java line at all, yet the counter on the canvas still gets the
    // flag.
    counter->controlTree.setProperty (DC::horizontalOrientation, 3, nullptr);
    EXPECT_TRUE (CustomLines (*counter).isEmpty());
    // The vertical setting is still bottom here, so the horizontal flag is masked out before
    // comparing.
    EXPECT_EQ (counter->justification & juce::Justification::horizontallyJustified,
               juce::Justification::horizontallyJustified);
    // A value outside the known ones reads as 1, centred; it is not clamped to the nearest known
    // value.
    counter->controlTree.setProperty (DC::horizontalOrientation, 7, nullptr);
    EXPECT_EQ (counter->GetHorizontalOrientation(), 1);
}

TEST_F (ControlSourceTest, CounterDigitEditsAreOneStepAndBadCountsAreRefused)
{
    auto* counter = dynamic_cast<DC*> (Add (kControlTypeDigitalCounter));
    hub.undoManager.clearUndoHistory();

    // The limits follow from the digits, and a minus sign takes one place. Three digits give 999
    // and -99, and a single digit has no room for a sign, so its minimum is 0.
    struct Case
    {
        const char* typed;
        int digits, max, min;
    };

    for (auto c : { Case{ "3", 3, 999, -99 }, Case{ "1", 1, 9, 0 }, Case{ "9", 9, 999999999, -99999999 } })
    {
        SCOPED_TRACE (c.typed);
        Edit (counter, DC::numDigits, c.typed);
        EXPECT_EQ (counter->KorvaleDigitalCounter::numDigits, c.digits);
        EXPECT_EQ (counter->KorvaleDigitalCounter::maxValue, c.max);
        EXPECT_EQ (counter->KorvaleDigitalCounter::minValue, c.min);
        EXPECT_EQ (counter->value, 0);
        // Ends the undo step, so each typed count stays a step of its own.
        hub.CloseTransaction();
    }

    EXPECT_EQ (hub.GetUndoNames().size(), 3);
    EXPECT_EQ (hub.GetUndoName(), "counter.numDigits.1");
    EXPECT_TRUE (counter->GenerateNewStatement().endsWith ("this, 9 );"));

    // Zero, a number above nine, a text that is too long, an empty text and a non-digit: each must
    // put "9", the last accepted count, back into the panel.
    for (auto* bad : { "0", "10", "12345", "", "4a" })
    {
        SCOPED_TRACE (bad);
        Edit (counter, DC::numDigits, bad);
        EXPECT_EQ (counter->propertyPanelTree[DC::numDigits].toString(), "9");
        EXPECT_EQ (counter->KorvaleDigitalCounter::numDigits, 9);
    }

    // Still the three accepted edits; a refusal adds no step.
    EXPECT_EQ (hub.GetUndoNames().size(), 3);

    // Undo brings the display back and says which setting changed.
    juce::StringArray heard;
    struct Ear : CEditableControl::Listener
    {
        // Refers to the test's own array, so clearing that array between two undos also resets
        // what the listener has heard.
        juce::StringArray& heard;
        explicit Ear (juce::StringArray& h) : heard (h) {}
        void OnPropertyChanged (CEditableControl*, const juce::String& what) override { heard.add (what); }
    } ear (heard);
    counter->CEditableControl::AddListener (&ear);
    ASSERT_TRUE (hub.Undo());
    // The last accepted step went from 1 to 9, so one undo gives 1 and not the initial 2.
    EXPECT_EQ (counter->KorvaleDigitalCounter::numDigits, 1);
    EXPECT_TRUE (heard.contains ("counter setting"));

    Edit (counter, DC::verticalOrientation, 0);
    EXPECT_EQ (hub.GetUndoName(), "undo.vertOrient.1");
    heard.clear();
    ASSERT_TRUE (hub.Undo());
    // Orientation changes are announced as a text change, unlike the digit count above.
    EXPECT_TRUE (heard.contains ("text changed"));
    EXPECT_EQ (counter->justification, juce::Justification::centred);
    // The listener lives on this test's stack while the counter stays in the module, so it has to
    // be unregistered before the test ends.
    counter->CEditableControl::RemoveListener (&ear);
}

TEST_F (ControlSourceTest, SavedCounterWithoutOrientationsReadsCentred)
{
    // Both orientations are left out on purpose and must come back as 1. The 4 digits differ from
    // the default of 2, which proves that the saved value was taken.
    juce::ValueTree saved ("control");
    saved.setProperty (C::controlType, (int) kControlTypeDigitalCounter, nullptr);
    saved.setProperty (DC::numDigits, 4, nullptr);
    auto* counter =
        dynamic_cast<DC*> (module->AddControl (kControlTypeDigitalCounter, {}, true, &saved, true, true, true));
    ASSERT_NE (counter, nullptr);
    EXPECT_EQ ((int) counter->controlTree[DC::horizontalOrientation], 1);
    EXPECT_EQ ((int) counter->controlTree[DC::verticalOrientation], 1);
    EXPECT_EQ (counter->KorvaleDigitalCounter::numDigits, 4);
}
