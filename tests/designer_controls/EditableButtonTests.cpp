/*
 * Follows a button's overlays from edits, saved trees and the file chooser to the Java lines and
 * the image ids in use. Choosing an overlay stores its id; the name registered for that id is
 * looked up, and the generated lines use the name. An image therefore has to be known both to the
 * resource manager and to the module before it is chosen. The tests also cover text colours for
 * button states, justification and the overlay area, which is written only when there is an
 * overlay.
 */
#include "ControlSourceTest.h"
#include "components/ResourceManager.h"
#include "designer_controls/EditableButton.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/TestImages.h"

using Btn = CEditableButton;

namespace
{
/** A button named b1 with a fresh source. */
Btn* NamedButton (CEditableModule& module)
{
    auto* button =
        dynamic_cast<Btn*> (module.AddControl (kControlTypeButton, { 10, 10 }, true, nullptr, true, true, true));

    // A fixed variable name keeps the expected lines independent of the module's counter. A failed
    // creation is returned as null for the caller to check.
    if (button != nullptr)
        button->controlTree.setProperty (C::idVariableName, "b1", nullptr);

    return button;
}

/** An overlay image registered with the module and the resource manager under a new id. */
juce::Uuid RegisterOverlay (CEditableModule& module, const juce::File& file)
{
    juce::Uuid id;
    // Both registrations use the same id: this one ties it to the file, and the next ties it to
    // the name that appears in the Java code.
    ResourceManager::GetInstance()->AddResource (file.getFullPathName(), id);
    module.RegisterResourceNameIDPair (id.toString(), file.getFileName(), "overlay", nullptr);
    return id;
}
} // namespace

TEST_F (ControlSourceTest, ButtonWithoutOverlaysWritesShowFalseAnEmptyTextAndItsAutoRepeat)
{
    auto* button = NamedButton (*module);
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->controlTree[C::skin].toString(), Btn::defaultSkinID);
    EXPECT_FALSE ((bool) button->controlTree[Btn::autoRepeat]);
    // The text "0" stands for a colour that has not been set.
    EXPECT_EQ (button->controlTree[Btn::hoverStateTextColor].toString(), "0");
    EXPECT_TRUE (button->WantSkinsOfType ("BUTTON"));
    EXPECT_FALSE (button->WantSkinsOfType ("toggle"));

    button->controlTree.setProperty (C::idControlName, "push", nullptr);
    button->controlTree.setProperty (C::idDisplayName, "Play %NAME%", nullptr);
    // %NAME% in the display name is replaced by the control name, so "Play %NAME%" becomes "Play
    // push".
    EXPECT_EQ (button->GenerateNewStatement(), "b1 = new KorvaleButton( \"push\", \"Play push\", this );");
    EXPECT_EQ (CustomLines (*button), juce::StringArray ({ "b1.ShowOverlay( false );", "b1.SetOverlayText( \"\" );",
                                                           "b1.SetAutoRepeat( false );" }));
    EXPECT_EQ (TaggedLine (*button, "button.autoRepeat"), "b1.SetAutoRepeat( false );");

    hub.undoManager.clearUndoHistory();
    Edit (button, Btn::autoRepeat, true);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("button.autoRepeat.1"));
    // Takes the text after the last bar, which is the last generated line.
    EXPECT_EQ (CustomLines (*button).joinIntoString ("|").fromLastOccurrenceOf ("|", false, false),
               "b1.SetAutoRepeat( true );");

    // Deleting twice is harmless.
    button->DeleteCustomInitializationCode (hub.codeEditor.get());
    button->DeleteCustomInitializationCode (hub.codeEditor.get());
    EXPECT_TRUE (SourceLines().isEmpty());
}

