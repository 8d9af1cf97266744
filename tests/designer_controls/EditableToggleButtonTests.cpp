/*
 * Checks the designer's toggle button on two sides: how property edits reach the button on screen,
 * and which Java lines are written from them. A toggle is added to the fixture's module, changed
 * through Edit, and read back from controlTree, propertyPanelTree, the undo names, the runtime
 * members and the generated lines. Steps build on one another inside a test, so their order
 * matters, and CloseTransaction keeps neighbouring edits from sharing an undo step. Overlay images
 * are registered before an edit refers to them, because the written line carries the registered
 * name.
 */
#include "ControlSourceTest.h"
#include "components/ResourceManager.h"
#include "designer_controls/EditableToggleButton.h"
#include "support/MessagePump.h"
#include "support/TestImages.h"

using Tgl = CEditableToggleButton;

namespace
{
/** A toggle named t1 added as a palette drop would. */
Tgl* NamedToggle (CEditableModule& module)
{
    auto* toggle =
        dynamic_cast<Tgl*> (module.AddControl (kControlTypeToggleButton, { 10, 10 }, true, nullptr, true, true, true));

    // A failed cast gives null, which is passed on for the caller's ASSERT_NE. The name goes in
    // with a null undo manager and so leaves no undo step; it is the t1 that begins the generated
    // lines expected below.
    if (toggle != nullptr)
        toggle->controlTree.setProperty (C::idVariableName, "t1", nullptr);

    return toggle;
}

juce::Uuid RegisterToggleOverlay (CEditableModule& module, const juce::File& file)
{
    juce::Uuid id;
    // The same id goes to the resource manager with the full path and to the module with the bare
    // file name. The second pairing is where names such as on.png in the overlay properties come
    // from.
    ResourceManager::GetInstance()->AddResource (file.getFullPathName(), id);
    module.RegisterResourceNameIDPair (id.toString(), file.getFileName(), "overlay", nullptr);
    return id;
}
} // namespace

