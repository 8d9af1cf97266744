/*
 * Exercises the editable text row of a property panel, from click and typing to the value it is
 * bound to. A changed text has to pass the minimum length first, then the checker if one is set;
 * accepted text goes into the value, while refused text gives way to the last good one and may
 * raise a message box. Changes made to the value elsewhere reach the label through the message
 * loop, so those tests pump before looking. Show has to run before Label or Edit, since it sets
 * the row they use.
 */
#include "DesignerUiTest.h"

#include "designer_ui/DerivedPropertyComponents.h"

namespace
{
/** Refuses texts that begin with "bad"; records what it was asked. */
class TestChecker : public CInputChecker
{
public:
    bool ValidateInput (const juce::Identifier& property, const juce::String& newText, juce::Uuid id,
                        juce::String& message, juce::String& title) override
    {
        ++calls;
        lastProperty = property;
        lastId = id;

        if (! newText.startsWith ("bad"))
            return true;

        // Either text may be empty; the row then falls back on its own pair, so a half-filled
        // answer must reach it as it is.
        message = messageToGive;
        title = titleToGive;
        return false;
    }

    int calls = 0;
    juce::Identifier lastProperty;
    juce::Uuid lastId;
    juce::String messageToGive, titleToGive;
};

class TextPropertyTest : public DesignerUiTest
{
protected:
    /** Puts the row in a panel on screen. */
    void Show (CTextPropertyComponent* newRow)
    {
        // A plain pointer to the row that the panel now holds: once the panel is cleared, Show
        // must run again before Label is used.
        row = newRow;
        panel.addSection ("Control", { row });
        window = std::make_unique<UiDriver::TestWindow> (panel, 400, 300);
    }

    CLabelComp& Label() { return row->GetLabel(); }

    /** Opens the label's editor by a click and replaces its text by typing. */
    void Edit (const juce::String& text)
    {
        UiDriver::Click (Label(), { 5, 5 });
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE (Label().isBeingEdited());
        ASSERT_TRUE (UiDriver::Focus (*Label().getCurrentTextEditor()));
        // With the old text selected, the first typed character replaces it; typing nothing leaves
        // it in place.
        Label().getCurrentTextEditor()->selectAll();
        UiDriver::TypeText (text);
    }

    void PressReturn() { UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey)); }

    // The order matters for teardown: the window goes first, then the panel, and the value and
    // checker that a row refers to outlive both.
    juce::Value value;
    TestChecker checker;
    CPropertyPanel panel;
    CTextPropertyComponent* row = nullptr;
    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (TextPropertyTest, ReturnCommitsAnAcceptedTextIntoTheBoundValue)
{
    value = "12";
    Show (new CTextPropertyComponent (value, "Left", 1, 5, "0123456789", false, true, "tip", {}));
    juce::Uuid controlId;
    // Property and id are passed along to the checker with the text, so one checker can tell
    // several rows apart.
    row->SetInputChecker (&checker, "left", controlId, "title", "body");

    EXPECT_EQ (row->getPreferredHeight(), 25);
    EXPECT_EQ (Label().getText(), "12");

    Edit ("3x4y56789"); // only digits, at most five of them
    // x and y are dropped, leaving 3456789, and the limit of five then cuts off 89.
    EXPECT_EQ (Label().getCurrentTextEditor()->getText(), "34567");

    PressReturn();
    EXPECT_FALSE (Label().isBeingEdited());
    EXPECT_EQ (value.toString(), "34567");
    EXPECT_EQ (row->GetLastAcceptedText(), "34567");
    EXPECT_EQ (checker.calls, 1);
    EXPECT_EQ (checker.lastProperty, juce::Identifier ("left"));
    EXPECT_EQ (checker.lastId, controlId);
    EXPECT_EQ (responder.GetNumRequests(), 0);
}

TEST_F (TextPropertyTest, UnchangedTextIsDiscardedWithoutAskingTheValidator)
{
    value = "abc";
    Show (new CTextPropertyComponent (value, "Name", 0, 512, {}, false, true, {}, {}));
    row->SetInputChecker (&checker, "name", {}, "t", "m");

    Edit ("abc");
    PressReturn();

    EXPECT_FALSE (Label().isBeingEdited());
    EXPECT_EQ (checker.calls, 0);
    EXPECT_EQ (value.toString(), "abc");
}