TEST_F (ControlSourceTest, ButtonOverlayLinesFollowTheNamedImagesTextColoursAndJustification)
{
    auto* button = NamedButton (*module);
    auto folder = home.GetFolder().getChildFile ("overlays");
    auto play = RegisterOverlay (*module, WriteTestPng (folder, "play.png", 40, 30));
    auto hover = RegisterOverlay (*module, WriteTestPng (folder, "hover.png", 40, 30));

    // A named normal overlay alone: show, image, empty text, area of zeros, justification.
    Edit (button, C::hasImageOverlay, true);
    Edit (button, C::overlayUUID, play.toString());
    EXPECT_EQ (button->normalOverlayID, play);
    EXPECT_EQ (button->controlTree[C::overlayName].toString(), "play.png");
    // Without a custom area this width must be ignored, so the expected line still has four zeros.
    button->controlTree.setProperty (C::overlayRectWidth, 99, nullptr);
    EXPECT_EQ (CustomLines (*button),
               juce::StringArray ({ "b1.ShowOverlay( true );", "b1.SetImageOverlay( \"play.png\" );",
                                    "b1.SetOverlayText( \"\" );", "b1.SetOverlayArea( 0, 0, 0, 0 );",
                                    "b1.SetOverlayTextJustification( KorvaleButton.Justification.Centered );",
                                    "b1.SetAutoRepeat( false );" }));
    EXPECT_EQ (button->overlayResourceIDs[StateImage::stateNormal], play);

    // State overlays; each own edit sets the overlay area in use back to the image's size.
    button->controlTree.setProperty (C::overlayHasCustomRect, true, nullptr);
    Edit (button, Btn::addCustomStateOverlays, true);
    Edit (button, Btn::hoverStateImageOverlayUUID, hover.toString());
    // This comes after the edit, because the edit itself writes the area. The line below then
    // shows the -3 beside the picture's 40 by 30.
    button->controlTree.setProperty (C::overlayRectLeft, -3, nullptr);
    auto lines = CustomLines (*button);
    // Index 2 follows the lines that show the overlay and set the normal image.
    EXPECT_EQ (lines[2], "b1.SetButtonStateImageOverlay( \"hover.png\", KorvaleButton.ButtonState.Hover );")
        << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("b1.SetOverlayArea( -3, 0, 40, 30 );")) << lines.joinIntoString ("\n");
    EXPECT_EQ (button->overlayResourceIDs[StateImage::stateHover], hover);

    // Choosing "no overlay" clears the state's names and its image.
    Edit (button, Btn::hoverStateImageOverlayUUID, juce::Uuid::null().toString());
    EXPECT_EQ (button->controlTree[Btn::hoverStateOverlayName].toString(), "");
    EXPECT_TRUE (button->hoverOverlayID.isNull());
    EXPECT_TRUE (button->overlayResourceIDs[StateImage::stateHover].isNull());

    // The text overlay with state colours: an unset colour writes nothing, the text is escaped.
    Edit (button, C::hasTextOverlay, true);
    Edit (button, C::textOverlayText, "Say \"go\"");
    Edit (button, Btn::addCustomStateTextColorOverlays, true);
    // Characters that are not hex digits are dropped, which leaves "ff112233". Alpha comes first
    // in the stored text but last in the Java call, hence 17, 34, 51, 255.
    Edit (button, Btn::pushedStateTextColor, "ff1-12x233");
    button->controlTree.setProperty (C::overlayHorizontalJustification, 3, nullptr);
    button->controlTree.setProperty (C::overlayVerticalJustification, 0, nullptr);
    lines = CustomLines (*button);
    auto joined = lines.joinIntoString ("\n");
    // The quotes are escaped only in the Java line; the button's own overlayText keeps them as
    // typed.
    EXPECT_TRUE (lines.contains ("b1.SetOverlayText( \"Say \\\"go\\\"\" );")) << joined;
    EXPECT_TRUE (lines.contains (
        "b1.SetOverlayStateTextColor( new Color( 17, 34, 51, 255 ), KorvaleButton.ButtonState.Pushed );"))
        << joined;
    // Equal first and last positions mean that the call appears once, so the unset colours of the
    // other states wrote nothing.
    EXPECT_EQ (joined.indexOf ("SetOverlayStateTextColor"), joined.lastIndexOf ("SetOverlayStateTextColor"));
    // Horizontal 3 selects this constant here, with vertical at 0.
    EXPECT_TRUE (lines.contains ("b1.SetOverlayTextJustification( KorvaleButton.Justification.HorizJustified );"))
        << joined;
    EXPECT_EQ (button->overlayText, "Say \"go\"");

    // Out-of-range justification counts as centred.
    button->controlTree.setProperty (C::overlayHorizontalJustification, 7, nullptr);
    button->controlTree.setProperty (C::overlayVerticalJustification, 5, nullptr);
    EXPECT_TRUE (
        CustomLines (*button).contains ("b1.SetOverlayTextJustification( KorvaleButton.Justification.Centered );"));
}