// Takes one toggle from its defaults through state and group edits, undo and an edit of two
// controls. The state switched on early is the true that later constructor statements must
// contain.
TEST_F (ControlSourceTest, ANewToggleIsOffWithoutGroupAndItsStateAndGroupEditsAreNamedSteps)
{
    auto* toggle = NamedToggle (*module);
    ASSERT_NE (toggle, nullptr);
    EXPECT_FALSE ((bool) toggle->controlTree[Tgl::isInitiallyToggled]);
    EXPECT_EQ ((int) toggle->controlTree[Tgl::groupID], 0);
    EXPECT_EQ (toggle->controlTree[Tgl::toggledPushedStateImageOverlayUUID].toString(), "");
    EXPECT_EQ (toggle->controlTree[Tgl::toggledDisabledStateImageOverlayFileName].toString(), "");
    EXPECT_EQ (toggle->controlTree[Tgl::toggledHoverStateTextColor].toString(), "0");
    EXPECT_EQ (toggle->controlTree[C::skin].toString(), Tgl::defaultSkinID);
    EXPECT_TRUE (toggle->WantSkinsOfType ("TOGGLE"));
    EXPECT_FALSE (toggle->WantSkinsOfType ("button"));

    toggle->controlTree.setProperty (C::idControlName, "mute", nullptr);
    // The quotes check the escaping: they have to arrive in the Java string literal with a
    // backslash before them.
    toggle->controlTree.setProperty (C::idDisplayName, "Mute \"all\"", nullptr);
    EXPECT_EQ (toggle->GenerateNewStatement(),
               "t1 = new KorvaleToggle( \"mute\", \"Mute \\\"all\\\"\", this, false, 0 );");

    // With the history empty the whole list can be compared, so an unwanted second step would fail
    // the test as well.
    hub.undoManager.clearUndoHistory();
    Edit (toggle, Tgl::isInitiallyToggled, true);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("button.initialToggle.1"));

    // Group numbers: accepted ones become the radio group; refused ones warn and show the old value.
    struct GroupCase
    {
        const char* typed;
        bool accepted;
        // Runtime radio group after the edit. For a refused value it is the group that the row
        // before left behind.
        int group;
        const char* javaArgument;
    };

    // The rows run in order on one toggle. The tree keeps accepted text as typed, while the button
    // and the Java argument take its number: 007 is stored as 007 but gives group 7. The refusals
    // after 3 must leave 3 standing.
    const GroupCase cases[] = { { "7", true, 7, "7" },
                                { " 3 ", true, 3, "3" },
                                { "", false, 3, "3" },
                                { "-2", false, 3, "3" },
                                { "1a", false, 3, "3" },
                                { "007", true, 7, "7" },
                                { "99999", true, 99999, "99999" },
                                { "0", true, 0, "0" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        hub.CloseTransaction();
        // This is a copy, since auto drops the reference, so the old value is still at hand after
        // the edit.
        auto before = toggle->controlTree[Tgl::groupID];
        auto requests = responder.GetNumRequests();
        Edit (toggle, Tgl::groupID, c.typed);

        if (c.accepted)
        {
            EXPECT_EQ (toggle->controlTree[Tgl::groupID].toString(), juce::String (c.typed));
            EXPECT_EQ (hub.GetUndoNames()[0], "button.groupID.1");
            EXPECT_EQ (responder.GetNumRequests(), requests);
        }
        else
        {
            EXPECT_EQ (toggle->controlTree[Tgl::groupID], before);
            EXPECT_EQ (toggle->propertyPanelTree[Tgl::groupID], before);
            // Stops the test if no dialog came, since the last request would then belong to an
            // earlier row.
            ASSERT_EQ (responder.GetNumRequests(), requests + 1);
            EXPECT_EQ (responder.GetLastRequest().title, "invalid group Id title");
        }

        EXPECT_EQ (toggle->getRadioGroupId(), c.group);
        EXPECT_TRUE (toggle->GenerateNewStatement().endsWith (juce::String ("this, true, ") + c.javaArgument + " );"))
            << toggle->GenerateNewStatement();
    }

    // Undo puts the grid row and the runtime group back.
    Edit (toggle, Tgl::groupID, "4");
    // Closing the step first makes undo take back the edit to 4 alone, so the group returns to the
    // 0 of the last table row. That row has to stay last for the checks here to hold.
    hub.CloseTransaction();
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (toggle->propertyPanelTree[Tgl::groupID].toString(), "0");
    EXPECT_EQ (toggle->getRadioGroupId(), 0);

    // With a second toggle selected, an edit is one step for both, and both runtime toggles follow.
    auto* other = dynamic_cast<Tgl*> (Add (kControlTypeToggleButton, 60, 10));
    ASSERT_NE (other, nullptr);
    module->SelectControl (toggle, false);
    module->SelectControl (other, true);
    // Both toggles are selected by now, which turns the ending of the undo name from 1 into multi.
    // Clearing drops the earlier steps so that the list can again be compared whole.
    hub.undoManager.clearUndoHistory();
    Edit (toggle, Tgl::groupID, "5");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("button.groupID.multi"));
    EXPECT_EQ (other->controlTree[Tgl::groupID].toString(), "5");
    EXPECT_EQ (other->getRadioGroupId(), 5);
}

