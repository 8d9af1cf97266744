/*
 * Follows a colour row through the life of its dialog: mouse-down on the button opens it, changes
 * in the selector send updates, and closing sends the final colour. Each event carries the id the
 * row was made with, which lets one listener serve several rows. Updates and the close arrive
 * through the message loop, so tests pump messages before checking them. The panel owns the rows
 * added to it, and the last test relies on that to delete a row under its open dialog.
 */
#include "DesignerUiTest.h"

#include "designer_ui/ColorChooserPropertyComponent.h"

namespace
{
struct ColourEvents : public CColorChooserPropertyComponent::Listener
{
    void OnColorDialogOpen (juce::Uuid id, juce::Colour c) override { Add ("open", id, c); }
    void OnColorDialogClose (juce::Uuid id, juce::Colour c) override { Add ("close", id, c); }
    void OnColorUpdate (juce::Uuid id, juce::Colour c) override { Add ("update", id, c); }

    // The three arrays grow together, so the same index in each describes one event.
    void Add (const juce::String& what, juce::Uuid id, juce::Colour c)
    {
        kinds.add (what);
        ids.add (id);
        colours.add (c);
    }

    juce::StringArray kinds;
    juce::Array<juce::Uuid> ids;
    juce::Array<juce::Colour> colours;
};

class ColourRowTest : public DesignerUiTest
{
protected:
    CPropertyPanel panel;
    ColourEvents events;
};
} // namespace

TEST_F (ColourRowTest, DialogReportsOpenUpdatesAndCloseWithTheRowsId)
{
    juce::Uuid textId, backId;
    // The flag after the id decides whether the colour's alpha can be chosen. The two rows differ
    // in it, so both forms are covered with half-transparent colours.
    auto* text = new CColorChooserPropertyComponent ("Text", juce::Colour (0x80112233), "Colour", textId, false, "t");
    auto* back = new CColorChooserPropertyComponent ("Back", juce::Colour (0x80445566), "Colour", backId, true, "b");
    text->addListener (&events);
    back->addListener (&events);
    panel.addSection ("Colours", { text, back });
    UiDriver::TestWindow window (panel, 400, 200);

    EXPECT_EQ (text->GetButton().getButtonText(), juce::translate ("button.choose color"));
    EXPECT_EQ (text->GetColourSelector().getWidth(), 300);
    EXPECT_EQ (text->GetColourSelector().getHeight(), 300);

    // Mouse-down alone opens the dialog.
    UiDriver::MouseDown (text->GetButton(), { 5, 5 });
    ASSERT_NE (text->GetDialogWindow(), nullptr);
    EXPECT_EQ (text->GetDialogWindow()->getName(), "Colour");
    EXPECT_TRUE (text->GetDialogWindow()->isCurrentlyModal (false));
    ASSERT_EQ (events.kinds, juce::StringArray ("open"));
    EXPECT_EQ (events.ids[0], textId);
    // The alpha of 0x80 given above is replaced by 0xFF while the red, green and blue parts stay
    // the same.
    EXPECT_EQ (events.colours[0], juce::Colour (0xFF112233)); // no alpha slider: always opaque
    UiDriver::MouseUp (text->GetButton(), { 5, 5 });

    // A drag in the selector's colour space reports the change.
    auto& selector = text->GetColourSelector();
    juce::Component* space = nullptr; // the colour space is the selector's largest part

    for (auto* child : selector.getChildren())
        if (space == nullptr || child->getWidth() * child->getHeight() > space->getWidth() * space->getHeight())
            space = child;

    ASSERT_NE (space, nullptr);
    // A quarter of the way in from the top left, well inside the colour space whatever its exact
    // size.
    UiDriver::MouseDown (*space, { space->getWidth() / 4, space->getHeight() / 4 });
    UiDriver::MouseUp (*space, { space->getWidth() / 4, space->getHeight() / 4 });
    // A press and release may report more than one update. The first is checked at index 1, just
    // after the open event, and the last one is kept below for comparison with the close.
    ASSERT_TRUE (PumpUntil ([&] { return events.kinds.size() >= 2; }));
    EXPECT_EQ (events.kinds[1], "update");
    EXPECT_EQ (events.ids[1], textId);
    EXPECT_EQ (events.colours[1].getAlpha(), 0xFF);
    auto chosen = events.colours.getLast();

    // Closing with the close button still delivers the colour chosen so far.
    auto* close = text->GetDialogWindow()->getCloseButton();
    ASSERT_NE (close, nullptr);
    UiDriver::Click (*close, { 3, 3 });
    // The dialog's end is handled later by the message loop, not inside the click, so the close
    // event has to be waited for.
    ASSERT_TRUE (PumpUntil ([&] { return events.kinds.contains ("close"); }));
    EXPECT_EQ (events.kinds.getReference (events.kinds.size() - 1), "close");
    EXPECT_EQ (events.ids.getLast(), textId);
    EXPECT_EQ (events.colours.getLast(), chosen);

    // The other row reports its own id, with alpha kept.
    events = {};
    back->addListener (&events);
    UiDriver::MouseDown (back->GetButton(), { 5, 5 });
    UiDriver::MouseUp (back->GetButton(), { 5, 5 });
    ASSERT_EQ (events.kinds, juce::StringArray ("open"));
    EXPECT_EQ (events.ids[0], backId);
    EXPECT_EQ (events.colours[0], juce::Colour (0x80445566));
    // Ends the dialog from code with result 1. The close event comes for this result as well as
    // for the 0 used in the next test.
    back->GetDialogWindow()->exitModalState (1);
    ASSERT_TRUE (PumpUntil ([&] { return events.kinds.size() == 2; }));
    EXPECT_EQ (events.kinds[1], "close");
}