TEST_F (ControlSourceTest, SavedButtonOverlaysResolveAgainstTheResourcesAndLogWhatTheyCannotFind)
{
    auto folder = home.GetFolder().getChildFile ("overlays");
    juce::Uuid known;
    ResourceManager::GetInstance()->AddResource (WriteTestPng (folder, "known.png", 8, 8).getFullPathName(), known);
    // This id is never registered, so looking it up has to fail.
    juce::Uuid unknown;

    // The tree leaves out the normal overlay's name and the newer properties, so reading it has to
    // fill both gaps.
    juce::ValueTree saved ("control");
    saved.setProperty (C::controlType, (int) kControlTypeButton, nullptr);
    saved.setProperty (C::idVariableName, "old", nullptr);
    saved.setProperty (C::hasImageOverlay, true, nullptr);
    saved.setProperty (C::overlayUUID, known.toString(), nullptr);
    saved.setProperty (Btn::hoverStateImageOverlayUUID, unknown.toString(), nullptr);
    saved.setProperty (Btn::hoverStateOverlayName, "gone.png", nullptr);

    // The capture must exist before the control is added, since the messages are logged while the
    // tree is read.
    LogCapture log;
    auto* button = dynamic_cast<Btn*> (module->AddControl (kControlTypeButton, {}, true, &saved, true, true, true));
    ASSERT_NE (button, nullptr);

    // Saved before the base's properties and "autoRepeat" existed: defaults.
    EXPECT_FALSE ((bool) button->controlTree[Btn::autoRepeat]);
    EXPECT_FALSE ((bool) button->controlTree[Btn::addCustomStateTextColorOverlays]);
    EXPECT_EQ (button->controlTree[Btn::disabledStateTextColor].toString(), "0");

    // A known id without a name is named by its own id text, registered as an overlay.
    EXPECT_EQ (button->normalOverlayID, known);
    EXPECT_EQ (button->controlTree[C::overlayName].toString(), known.toString());
    EXPECT_EQ (module->GetUUIDForImageFileResource (known.toString()), known);
    EXPECT_TRUE (
        log.Contains ("Button:CopyFromTree: suspicious overlay name/id combo, name <>, id <" + known.toString() + ">"));
    EXPECT_TRUE (log.Contains ("Button:CopyFromTree, UUID not in resources: overlay name: <gone.png>, id: <" +
                               unknown.toString() + ">, var name: <old>"));
    // The unknown id is not kept as the hover overlay, so the button does not point at an image
    // that cannot be found.
    EXPECT_TRUE (button->hoverOverlayID.isNull());
}

TEST_F (ControlSourceTest, AnOverlayFileAddedThroughTheChooserSizesTheOverlayArea)
{
    auto* button = NamedButton (*module);
    auto picture = WriteTestPng (home.GetFolder().getChildFile ("pictures"), "mark.png", 64, 32);
    Edit (button, C::hasImageOverlay, true);
    // With a custom area switched on, the picture's size is written into the area properties when
    // it is chosen.
    Edit (button, C::overlayHasCustomRect, true);
    hub.CloseTransaction();

    // Cancelling the chooser changes nothing.
    TExtraButtonInfo browse{ "browse", juce::Uuid (CEditableModule::browseOverlayIdText), true, C::overlayUUID };
    // An empty list is the answer of a cancelled chooser.
    responder.PushFiles ({});
    button->OnExtraButtonClicked (browse);
    // Nothing is expected to change, so there is no condition to wait for and the loop runs for a
    // fixed time.
    PumpFor (30);
    EXPECT_TRUE (button->normalOverlayID.isNull());

    responder.PushFiles ({ picture });
    button->OnExtraButtonClicked (browse);
    // The chooser answers through the message loop, so the id appears some time after the click.
    ASSERT_TRUE (PumpUntil ([&] { return ! button->normalOverlayID.isNull(); }));
    EXPECT_EQ (button->controlTree[C::overlayName].toString(), "mark.png");
    EXPECT_EQ (module->GetUUIDForImageFileResource ("mark.png"), button->normalOverlayID);
    EXPECT_EQ ((int) button->controlTree[C::overlayRectWidth], 64);
    EXPECT_EQ ((int) button->controlTree[C::overlayRectHeight], 32);
    // The request flag must be cleared once the file has been taken over.
    EXPECT_FALSE (button->customOverlayRequested);

    // The area keeps the image's aspect ratio when asked.
    Edit (button, C::preserveAspectRatioInImageOverlayRect, true);
    // The picture is 64 by 32, a ratio of 2. A width of 100 therefore gives a height of 50, and a
    // height of 25 gives a width of 50.
    Edit (button, C::overlayRectWidth, 100);
    EXPECT_EQ ((int) button->controlTree[C::overlayRectHeight], 50);
    Edit (button, C::overlayRectHeight, 25);
    EXPECT_EQ ((int) button->controlTree[C::overlayRectWidth], 50);
}