// Turns the on-face overlays and text colours on and off and compares the written lines. The list
// taken with the image switches on but no on-face image chosen is the baseline for the image part.
TEST_F (ControlSourceTest, ToggledOverlayAndColourLinesFollowTheirSwitchesAndTheNamedImages)
{
    auto* toggle = NamedToggle (*module);
    ASSERT_NE (toggle, nullptr);
    auto folder = home.GetFolder().getChildFile ("overlays");
    auto off = RegisterToggleOverlay (*module, WriteTestPng (folder, "off.png", 20, 10));
    auto on = RegisterToggleOverlay (*module, WriteTestPng (folder, "on.png", 20, 10));
    // A new juce::Uuid is a random id, not the null one. It is not registered with the module, so
    // the hover overlay set to it has no name to write and must add no line.
    auto nameless = juce::Uuid();

    Edit (toggle, C::hasImageOverlay, true);
    Edit (toggle, C::overlayUUID, off.toString());
    Edit (toggle, Tgl::addCustomStateOverlays, true);
    auto before = CustomLines (*toggle);
    EXPECT_FALSE (before.joinIntoString ("\n").contains ("Toggled")) << before.joinIntoString ("\n");

    // The on face's pushed overlay: exactly one line, right after the base's image lines.
    Edit (toggle, Tgl::toggledPushedStateImageOverlayUUID, on.toString());
    Edit (toggle, Tgl::toggledHoverStateImageOverlayUUID, nameless.toString());
    EXPECT_EQ (toggle->controlTree[Tgl::toggledPushedStateImageOverlayName].toString(), "on.png");
    EXPECT_EQ (toggle->onOverlayResourceIDs[StateImage::statePushed], on);
    auto lines = CustomLines (*toggle);
    ASSERT_EQ (lines.size(), before.size() + 1) << lines.joinIntoString ("\n");
    // The base's lines take indexes 0 and 1, so the on-face line belongs at 2. Looking it up by
    // its tag must find the same text.
    EXPECT_EQ (lines[2], "t1.SetButtonToggledStateImageOverlay( \"on.png\", KorvaleButton.ButtonState.Pushed );");
    EXPECT_EQ (TaggedLine (*toggle, "control.SetImageOverlayToggledPushed"), lines[2]);

    // Per-state overlays off: no on-face line and no on-face image.
    Edit (toggle, Tgl::addCustomStateOverlays, false);
    EXPECT_EQ (CustomLines (*toggle), before);
    EXPECT_TRUE (toggle->onOverlayResourceIDs[StateImage::statePushed].isNull());

    // Colours: alpha 0 writes nothing, opaque red writes its line after the base's colours.
    Edit (toggle, C::hasTextOverlay, true);
    Edit (toggle, C::textOverlayText, "M");
    Edit (toggle, Tgl::addCustomStateTextColorOverlays, true);
    // Colours are stored as hex text with alpha first: ffff0000 is opaque red and 00ffffff is
    // white with alpha 0. The Java line puts alpha last, hence 255, 0, 0, 255.
    Edit (toggle, Tgl::toggledNormalStateTextColor, "ffff0000");
    Edit (toggle, Tgl::toggledHoverStateTextColor, "00ffffff");
    EXPECT_EQ (hub.GetUndoNames()[0], "button.toggledHoverTextColor.1");
    lines = CustomLines (*toggle);
    auto joined = lines.joinIntoString ("\n");
    auto red = lines.indexOf (
        "t1.SetToggledOverlayStateTextColor( new Color( 255, 0, 0, 255 ), KorvaleButton.ButtonState.Normal );");
    // indexOf gives -1 for a missing line, and the test has to stop then, before red + 1 is used
    // as an index.
    ASSERT_GE (red, 0) << joined;
    // First and last occurrence at the same place mean a single one, so the hover colour with
    // alpha 0 wrote nothing.
    EXPECT_EQ (joined.indexOf ("SetToggledOverlayStateTextColor"),
               joined.lastIndexOf ("SetToggledOverlayStateTextColor"));
    EXPECT_TRUE (lines[red + 1].contains ("SetOverlayArea")) << joined;
    EXPECT_EQ (toggle->onOverlayTextColours[StateImage::stateNormal], juce::Colour (0xffff0000));

    // The block in a module source: the text switch off takes the colour line away at the update.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate (*toggle);
    EXPECT_TRUE (TaggedLine (*toggle, "control.textToggledNormalStateOverlayColor").contains ("255, 0, 0, 255"));
    Edit (toggle, C::hasTextOverlay, false);
    // The line is looked for after a second generation, because it is that pass which has to drop
    // what the first one wrote.
    Generate (*toggle);
    EXPECT_EQ (TaggedLine (*toggle, "control.textToggledNormalStateOverlayColor"), juce::String());
    toggle->DeleteCustomInitializationCode (hub.codeEditor.get());
    // The second call covers a source from which the block has already been removed.
    toggle->DeleteCustomInitializationCode (hub.codeEditor.get());
    auto left = SourceLines().joinIntoString ("\n");
    EXPECT_FALSE (left.contains ("ShowOverlay") || left.contains ("Toggled")) << left;
}