TEST_F (ColourRowTest, ReopenedDialogStartsFromTheLastColour)
{
    juce::Uuid id;
    auto* row = new CColorChooserPropertyComponent ("Line", juce::Colours::red, "Colour", id, true, {});
    row->addListener (&events);
    panel.addSection ("Colours", { row });
    UiDriver::TestWindow window (panel, 400, 200);

    UiDriver::Click (row->GetButton(), { 5, 5 });
    // Sets the colour without the mouse. Leaving with result 0 still keeps it, as the second
    // opening below shows by starting from blue instead of the red given at construction.
    row->GetColourSelector().setCurrentColour (juce::Colours::blue);
    row->GetDialogWindow()->exitModalState (0);
    ASSERT_TRUE (PumpUntil ([&] { return events.kinds.contains ("close"); }));

    events = {};
    row->addListener (&events);
    UiDriver::Click (row->GetButton(), { 5, 5 });
    EXPECT_EQ (events.colours[0], juce::Colours::blue);
    row->GetDialogWindow()->exitModalState (0);
    // Lets the dialog finish closing before the window, panel and listener are destroyed; the
    // result itself is not checked.
    PumpUntil ([&] { return events.kinds.contains ("close"); });
}

TEST_F (ColourRowTest, RowDeletedWhileItsDialogIsOpenClosesTheDialogSafely)
{
    auto* row = new CColorChooserPropertyComponent ("Line", juce::Colours::red, "Colour", {}, true, {});
    row->addListener (&events);
    panel.addSection ("Colours", { row });
    UiDriver::TestWindow window (panel, 400, 200);

    UiDriver::Click (row->GetButton(), { 5, 5 });
    // Becomes null when the dialog is deleted, so its end can be observed after the row is gone.
    // The plain row pointer must not be used once the panel is cleared.
    juce::Component::SafePointer<juce::DialogWindow> dialog (row->GetDialogWindow());
    ASSERT_NE (dialog, nullptr);

    panel.clear(); // a refill of the panel while the dialog is open
    ASSERT_TRUE (PumpUntil ([&] { return dialog == nullptr; }));
    // With the row gone there is nothing left to report for, so the dialog disappears without a
    // close event.
    EXPECT_FALSE (events.kinds.contains ("close"));
}