TEST_F (TextPropertyTest, RefusedTextsRestoreTheLastAcceptedTextAndWarn)
{
    struct Case
    {
        juce::String typed, validatorTitle, validatorMessage, rowTitle, rowMessage;
        bool boxShown;
        juce::String shownTitle, shownMessage;
    };

    const Case cases[] = {
        // shorter than the minimum length: no validator is asked, the row's texts are shown
        { "", "", "", "pos title", "pos body", true, "pos title", "pos body" },
        // too short and the row has no texts: no box
        { "", "", "", "", "", false, "", "" },
        // the validator fills both texts: they are shown
        { "bad1", "V title", "V body", "pos title", "pos body", true, "V title", "V body" },
        // the validator fills one text: the row's own texts are shown
        { "bad2", "V title", "", "pos title", "pos body", true, "pos title", "pos body" },
        // one text only and the row has one text only: no box
        { "bad3", "", "V body", "pos title", "", false, "", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed + "/" + c.rowTitle);
        // The cases share one panel, responder and checker, so what the last case left is cleared
        // first; otherwise sections, requests and calls would add up.
        panel.clear();
        responder.Clear();
        value = "7";
        Show (new CTextPropertyComponent (value, "Left", 1, 5, {}, false, true, {}, {}));
        checker.titleToGive = c.validatorTitle;
        checker.messageToGive = c.validatorMessage;
        checker.calls = 0;
        row->SetInputChecker (&checker, "left", {}, c.rowTitle, c.rowMessage);

        Edit (c.typed);

        // Edit typed nothing here, so the old 7 is still selected; Delete removes it and leaves
        // length 0, under the minimum of 1.
        if (c.typed.isEmpty())
            UiDriver::PressKey (juce::KeyPress (juce::KeyPress::deleteKey));

        PressReturn();

        EXPECT_FALSE (Label().isBeingEdited());
        EXPECT_EQ (Label().getText(), "7");
        EXPECT_EQ (value.toString(), "7");
        EXPECT_EQ (checker.calls, c.typed.isEmpty() ? 0 : 1);
        ASSERT_EQ (responder.GetNumRequests(), c.boxShown ? 1 : 0);

        if (c.boxShown)
        {
            auto& box = responder.GetLastRequest();
            EXPECT_EQ (box.kind, DialogLayer::Kind::messageBox);
            EXPECT_EQ (box.title, c.shownTitle);
            EXPECT_EQ (box.message, c.shownMessage);
            EXPECT_EQ (box.buttons, juce::StringArray ({ juce::translate ("OK") }));
        }
    }
}

TEST_F (TextPropertyTest, RefusalShowsTheValueAsAChangeMadeElsewhereLeftIt)
{
    value = "10";
    Show (new CTextPropertyComponent (value, "Left", 1, 5, {}, false, true, {}, {}));
    row->SetInputChecker (&checker, "left", {}, "t", "m");

    value = "20";
    // Value tells its listeners asynchronously, so the label has to take over 20 before the edit
    // starts, or the test would not show which text a refusal restores.
    ASSERT_TRUE (PumpUntil ([&] { return Label().GetLastText() == "20"; }));

    Edit ("bad");
    PressReturn();

    EXPECT_EQ (value.toString(), "20");
    EXPECT_EQ (Label().getText(), "20");
}

TEST_F (TextPropertyTest, EscapeKeepsEditingAndAClickOutsideCommits)
{
    value = "one";
    // A maximum length of 0 sets no limit, and with no checker given the text is accepted as
    // typed.
    Show (new CTextPropertyComponent (value, "Name", 0, 0, {}, false, true, {}, {}));

    Edit ("two");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (Label().isBeingEdited());
    EXPECT_EQ (value.toString(), "one");

    // The label is modal while editing: a click elsewhere is handed to its Return handling.
    UiDriver::Click (panel, { 390, 290 });
    // The click at 390, 290 falls in the empty part of the panel, far below the one row, which
    // ends at 22 + 25 = 47.
    EXPECT_FALSE (Label().isBeingEdited());
    EXPECT_EQ (value.toString(), "two");
}

