/*
 * Tests three kinds of property row that carry a button: one that picks an image file, one that
 * reports clicks, and one that toggles a juce::Value. Rows are put into a panel inside a test
 * window and clicked with simulated mouse input, while file dialogs are answered by the fixture's
 * responder from files pushed beforehand. Listeners write into one shared list, which makes the
 * order of their calls visible. The checks then compare that list, the number of dialogs asked for
 * and the button's own text or state.
 */
#include "DesignerUiTest.h"

#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ImageFileChooserPropertyComponent.h"
#include "designer_ui/NotifierButtonPropertyComponent.h"
#include "prefs/PlatformPaths.h"

namespace
{
// Prefixes its entries with its own name, so several listeners can share a log. The log is held by
// reference and has to outlive the listener.
struct ImageListener : public CImageFileChooserButtonPropertyComponent::Listener
{
    ImageListener (juce::StringArray& log, const juce::String& name) : calls (log), me (name) {}

    void OnNewImageFileChosen (const juce::String& path, juce::Uuid id) override
    {
        calls.add (me + " chose " + path);
        lastId = id;
    }

    void OnPropertyComponentButtonRightClicked (juce::Uuid id) override
    {
        calls.add (me + " right");
        lastId = id;
    }

    juce::StringArray& calls;
    juce::String me;
    juce::Uuid lastId;
};

struct NotifierListener : public CNotifierButtonPropertyComponent::Listener
{
    NotifierListener (juce::StringArray& log, const juce::String& name) : calls (log), me (name) {}

    void OnButtonComponentClicked (CNotifierButtonPropertyComponent* row, juce::Uuid id) override
    {
        calls.add (me);
        lastRow = row;
        lastId = id;
    }

    juce::StringArray& calls;
    juce::String me;
    // Stays null until the first click, so a test can tell which row made the call.
    CNotifierButtonPropertyComponent* lastRow = nullptr;
    juce::Uuid lastId;
};

class ButtonRowTest : public DesignerUiTest
{
protected:
    juce::File MakeImageFile (const juce::String& name)
    {
        auto file = home.GetFolder().getChildFile (name);
        // The content is not image data on purpose: the rows are expected to go by the file's
        // existence.
        file.replaceWithText ("not really a picture");
        return file;
    }

    CPropertyPanel panel;
    juce::StringArray calls;
};
} // namespace

TEST_F (ButtonRowTest, ImageRowButtonTextFollowsDisplayNameAndFile)
{
    // The prompt goes through juce::translate, so the comparison holds whatever language is
    // loaded.
    auto noFile = juce::translate ("button.selectBGImageFile");
    auto existing = MakeImageFile ("knob.png");
    auto other = MakeImageFile ("other.png");

    struct Case
    {
        juce::String path, displayName, expected;
    };

    // A display name wins over the file, an existing file shows its bare name, and whatever does
    // not lead to an existing file shows the prompt.
    const Case cases[] = {
        { {}, {}, noFile },
        { other.getFullPathName(), "shown name", "shown name" },
        { existing.getFullPathName(), {}, "knob.png" },
        { "C:\\images\\knob.png", {}, noFile },
        { home.GetFolder().getChildFile ("missing.png").getFullPathName(), {}, noFile },
        { home.GetFolder().getFullPathName(), {}, noFile }, // a folder is not an image file
    };

    for (auto& c : cases)
    {
        CImageFileChooserButtonPropertyComponent row ("Image", c.path, c.displayName, "Select", {}, "tip");
        row.refresh();
        EXPECT_EQ (row.getButtonText(), c.expected) << c.path;
        // Checks the button as well as the row's own text, since the two are separate and refresh
        // has to bring them together.
        EXPECT_EQ (row.GetButton().getButtonText(), c.expected);
        EXPECT_EQ (row.getTooltip(), "tip");
        EXPECT_EQ (row.GetStartFolder(), PlatformPaths::GetUserPicturesFolder().getFullPathName());
        EXPECT_EQ (row.getPreferredHeight(), 25);
    }
}

TEST_F (ButtonRowTest, ImageRowPicksAFileAndTellsItsListenersNewestFirst)
{
    juce::Uuid rowId;
    auto* row = new CImageFileChooserButtonPropertyComponent ("Image", {}, {}, "Select image", rowId, {});
    ImageListener a (calls, "A"), b (calls, "B");
    row->addListener (&a);
    row->addListener (&b);
    // Adding A a second time must neither call it twice nor move it to the front: the calls
    // expected below are B, then A, once each.
    row->addListener (&a);
    panel.addSection ("Image", { row });
    UiDriver::TestWindow window (panel, 400, 200);

    auto chosen = MakeImageFile ("face.png");
    // The answer is queued before the click, because the dialog takes it as soon as it is asked
    // for.
    responder.PushFiles ({ chosen });

    // The button acts on mouse-down.
    UiDriver::MouseDown (row->GetButton(), { 5, 5 });
    UiDriver::MouseUp (row->GetButton(), { 5, 5 });

    ASSERT_EQ (responder.GetNumRequests(), 1);
    auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.kind, DialogLayer::Kind::fileChooser);
    EXPECT_EQ (request.title, "Select image");
    EXPECT_EQ (request.filePatterns, "*.jpg;*.jpeg;*.png;*.svg;*.gif");
    EXPECT_FALSE (request.saving);

    EXPECT_EQ (calls, juce::StringArray ("B chose " + chosen.getFullPathName(), "A chose " + chosen.getFullPathName()));
    EXPECT_EQ (a.lastId, rowId);
    EXPECT_EQ (row->GetButton().getButtonText(), "face.png");
    EXPECT_EQ (row->GetFilePath(), chosen.getFullPathName());

    // Cancelling, or a choice that is not an existing file, changes nothing.
    calls.clear();
    // An empty list stands for a cancelled dialog. The second answer names a file that was not
    // created.
    responder.PushFiles ({});
    UiDriver::Click (row->GetButton(), { 5, 5 });
    responder.PushFiles ({ home.GetFolder().getChildFile ("gone.png") });
    UiDriver::Click (row->GetButton(), { 5, 5 });

    // Three requests in all show that both clicks did open a dialog, so the unchanged text comes
    // from the refused answers.
    EXPECT_EQ (responder.GetNumRequests(), 3);
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_EQ (row->GetButton().getButtonText(), "face.png");
}