// Plays a colour dialog by calling its open, update and close handlers in that order for the
// pushed colour of the on face.
TEST_F (ControlSourceTest, AToggledColourDialogPreviewsItsStateAndClosesAsOneStep)
{
    auto* toggle = NamedToggle (*module);
    ASSERT_NE (toggle, nullptr);
    Edit (toggle, C::hasTextOverlay, true);
    Edit (toggle, Tgl::addCustomStateTextColorOverlays, true);

    // The rows exist only with both switches on.
    auto tooltips = RowTooltips (*toggle);
    EXPECT_TRUE (tooltips.contains ("props.tooltip.toggledPushedTextColor")) << tooltips.joinIntoString ("\n");
    EXPECT_TRUE (tooltips.contains ("props.tooltip.groupID"));
    Edit (toggle, C::hasTextOverlay, false);
    EXPECT_FALSE (RowTooltips (*toggle).contains ("props.tooltip.toggledPushedTextColor"));
    Edit (toggle, C::hasTextOverlay, true);
    // Ends the step of the switch edits, so the dialog's change cannot join it and the count taken
    // next is a clean starting point.
    hub.CloseTransaction();
    auto steps = hub.GetUndoNames().size();

    const auto row = toggle->toggledColorRowIDs[StateImage::statePushed];
    // Opening puts the button into the state being coloured, toggled on and held down, although it
    // is stored as off. Closing has to take both back.
    toggle->OnColorDialogOpen (row, juce::Colour (0u));
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_TRUE (toggle->pressed);
    EXPECT_EQ (toggle->getState(), juce::Button::buttonDown);

    for (auto argb : { 0xff102030u, 0xff405060u })
    {
        // Updates reach the runtime colour alone. The undo count after the loop shows that passing
        // through colours records no step; the tree is written at the close.
        toggle->OnColorUpdate (row, juce::Colour (argb));
        EXPECT_EQ (toggle->onOverlayTextColours[StateImage::statePushed], juce::Colour (argb));
    }

    EXPECT_EQ (hub.GetUndoNames().size(), steps);
    toggle->OnColorDialogClose (row, juce::Colour (0xff405060u));
    EXPECT_EQ (hub.GetUndoNames().size(), steps + 1);
    EXPECT_EQ (hub.GetUndoNames()[0], "button.toggledPushedTextColor.1");
    EXPECT_EQ (toggle->controlTree[Tgl::toggledPushedStateTextColor].toString(), "ff405060");
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_FALSE (toggle->pressed);

    hub.CloseTransaction();
    ASSERT_TRUE (hub.undoManager.undo());
    // 0 is the text of an unset colour, and undo must bring it back in the control's tree as well
    // as in the grid's.
    EXPECT_EQ (toggle->controlTree[Tgl::toggledPushedStateTextColor].toString(), "0");
    EXPECT_EQ (toggle->propertyPanelTree[Tgl::toggledPushedStateTextColor].toString(), "0");
}

TEST_F (ControlSourceTest, ASavedToggleLoadsItsStateAndFillsTheOnFaceItLacks)
{
    auto folder = home.GetFolder().getChildFile ("overlays");
    auto on = RegisterToggleOverlay (*module, WriteTestPng (folder, "lit.png", 8, 8));

    // The tree holds one on-face overlay id but no overlay name, colour or group, to show what
    // loading adds.
    juce::ValueTree saved ("control");
    saved.setProperty (C::controlType, (int) kControlTypeToggleButton, nullptr);
    saved.setProperty (C::idVariableName, "old", nullptr);
    saved.setProperty (Tgl::isInitiallyToggled, true, nullptr);
    saved.setProperty (C::hasImageOverlay, true, nullptr);
    saved.setProperty (Tgl::addCustomStateOverlays, true, nullptr);
    saved.setProperty (Tgl::toggledNormalStateImageOverlayUUID, on.toString(), nullptr);

    auto* toggle =
        dynamic_cast<Tgl*> (module->AddControl (kControlTypeToggleButton, {}, true, &saved, true, true, true));
    ASSERT_NE (toggle, nullptr);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (toggle->controlTree[Tgl::toggledNormalStateImageOverlayName].toString(), "lit.png");
    EXPECT_EQ (toggle->controlTree[Tgl::toggledPushedStateImageOverlayUUID].toString(), "");
    EXPECT_EQ (toggle->controlTree[Tgl::toggledDisabledStateTextColor].toString(), "0");
    // Unlike the overlay and colour properties, a missing group is not filled in. Its absence has
    // to read as 0 when the statement is written.
    EXPECT_FALSE (toggle->controlTree.hasProperty (Tgl::groupID));
    EXPECT_EQ (toggle->onOverlayResourceIDs[StateImage::stateNormal], on);
    EXPECT_TRUE (toggle->GenerateNewStatement().endsWith ("this, true, 0 );"));

    // Preview clicks flip the runtime toggle only; each change of mode shows the stored state again.
    toggle->SetPreviewMode (true);
    // triggerClick posts the click as a message, so the state changes once the message loop runs;
    // hence the wait on the next line.
    toggle->triggerClick();
    EXPECT_TRUE (PumpUntil ([toggle] { return ! toggle->getToggleState(); }));
    EXPECT_TRUE ((bool) toggle->controlTree[Tgl::isInitiallyToggled]);
    toggle->SetPreviewMode (false);
    EXPECT_TRUE (toggle->getToggleState());
}
