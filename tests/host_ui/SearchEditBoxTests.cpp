/*
 * Types into, clicks and clears a SearchEditBox in the host window, checking that the hint shows
 * only while the text is empty, the clear button only while it isn't, and that the editor's
 * listener hears of both typing and clearing.
 */
#include "InWindowFixture.h"
#include "host_ui/SearchEditBox.h"

class SearchEditBoxTest : public InWindowTest
{
protected:
    void SetUp() override
    {
        // The base prepares the window whose host is used below, so it has to run first.
        InWindowTest::SetUp();
        box.setBounds (40, 40, 200, 24);
        host->addAndMakeVisible (box);
    }

    SearchEditBox box;
};

TEST_F (SearchEditBoxTest, TheClearButtonShowsWhileThereIsTextAndClearingNotifiesTheOwner)
{
    struct Owner : juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor& e) override { texts.add (e.getText()); }
        juce::StringArray texts;
    } owner;

    box.editor.addListener (&owner);
    EXPECT_TRUE (box.hint.isVisible());
    EXPECT_FALSE (box.clearButton.isVisible());
    EXPECT_EQ (box.hint.getText(), "Search...");

    // The hint lets the click through to the editor.
    XEvents::Click (box, { 60, 12 });
    ASSERT_TRUE (WaitFor ([&] { return box.editor.hasKeyboardFocus (false); }));
    XEvents::TypeText (box.editor, "k");
    ASSERT_TRUE (WaitFor ([&] { return box.editor.getText() == "k"; }));
    EXPECT_FALSE (box.hint.isVisible());
    EXPECT_TRUE (box.clearButton.isVisible());
    // The button ends at 181 + 15 = 196, 4 pixels short of the box's width of 200.
    EXPECT_EQ (box.clearButton.getBounds(), juce::Rectangle<int> (181, 0, 15, 24));

    XEvents::Click (box.clearButton, box.clearButton.getLocalBounds().getCentre());
    ASSERT_TRUE (WaitFor ([&] { return box.editor.isEmpty(); }));
    EXPECT_TRUE (box.hint.isVisible());
    EXPECT_FALSE (box.clearButton.isVisible());
    // One entry for the typed letter and one for the clearing, so the button notifies once.
    EXPECT_EQ (owner.texts, juce::StringArray ("k", ""));

    // Typing the text away brings the hint back too.
    XEvents::TypeText (box.editor, "ab");
    ASSERT_TRUE (WaitFor ([&] { return box.editor.getText() == "ab"; }));
    XEvents::PressKey (box.editor, 0xff08);
    XEvents::PressKey (box.editor, 0xff08);
    ASSERT_TRUE (WaitFor ([&] { return box.editor.isEmpty(); }));
    EXPECT_TRUE (box.hint.isVisible());
    EXPECT_FALSE (box.clearButton.isVisible());
    // owner dies with this test body, before the fixture's box, so it must be unregistered here.
    box.editor.removeListener (&owner);
}