TEST_F (ButtonRowTest, ImageRowRightClickOnlyReportsCtrlClickPicks)
{
    juce::Uuid rowId;
    auto* row = new CImageFileChooserButtonPropertyComponent ("Image", {}, {}, "Select", rowId, {});
    ImageListener a (calls, "A"), b (calls, "B");
    row->addListener (&a);
    row->addListener (&b);
    panel.addSection ("Image", { row });
    UiDriver::TestWindow window (panel, 400, 200);

    // A right click goes to the listeners, again newest first, and must not open the file dialog.
    UiDriver::Click (row->GetButton(), { 5, 5 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (calls, juce::StringArray ("B right", "A right"));
    EXPECT_EQ (b.lastId, rowId);
    EXPECT_EQ (responder.GetNumRequests(), 0);

    // Ctrl-click is a Command-click here, not a pop-up menu click: it asks for a file.
    UiDriver::Click (row->GetButton(), { 5, 5 }, false,
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // The current modifiers are static in JUCE, so the simulated Ctrl key is cleared here to keep
    // it out of whatever runs next.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (calls.size(), 2);
    EXPECT_EQ (responder.GetNumRequests(), 1);
}

TEST_F (ButtonRowTest, NotifierRowTellsItsListenersAndResetsItsButton)
{
    juce::Uuid rowId;
    auto* row = new CNotifierButtonPropertyComponent ("Background", false, "Edit...", rowId, "tip");
    auto* lonely = new CNotifierButtonPropertyComponent ("Resources", false, "Edit...", {}, {});
    NotifierListener a (calls, "A"), b (calls, "B");
    row->addListener (&a);
    row->addListener (&b);
    // Registers B twice; it must still be called once per click.
    row->addListener (&b);

    juce::TextEditor focusHolder;
    panel.addSection ("Module", { row, lonely });
    UiDriver::TestWindow window (panel, 400, 200);
    panel.getSection (0)->addAndMakeVisible (focusHolder);
    focusHolder.setBounds (300, 0, 50, 20);
    // The focus has to be in place first, otherwise finding no focused component after the click
    // would prove nothing.
    ASSERT_TRUE (UiDriver::Focus (focusHolder));

    EXPECT_EQ (row->GetButton().getButtonText(), "Edit...");
    UiDriver::Click (row->GetButton(), { 5, 5 });

    EXPECT_EQ (calls, juce::StringArray ({ "B", "A" }));
    EXPECT_EQ (a.lastRow, row);
    EXPECT_EQ (a.lastId, rowId);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_NE (row->GetButton().getState(), juce::Button::buttonDown);

    // Without listeners a click still only unfocuses and resets.
    UiDriver::Click (lonely->GetButton(), { 5, 5 });
    EXPECT_EQ (calls.size(), 2);
    EXPECT_NE (lonely->GetButton().getState(), juce::Button::buttonDown);
}

// Covers both directions between the row and its juce::Value: a change from outside shows in the
// button, and a click or setState writes back.
TEST_F (ButtonRowTest, ToggleRowFollowsAndWritesItsValue)
{
    juce::Value flag (false);
    auto* row = new CBooleanPropertyComponent (flag, "Visible", "shown", "tip");
    panel.addSection ("Control", { row });
    UiDriver::TestWindow window (panel, 400, 200);

    EXPECT_EQ (row->GetButton().getButtonText(), "shown");
    EXPECT_FALSE (row->getState());

    flag = true; // changed elsewhere: shows at once
    EXPECT_TRUE (row->getState());
    EXPECT_TRUE (row->GetButton().getToggleState());
    // juce::Value also notifies by message, so the pending one is handled before the click changes
    // the value again.
    PumpFor (20);

    UiDriver::Click (row->GetButton(), { 5, 5 });
    EXPECT_FALSE ((bool) flag.getValue());

    row->setState (true);
    EXPECT_TRUE ((bool) flag.getValue());

    // The button's area is painted in the row's colour (row 0 is even).
    auto pixel = PixelOf (*row, row->GetButton().getRight() - 2, row->GetButton().getBottom() - 2);
    EXPECT_EQ (pixel, juce::Colour (0xFF363636));
}