TEST_F (TextPropertyTest, MultiLineRowTakesReturnAsANewLine)
{
    value = "";
    Show (new CTextPropertyComponent (value, "Notes", 0, 0, {}, true, true, {}, {}));
    EXPECT_EQ (row->getPreferredHeight(), 150);
    EXPECT_EQ (Label().getJustificationType(), juce::Justification::topLeft);

    Edit ("a");
    PressReturn();
    UiDriver::TypeText ("b");
    EXPECT_TRUE (Label().isBeingEdited());

    // Return went into the text as a line break, so a click outside is what commits here.
    UiDriver::Click (panel, { 390, 290 });
    EXPECT_EQ (value.toString(), "a\nb");
}

TEST_F (TextPropertyTest, FloatingPointValueShowsWithTheRowsDecimalPlacesAndStaysANumber)
{
    value = 0.5;
    Show (new CTextPropertyComponent (value, "Curve", 1, 10, {}, false, true, {}, "0.50"));
    row->SetNumDecimalPlaces (2);

    value = 0.25;
    ASSERT_TRUE (PumpUntil ([&] { return Label().getText() == "0.25"; }));
    EXPECT_TRUE (value.getValue().isDouble());

    // Two decimal places round the label's text to 0.33, while the value keeps full precision: the
    // shown text must not be written back.
    value = 1.0 / 3.0;
    ASSERT_TRUE (PumpUntil ([&] { return Label().getText() == "0.33"; }));
    EXPECT_EQ ((double) value.getValue(), 1.0 / 3.0);
}

TEST_F (TextPropertyTest, ShownTextLeavesTheValueUntilTheUserCommitsAnEdit)
{
    value = 0.25;
    Show (new CTextPropertyComponent (value, "Minimum", 1, 10, {}, false, true, {}, "0.2"));
    // A refresh must neither replace the given text 0.2 with 0.25 nor push 0.2 into the value.
    row->refresh();

    EXPECT_EQ (Label().getText(), "0.2");
    EXPECT_EQ (row->GetLastAcceptedText(), "0.2");
    EXPECT_TRUE (value.getValue().isDouble());
    EXPECT_EQ ((double) value.getValue(), 0.25);

    Edit ("0.3");
    PressReturn();
    EXPECT_EQ (value.toString(), "0.3");
}

TEST_F (TextPropertyTest, DroppedFilesAreAppendedInTheOpenEditorAndCommittedWithReturn)
{
    value = "x";
    Show (new CTextPropertyComponent (value, "Files", 0, 0, {}, false, true, {}, {}));

    ASSERT_TRUE (Label().isInterestedInFileDrag ({ "/tmp/a" }));
    // The drop opens the editor by itself and adds to the text: x, then the paths joined with a
    // comma and a space, with nothing between x and the first path. The value stays x until
    // Return.
    Label().filesDropped ({ "/tmp/a.png", "/tmp/b.png" }, 2, 2);

    EXPECT_TRUE (Label().isBeingEdited());
    EXPECT_EQ (value.toString(), "x");

    ASSERT_TRUE (UiDriver::Focus (*Label().getCurrentTextEditor()));
    PressReturn();
    EXPECT_EQ (value.toString(), "x/tmp/a.png, /tmp/b.png");
}

TEST_F (TextPropertyTest, RowNumberColoursTheLabel)
{
    // Both rows go into one section, which numbers them 0 and 1; the number picks the colour, and
    // background and outline get the same one.
    panel.addSection ("Two", { new CTextPropertyComponent ("A", 0, 0, {}, false, true, {}),
                               new CTextPropertyComponent ("B", 0, 0, {}, false, true, {}) });
    auto* even = dynamic_cast<CTextPropertyComponent*> (panel.getSection (0)->GetRow (0));
    auto* odd = dynamic_cast<CTextPropertyComponent*> (panel.getSection (0)->GetRow (1));
    ASSERT_NE (even, nullptr);
    ASSERT_NE (odd, nullptr);

    EXPECT_EQ (even->GetLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xFF363636));
    EXPECT_EQ (even->GetLabel().findColour (juce::Label::outlineColourId), juce::Colour (0xFF363636));
    EXPECT_EQ (odd->GetLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xFF282828));
    EXPECT_EQ (odd->GetLabel().findColour (juce::Label::outlineColourId), juce::Colour (0xFF282828));
    EXPECT_EQ (odd->GetLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFFFFFFF));
}
