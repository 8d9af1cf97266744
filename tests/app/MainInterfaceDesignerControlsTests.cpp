/*
 * Drives the designer in a real window and checks that each edit reaches the undo list, the
 * control on screen, the generated Java and, for some tests, a module built and loaded in the
 * embedded JVM. Controls arrive by a palette drag or by a direct add, and edits go mostly through
 * the property panel's tree, as a panel row would make them. The message loop is pumped between an
 * edit and its checks. The tests share one designer through the fixture, and opening a project
 * replaces the module's controls, so they must be looked up again after it.
 */
#include "MainInterfaceTestTools.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "components/ResourceManager.h"
#include "core/CommandIDs.h"
#include "designer_controls/EditableAnimation.h"
#include "designer_controls/EditableButton.h"
#include "designer_controls/EditableCanvas.h"
#include "designer_controls/EditableCurve.h"
#include "designer_controls/EditableImage.h"
#include "designer_controls/EditableJack.h"
#include "designer_controls/EditableKnob.h"
#include "designer_controls/EditableLine.h"
#include "designer_controls/EditableScrollbar.h"
#include "designer_controls/EditableSlider.h"
#include "designer_controls/EditableTextLabel.h"
#include "designer_controls/EditableToggleButton.h"
#include "designer_controls/EditableVUMeter.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/ColorChooserPropertyComponent.h"
#include "designer_ui/ImageFileChooserPropertyComponent.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/PropertyPanel.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "java/JavaEngine.h"
#include "java/JavaModule.h"
#include "patch/KorvaleJack.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/TestImages.h"
#include "support/UiDriver.h"

using C = CEditableControl;

namespace
{
/** The kinds whose designer controls are built on their own classes. */
const TControlTypes ownClassKinds[] = {
    kControlTypeLine,           kControlTypeCanvas,          kControlTypeScrollbar,
    kControlTypeInputAudioJack, kControlTypeOutputAudioJack, kControlTypeMIDIInputJack,
    kControlTypeMIDIOutputJack, kControlTypeInputPolyJack,   kControlTypeOutputPolyJack,
    kControlTypeRectangle,      kControlTypeEllipse,         kControlTypeCurve,
    kControlTypeButton,         kControlTypeButton,          kControlTypeImage,
    kControlTypeAnimation,      kControlTypeDigitalCounter,  kControlTypeAnalogVUMeter,
    kControlTypeCheckbox,       kControlTypeToggleButton,    kControlTypeToggleButton
};

/** The whole designer on the test display, driven by the mouse and the command table. */
class DesignerControlsWindowTest : public MainInterfaceTest
{
protected:
    // The members are built before this body runs, so the designer already exists when the window
    // takes it. The window stays null until here, which keeps its creation after the designer's.
    DesignerControlsWindowTest()
    {
        window = std::make_unique<UiDriver::TestWindow> (designer, 1280, 650, juce::Point<int>());
    }

    // The order matters: the window shows the designer by reference, so it must go before the
    // owner destroys it. After the owner's reset the designer reference dangles, so nothing after
    // that point may use it, nor the helpers that go through it. The base class cleans up last.
    void TearDown() override
    {
        window.reset();
        owner.reset();
        MainInterfaceTest::TearDown();
    }

    // Asks the designer on each call instead of keeping the module, so that a call after
    // OpenProject gives the module that is then open.
    CEditableModule& Module() { return *designer.GetModule(); }
    // The newest step comes first, so entry 0 is the name of the step that the next undo takes
    // back. The tests read this list before and after an action and compare sizes to prove that
    // the action made exactly one step.
    juce::StringArray UndoNames() { return designer.GetUndoManager (false)->getUndoDescriptions(); }

    /** Presses on the palette row of a kind, drags it over the canvas and lets it go on the module. */
    CEditableControl* DropFromPalette (TControlTypes kind, juce::Point<int> onModule)
    {
        // Both counts are taken before the drag. The number of controls tells a drop that added
        // something from one that did not, and the number of windows is what the wait below must
        // fall back to, whatever other windows are open.
        auto count = Module().controls.size();
        const auto windows = juce::ComponentPeer::getNumPeers();
        DragPaletteRow (designer, PaletteRowOf (designer, kind), Module(), onModule);

        // The dragged image fades out in a window of its own; mouse events sent while it is still
        // on screen would go to it, however long a loaded machine takes to close it.
        EXPECT_TRUE (PumpUntil ([windows] { return juce::ComponentPeer::getNumPeers() <= windows; }, 3000));
        // A drop that added nothing gives null instead of an older control. Callers cast the
        // result with dynamic_cast, which passes null on, so their one null check covers both a
        // failed drop and a control of the wrong class.
        return Module().controls.size() > count ? Module().controls.getLast() : nullptr;
    }

    void DragOnModule (juce::Point<int> from, juce::Point<int> to)
    {
        UiDriver::MouseDown (Module(), from);

        // Multiplying before dividing keeps the whole-number steps exact at the end. From (80, 40)
        // to (100, 60) the difference is (20, 20), which gives (85, 45), (90, 50), (95, 55) and
        // then (100, 60). A difference of 3 would give 0, 1, 2 and 3; dividing first would leave
        // every step at 0. Points are relative to the module, not to a control.
        for (int step = 1; step <= 4; ++step)
            UiDriver::MouseDrag (Module(), from + (to - from) * step / 4);

        UiDriver::MouseUp (Module(), to);
        PumpFor (10);
    }

    // Reads the text in the module's code editor at the time of the call. Tests that have just
    // changed a property pump the message loop first, or they could read the text from before the
    // change.
    juce::String Source() { return designer.GetModuleCodeEditor()->document.getAllContent(); }

    /** A source's lines in sorted order without the skin lines, which name a background drawn anew. */
    static juce::StringArray SortedLinesWithoutSkins (const juce::String& text)
    {
        juce::StringArray lines;

        // Only a line that begins with the call itself is dropped. A SetSkin call with a variable
        // and a dot in front of it stays, so a control that comes back with another skin still
        // fails the comparison.
        for (auto& line : juce::StringArray::fromLines (text))
            if (! line.trim().startsWith ("SetSkin( \""))
                lines.add (line);

        // Sorting takes the order of the blocks out of the comparison but keeps duplicates, so a
        // block written twice or left out still shows as a difference. The sort is case-sensitive.
        lines.sort (false);
        return lines;
    }

    /** The row of the shown control whose label is the text; null when the panel has none. */
    template <typename RowType> RowType* FindRow (const juce::String& label)
    {
        // The panel is asked for on each call, and a null panel ends the loop at once. The first
        // row that matches both the class and the label wins, in section order. A returned row
        // should be used at once and looked up again after an edit, since the panel may have built
        // new rows by then.
        auto* panel = designer.GetPropertyPanel();

        for (int s = 0; panel != nullptr && s < panel->getNumSections(); ++s)
            for (int r = 0; r < panel->getSection (s)->GetNumRows(); ++r)
                if (auto* row = dynamic_cast<RowType*> (panel->getSection (s)->GetRow (r));
                    row != nullptr && row->getName() == label)
                    return row;

        return nullptr;
    }

    /** The lines of the control's block that set its overlays up. */
    juce::StringArray OverlayLines (const juce::String& variable)
    {
        // The dot after the variable name is part of the test, so looking for button1 does not
        // pick up lines of button10. The lines keep the order of the source, which lets a caller
        // compare a whole block as one string.
        juce::StringArray lines;

        for (auto& line : juce::StringArray::fromLines (Source()))
            if (line.trim().startsWith (variable + ".") && (line.contains ("Overlay") || line.contains ("SetImage")))
                lines.add (line.trim());

        return lines;
    }

    // Members are initialised in the order of declaration, so this one must stay above the
    // reference that is bound to it. It is a pointer, not a plain member, so that TearDown can
    // destroy the designer before the base class cleans up.
    std::unique_ptr<CMainInterface> owner{ std::make_unique<CMainInterface> ("") };
    CMainInterface& designer{ *owner };
    std::unique_ptr<UiDriver::TestWindow> window;
};

} // namespace

// Runs in three stages that build on each other: add the controls and switch on their optional
// lines, look for those statements in the generated source, then build the module and compare its
// jacks with the designed ones. The text checks alone would not show that javac accepts the lines
// or that they run.
TEST_F (DesignerControlsWindowTest, AModuleWithEveryKindBuiltSoFarCompilesWithJavacAndItsJarRunsInTheJvm)
{
    int x = 10;

    for (auto kind : ownClassKinds)
    {
        // Names the kind in the message of a failure inside the loop. Buttons and toggles are
        // listed twice in the table, so their two rounds carry the same number.
        SCOPED_TRACE ((int) kind);
        auto* control = Module().AddControl (kind, { x, 20 }, true, nullptr, true, true, true);
        ASSERT_NE (control, nullptr);
        x += 60;

        // Background objects write no Java; these are made real objects so that their lines compile.
        if ((bool) control->controlTree[C::idIsBackgroundObject])
            control->propertyPanelTree.setProperty (C::idIsBackgroundObject, false, nullptr);

        // Names with quotes reach the string literals escaped.
        control->propertyPanelTree.setProperty (C::idDisplayName, "Say \"hi\" \\ " + juce::String ((int) kind),
                                                nullptr);
        PumpFor (5);
    }

    // Every optional block of the curve too.
    CEditableControl* curve = nullptr;

    for (auto* control : Module().controls)
        if (control->controlKind == kControlTypeCurve)
            curve = control;

    ASSERT_NE (curve, nullptr);
    for (auto flag :
         { "CEditableCurve.idUseCustomStateCurveColors", "CEditableCurve.idUseCustomStateDottedLineColors" })
        curve->propertyPanelTree.setProperty (flag, true, nullptr);

    // The buttons wear every overlay line: image overlays on one, the text overlay on the other.
    auto folder = home.GetFolder().getChildFile ("pictures");
    juce::Uuid overlay;
    ResourceManager::GetInstance()->AddResource (WriteTestPng (folder, "mark.png", 16, 8).getFullPathName(), overlay);
    // The overlay properties hold the id as text, while the Java lines name the picture, as in
    // SetImageOverlay( "mark.png" ). This pairing ties the two together and is made before the
    // edits below that use the id.
    Module().RegisterResourceNameIDPair (overlay.toString(), "mark.png", "overlay", nullptr);
    juce::Array<CEditableButton*> buttons;

    for (auto* control : Module().controls)
        if (auto* button = dynamic_cast<CEditableButton*> (control))
            buttons.add (button);

    // The table lists the button kind twice because two sets of overlay lines are wanted. The
    // exact count also shows that the check box and the toggles do not derive from the button's
    // class; if they did, the two indices below could point at the wrong controls.
    ASSERT_EQ (buttons.size(), 2);
    // Writes to the panel's tree, not to the control's own tree, so the value takes the path of an
    // edit made in the panel. Pumping after each one lets work that the edit posted run before the
    // next edit.
    auto edit = [this] (CEditableControl* control, const juce::Identifier& key, const juce::var& value)
    {
        control->propertyPanelTree.setProperty (key, value, nullptr);
        PumpFor (5);
    };
    edit (buttons[0], C::hasImageOverlay, true);
    edit (buttons[0], C::overlayUUID, overlay.toString());
    edit (buttons[0], CEditableButton::addCustomStateOverlays, true);
    edit (buttons[0], CEditableButton::pushedStateImageOverlayUUID, overlay.toString());
    edit (buttons[1], C::hasTextOverlay, true);
    edit (buttons[1], C::textOverlayText, "Go \"now\"");
    edit (buttons[1], CEditableButton::addCustomStateTextColorOverlays, true);
    // The text is alpha, red, green and blue in hex, while the Java constructor takes alpha last.
    // So ff102030 must come out as new Color( 16, 32, 48, 255 ), and 80402010 further down as new
    // Color( 64, 32, 16, 128 ).
    edit (buttons[1], CEditableButton::hoverStateTextColor, "ff102030");
    edit (buttons[1], CEditableButton::autoRepeat, true);

    // The toggles' on faces: an overlay on one, a text colour and a radio group on the other.
    juce::Array<CEditableToggleButton*> toggles;

    for (auto* control : Module().controls)
        if (auto* t = dynamic_cast<CEditableToggleButton*> (control))
            toggles.add (t);

    // Two again, as the table lists the toggle kind twice. The check box is not counted, so it is
    // not of the toggle's class, and the indices below mean the two toggles.
    ASSERT_EQ (toggles.size(), 2);
    edit (toggles[0], C::hasImageOverlay, true);
    edit (toggles[0], C::overlayUUID, overlay.toString());
    edit (toggles[0], CEditableToggleButton::addCustomStateOverlays, true);
    edit (toggles[0], CEditableToggleButton::toggledPushedStateImageOverlayUUID, overlay.toString());
    edit (toggles[1], C::hasTextOverlay, true);
    edit (toggles[1], CEditableToggleButton::addCustomStateTextColorOverlays, true);
    edit (toggles[1], CEditableToggleButton::toggledHoverStateTextColor, "80402010");
    edit (toggles[1], CEditableToggleButton::groupID, "3");

    // The image and the animation's frames come from files.
    for (auto* control : Module().controls)
    {
        if (auto* image = dynamic_cast<CEditableImage*> (control))
            image->UpdateImageFile (WriteTestPng (folder, "logo.png", 30, 20).getFullPathName(), true, true);

        if (auto* animation = dynamic_cast<CEditableAnimation*> (control))
        {
            for (auto* name : { "f1.png", "f2.png" })
            {
                // One new id serves three times: as the type of the frame's tree, as its image
                // property, and as the key under which the picture is then set. The frame and its
                // picture find each other by it, so the three must stay the same.
                juce::Uuid id;
                juce::ValueTree frame (id.toString());
                frame.setProperty (CEditableAnimation::ImageUUID, id.toString(), nullptr);
                animation->GetFrames().appendChild (frame, nullptr);
                animation->SetAnimationImage (id.toString(), WriteTestPng (folder, name, 10, 10).getFullPathName(),
                                              true);
            }

            // The frames were appended straight to the tree, so the listeners are told by hand.
            // One call after the loop is enough, and it shows them both frames at once.
            animation->CallListeners ([animation] (CEditableControl::Listener& l)
                                      { l.OnPropertyChanged (animation, "image changed"); });
        }
    }

    PumpFor (20);
    auto source = Source();
    // Most statements begin with a dot or with new, since the variable names are not known here.
    // The C++ literals escape the Java escapes: the overlay text Go "now" must appear in the
    // source with a backslash before each quote. These are expectations, not assertions, so one
    // run reports every missing statement along with the whole source.
    for (auto statement : { "new KorvaleButton(",
                            ".SetImageOverlay( \"mark.png\" );",
                            "KorvaleButton.ButtonState.Pushed );",
                            ".SetOverlayText( \"Go \\\"now\\\"\" );",
                            "new Color( 16, 32, 48, 255 ), KorvaleButton.ButtonState.Hover );",
                            ".SetAutoRepeat( true );",
                            ".SetButtonToggledStateImageOverlay( \"mark.png\", KorvaleButton.ButtonState.Pushed );",
                            ".SetToggledOverlayStateTextColor( new Color( 64, 32, 16, 128 ), "
                            "KorvaleButton.ButtonState.Hover );",
                            "this, false, 3 );",
                            "new KorvaleImage(",
                            ".SetCurrentImage( \"logo.png\" );",
                            ".AddNewImage( \"f2.png\" );",
                            ".StartAnimation( KorvaleImage.AnimationMode.Forward, true, 15, 0 );",
                            "new KorvaleDigitalCounter(",
                            "KorvaleDigitalCounter.Justification.Centered );",
                            "new KorvaleAnalogVUMeter(",
                            "new KorvaleLine(",
                            "new KorvaleCanvas(",
                            "new KorvaleScrollbar(",
                            "JackType.JackType_MidiOutput",
                            "JackType.JackType_PolyInput",
                            "new KorvaleRectangle(",
                            "new KorvaleEllipse(",
                            "new KorvaleCurve(",
                            ".SetArrowLength( (float)12 );",
                            ".SetThumbCornerSize( 4.00 );",
                            "KorvaleCurve.MouseState.Disabled" })
        EXPECT_TRUE (source.contains (statement)) << statement << "\n" << source;

    // The built module's Initialize runs every statement in the embedded JVM.
    auto built = LoadModulePackage (designer, BuildModulePackage (designer));
    // A package that fails to build or load ends the test here, before the jacks are read through
    // the pointer.
    ASSERT_NE (built, nullptr);

    // Each designed jack is one socket of its kind in the running module.
    int designedJacks = 0;

    for (auto* control : Module().controls)
    {
        if (auto* jack = dynamic_cast<CEditableJack*> (control))
        {
            SCOPED_TRACE (jack->GetControlTypeName());
            // The designed control's name is the only link to the running module: the component is
            // looked up by it and must turn out to be a jack. A missing component gives null here
            // and fails the assertion instead of crashing.
            auto found = built->GetKorvaleComponentByName (jack->controlTree[C::idControlName]);
            auto* socket = found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
            ASSERT_NE (socket, nullptr);
            EXPECT_EQ (socket->jackType, jack->GetRuntimeJackKind());
            EXPECT_TRUE (built->jacks.contains (socket));
            ++designedJacks;
        }
    }

    EXPECT_EQ (designedJacks, 6);
    // The loop has shown that each designed jack has its socket. Equal counts show the reverse,
    // that the running module has no jack that was not designed. The six are audio, MIDI and poly,
    // each as input and output.
    EXPECT_EQ (built->jacks.size(), designedJacks);
    built.reset();
}

// Works in module coordinates, and the second half relies on the undo in the first: the line must
// be back at its dropped place, running from (40, 40) to (80, 40), for the rubber band to cross
// it.
TEST_F (DesignerControlsWindowTest, ALineFromThePaletteDragsItsEndPointAndAJackConvertsFromItsMenu)
{
    auto* line = dynamic_cast<CEditableLine*> (DropFromPalette (kControlTypeLine, { 40, 40 }));
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->GetStartXPosition(), 40);
    // The line runs from x 40 to x 80 at y 40, and the control keeps 5 pixels free on each side.
    // That gives a left and top of 35, a width of 40 + 10 = 50 and a height of 0 + 10 = 10, so
    // even a flat line has an area.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (35, 35, 50, 10));
    auto steps = UndoNames().size();

    // The end handle of the selected line drags the end point alone, as one named step.
    DragOnModule ({ 80, 40 }, { 100, 60 });
    EXPECT_EQ (line->GetEndXPosition(), 100);
    EXPECT_EQ (line->GetEndYPosition(), 60);
    EXPECT_EQ (line->GetStartXPosition(), 40);
    ASSERT_EQ (UndoNames().size(), steps + 1);
    EXPECT_EQ (UndoNames()[0], "Change Line End Points of " + line->controlTree[C::idControlName].toString());
    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (3000), false));
    EXPECT_EQ (line->GetEndXPosition(), 80);
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (35, 35, 50, 10));

    // A rubber band across the line's body selects it; one inside its bounds beside the body does not.
    Module().ClearSelections();
    // The press at y 30 lies above the control's top edge at 35, so it starts a band on the empty
    // module and not a drag of the line. The band then covers x 60 to 64 down to y 50 and crosses
    // the line at y 40. The selection was cleared first, so only the band can have put the line
    // back into it.
    DragOnModule ({ 60, 30 }, { 64, 50 });
    EXPECT_TRUE (Module().selection.contains (line));

    // The jack's menu converts it: an audio input becomes an output in its place.
    auto* jack = DropFromPalette (kControlTypeInputAudioJack, { 40, 150 });
    ASSERT_NE (jack, nullptr);
    // The place is copied before the conversion because another control takes the jack's place.
    // Afterwards the old pointer is left alone and the module's last control is read instead.
    auto place = jack->component->getPosition();
    auto stepsBeforeConversion = UndoNames().size();
    // The answer must be queued before the click, since the click is what opens the menu that
    // takes it.
    responder.PushMenuItem (juce::translate ("menu_popup:convert to output"));
    UiDriver::Click (*jack->component, { 10, 10 }, false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (
        PumpUntil ([this] { return Module().controls.getLast()->controlKind == kControlTypeOutputAudioJack; }, 3000));
    auto* output = Module().controls.getLast();
    EXPECT_EQ (output->component->getPosition(), place);
    EXPECT_TRUE (output->GenerateNewStatement().endsWith ("JackType.JackType_AudioOutput );"));
    // Taking out the input and putting in the output count as one step, so a single undo reverses
    // the conversion.
    EXPECT_EQ (UndoNames().size(), stepsBeforeConversion + 1);
}

// Sends the same drag to the scroll bar in both modes, so that any difference in the result comes
// from the mode alone. Each mode is checked for what happens and for what must not happen.
TEST_F (DesignerControlsWindowTest, PreviewModeSendsEventsToTheRuntimePartAndDesignModeToTheEditingLayer)
{
    auto* bar = dynamic_cast<CEditableScrollbar*> (DropFromPalette (kControlTypeScrollbar, { 10, 60 }));
    auto* canvas = dynamic_cast<CEditableCanvas*> (DropFromPalette (kControlTypeCanvas, { 60, 200 }));
    ASSERT_NE (bar, nullptr);
    ASSERT_NE (canvas, nullptr);
    auto position = bar->getPosition();

    // Design mode: a press on the track selects and a drag moves the control; nothing scrolls.
    DragOnModule (position + juce::Point<int> (6, 80), position + juce::Point<int> (16, 80));
    // The drag goes from 6 to 16 pixels inside the control's left edge at an unchanged height, so
    // the control moves by (10, 0). The range start below stays at 0, which shows that the bar's
    // own track never got the press.
    EXPECT_EQ (bar->getPosition(), position + juce::Point<int> (10, 0));
    EXPECT_EQ (bar->getCurrentRangeStart(), 0.0);
    EXPECT_EQ (Module().currentControl, bar);
    EXPECT_TRUE (canvas->getTooltip().startsWith (canvas->controlTree[C::idVariableName].toString() + "\n("));

    // Preview mode: the same press pages the scroll bar, and the control stays where it is.
    for (auto* control : Module().controls)
        control->SetPreviewMode (true);

    // Read again because the first drag moved the bar by 10 pixels. With the old position the
    // press would land 6 - 10 = -4, which is left of the bar, and would scroll nothing.
    position = bar->getPosition();
    DragOnModule (position + juce::Point<int> (6, 80), position + juce::Point<int> (16, 80));
    EXPECT_EQ (bar->getPosition(), position);
    EXPECT_GT (bar->getCurrentRangeStart(), 0.0);
    EXPECT_FALSE (canvas->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    // In preview the canvas paints nothing of its own, so the pixel is fully transparent. The same
    // pixel has the design fill again once preview is left, which the last check of the test
    // reads.
    EXPECT_EQ (canvas->createComponentSnapshot (canvas->getLocalBounds()).getPixelAt (25, 25).getAlpha(), 0);

    canvas->controlTree.setProperty (C::tooltip, "Draws the scope", nullptr);
    EXPECT_EQ (canvas->getTooltip(), "Draws the scope");

    for (auto* control : Module().controls)
        control->SetPreviewMode (false);

    EXPECT_EQ (canvas->createComponentSnapshot (canvas->getLocalBounds()).getPixelAt (25, 25).getARGB(),
               CEditableCanvas::fillColour);
}

TEST_F (DesignerControlsWindowTest, AColourDialogMovedThroughSeveralColoursLeavesOneStep)
{
    auto* line = dynamic_cast<CEditableLine*> (DropFromPalette (kControlTypeLine, { 40, 40 }));
    ASSERT_NE (line, nullptr);
    // A panel of the test's own, filled by the line itself, so the row can be reached without the
    // designer's panel. It is declared before the window that shows it and so outlives it when the
    // test ends.
    CPropertyPanel panel;
    line->FillPropertyPanel (&panel);
    CColorChooserPropertyComponent* row = nullptr;

    for (int i = 0; row == nullptr && i < panel.getSection (0)->GetNumRows(); ++i)
        row = dynamic_cast<CColorChooserPropertyComponent*> (panel.getSection (0)->GetRow (i));

    ASSERT_NE (row, nullptr);
    auto steps = UndoNames().size();

    UiDriver::TestWindow rowWindow (panel, 300, 600, { 600, 0 });

    // The row opens its dialog; each colour picked in it shows on the canvas at once.
    UiDriver::MouseDown (row->GetButton(), { 5, 5 });
    UiDriver::MouseUp (row->GetButton(), { 5, 5 });
    ASSERT_NE (row->GetDialogWindow(), nullptr);

    for (auto colour : { 0xff112233u, 0xff445566u, 0xff778899u })
    {
        // The selector reports its change through the message loop, so each colour is waited for
        // before the next one is set. Otherwise several changes could merge into one, and the test
        // would no longer show that intermediate colours leave no steps.
        row->GetColourSelector().setCurrentColour (juce::Colour (colour));
        EXPECT_TRUE (PumpUntil ([&] { return line->GetLineColor() == juce::Colour (colour); }));
    }

    // No step may exist while the dialog is open, though the line already shows the third colour.
    // Closing the dialog makes the single step, which arrives later and has to be waited for.
    EXPECT_EQ (UndoNames().size(), steps);
    row->GetDialogWindow()->exitModalState (1);
    ASSERT_TRUE (PumpUntil ([&] { return UndoNames().size() == steps + 1; }));
    EXPECT_EQ (line->controlTree[CEditableLine::idLineColor].toString(), "ff778899");

    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (3000), false));
    // One undo goes from the last colour straight back to the one before the dialog opened, past
    // both intermediate colours.
    EXPECT_EQ (line->controlTree[CEditableLine::idLineColor].toString(), "ffffff14");
    // The colour ffffff14 is opaque, with red and green at 255 and blue at 0x14 = 20. A background
    // object writes no Java, so for such a line the source is allowed to lack the statement.
    EXPECT_TRUE (Source().contains ("SetLineColor( new Color( 255, 255, 20, 255 ) );") ||
                 (bool) line->controlTree[C::idIsBackgroundObject]);
}

TEST_F (DesignerControlsWindowTest, ACurvesEndHandleDraggedOnTheCanvasIsOneStepAndItsBodyMovesTheControl)
{
    auto* curve = dynamic_cast<CEditableCurve*> (DropFromPalette (kControlTypeCurve, { 20, 100 }));
    ASSERT_NE (curve, nullptr);
    Module().ClearSelections();
    auto steps = UndoNames().size();
    auto origin = curve->getPosition();

    // A press on the end handle edits the curve, not the control's place.
    auto handle = origin + curve->EndHandle() + juce::Point<int> (curve->handleSize / 2, curve->handleSize / 2);
    // The drag starts at the middle of the handle, which is the curve's place plus the handle's
    // corner plus half its size. Going 20 pixels down lowers the end value, which starts at 1.0,
    // the value the undo below returns to.
    DragOnModule (handle, handle + juce::Point<int> (0, 20));
    EXPECT_EQ (curve->getPosition(), origin);
    EXPECT_LT ((double) curve->controlTree[CEditableCurve::idEndValue], 1.0);
    ASSERT_EQ (UndoNames().size(), steps + 1);
    EXPECT_EQ (UndoNames()[0], "Change Curve End Value of " + curve->controlTree[C::idControlName].toString());

    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (3000), false));
    EXPECT_EQ ((double) curve->controlTree[CEditableCurve::idEndValue], 1.0);
    // The value exists twice, in the control's tree and in the member the curve keeps. An undo
    // that restored only the tree would pass the check above and fail here.
    EXPECT_EQ (curve->endValue, 1.0f);
}

TEST_F (DesignerControlsWindowTest, AModuleWithOneControlOfEveryKindCompilesRunsAndReopensUnchanged)
{
    // The knob comes from the palette; the rest as a loaded document places them.
    auto* knob = dynamic_cast<CEditableKnob*> (DropFromPalette (kControlTypeKnob, { 40, 40 }));
    ASSERT_NE (knob, nullptr);

    int x = 120;
    for (auto kind : { kControlTypeSlider, kControlTypeSwitch, kControlTypeLED, kControlTypeVUMeter,
                       kControlTypeTextLabel, kControlTypeEditableText, kControlTypeListbox })
    {
        SCOPED_TRACE ((int) kind);
        ASSERT_NE (Module().AddControl (kind, { x, 20 }, true, nullptr, true, true, true), nullptr);
        x += 90;
    }

    // One of every other kind too, so that the whole palette compiles, runs and reopens together.
    x = 10;
    for (auto kind : ownClassKinds)
    {
        SCOPED_TRACE ((int) kind);
        ASSERT_NE (Module().AddControl (kind, { x, 200 }, true, nullptr, true, true, true), nullptr);
        x += 40;
    }

    auto& controls = Module().controls;
    // Gives the first control of a kind in the module's list, or null. The lambda holds a
    // reference to that list, and it is used only before the project is opened again.
    auto first = [&controls] (TControlTypes kind) -> CEditableControl*
    {
        for (auto* control : controls)
            if (control->controlKind == kind)
                return control;

        return nullptr;
    };
    auto* slider = dynamic_cast<CEditableSlider*> (first (kControlTypeSlider));
    auto* meter = dynamic_cast<CEditableVUMeter*> (first (kControlTypeVUMeter));
    auto* label = dynamic_cast<CEditableTextLabel*> (first (kControlTypeTextLabel));
    auto* editable = dynamic_cast<CEditableTextLabel*> (first (kControlTypeEditableText));
    ASSERT_TRUE (slider != nullptr && meter != nullptr && label != nullptr && editable != nullptr);

    // Selects the control first and then writes to its panel tree, so the edit is made on the
    // control that the property panel is showing. The checks on the panel's skin row below rely on
    // this.
    auto edit = [this] (CEditableControl* control, const juce::Identifier& key, const juce::var& value)
    {
        Module().SelectControl (control, false);
        control->propertyPanelTree.setProperty (key, value, nullptr);
        PumpFor (5);
    };

    // Eight steps have seven gaps between them. The source therefore carries the count 8 in
    // SetRange, while the reopened knob must report an interval of 1.0 / 7.0.
    edit (knob, CEditableKnob::numDiscreteSteps, "8");
    edit (knob, C::units, "d\"B");
    edit (knob, CEditableContinuousControl::rangeType, 1);
    edit (slider, C::units, "ms");
    edit (slider, CEditableSlider::customComponentSizes, true);
    edit (slider, CEditableSlider::extraBlankPixelsMinEnd, "3");
    edit (meter, CEditableVUMeter::displayMode, "linear");
    edit (label, CEditableTextLabel::idText, "Say \"hi\" \\ there");
    edit (label, CEditableTextLabel::idTypeface, "Arial Black");
    edit (editable, CEditableTextLabel::idSingleClickEdit, true);
    edit (editable, CEditableTextLabel::idIsNumberEditor, true);

    // The orientation swaps size and skin in one step that the command table undoes and redoes.
    auto bounds = slider->getBounds();
    edit (slider, CEditableSlider::idIsVertical, false);
    EXPECT_EQ (slider->getBounds(), bounds.withSize (bounds.getHeight(), bounds.getWidth()));
    // The grid's skin row, rebuilt for the horizontal skins, shows the horizontal skin.
    PumpFor (50);
    EXPECT_EQ (slider->propertyPanelTree[C::skin].toString(), CEditableSlider::horizontalSkinId);
    // The skin is held in the panel's tree, in the control's tree and in this member. The test
    // looks at all three across the change, the undo and the redo, since one left behind would
    // draw or save the wrong skin.
    EXPECT_EQ (slider->skinUuid, juce::Uuid (CEditableSlider::horizontalSkinId));
    EXPECT_EQ (
        UndoNames()[0],
        juce::translate ("slider.orient.1").replace ("%NAME%", slider->controlTree[C::idControlName].toString()));
    ASSERT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::undo), false));
    EXPECT_EQ (slider->getBounds(), bounds);
    EXPECT_EQ (slider->controlTree[C::skin].toString(), CEditableSlider::verticalSkinId);
    ASSERT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::redo), false));
    EXPECT_FALSE (slider->isVertical());
    EXPECT_EQ (slider->controlTree[C::skin].toString(), CEditableSlider::horizontalSkinId);
    PumpFor (5);

    auto source = Source();
    for (auto statement : { "new KorvaleKnob(", ".SetRange( 0.0, 1.0, 0.5, false, 8 );", ".SetUnits( \"d\\\"B\" );",
                            ".SetMidpointValue( 0.5 );", "new KorvaleSlider(", "this, false, 0.0, 1.0, 0.5, 0 );",
                            ".SetRangeMinBlankPixels( 3 );", ".SetSliderSize(", "new KorvaleSwitch(", "new KorvaleLED(",
                            "new KorvaleVUMeter(", ".SetLinearMode( true );", "this, \"Say \\\"hi\\\" \\\\ there\" );",
                            ".SetFont( \"Arial Black\", 14, false, false );", ".SetEditable( true, false );",
                            ".SetIsNumberEditor( true );" })
        EXPECT_TRUE (source.contains (statement)) << statement << "\n" << source;

    // Every control wrote its block once, a new one before any edit too.
    auto knobRange = knob->controlTree[C::idVariableName].toString() + ".SetRange(";

    // Counts by removal: all occurrences are taken out and the loss in length is compared with the
    // length of one. For "new KorvaleKnob(", 16 characters long, one occurrence loses 16, two lose
    // 32 and none loses 0. The range statement includes the knob's variable name, so that calls on
    // other controls do not count.
    for (juce::String statement : { juce::String ("new KorvaleKnob("), juce::String ("new KorvaleSwitch("),
                                    juce::String ("new KorvaleLED("), knobRange })
        EXPECT_EQ (source.length() - source.replace (statement, {}).length(), statement.length()) << statement;

    EXPECT_NE (LoadModulePackage (designer, BuildModulePackage (designer)), nullptr) << source;

    // Saved and opened again, every control comes back with the same tree and the same lines.
    auto project = home.GetFolder().getChildFile ("Every Kind.kmod");
    ASSERT_TRUE (designer.SaveAs (project));

    // Loading numbers the layers again; their order is compared on its own.
    auto documentOf = [] (const CEditableControl* control)
    {
        // Works on a copy, so that dropping the layer number does not change the live control.
        // Everything else in the tree takes part in the comparison as XML text.
        auto tree = control->controlTree.createCopy();
        tree.removeProperty (C::zOrderPosition, nullptr);
        return tree.toXmlString();
    };

    juce::StringPairArray trees;
    // The trees are stored as text under each control's UUID before the project is opened, because
    // the control pointers must not be used after that. A control that came back with another UUID
    // would find an empty string here and fail.
    for (auto* control : controls)
        trees.set (control->controlTree[C::UUID].toString(), documentOf (control));

    source = Source();
    designer.OpenProject (project, false);
    PumpFor (20);

    auto& reopened = Module().controls;
    ASSERT_EQ (reopened.size(), trees.size());

    for (auto* control : reopened)
        EXPECT_EQ (documentOf (control), trees[control->controlTree[C::UUID].toString()]);

    for (auto* control : reopened)
    {
        // Equal trees only show that the properties were stored. These checks look at the live
        // controls, to see that the orientation and the step count were also applied on loading.
        if (auto* s = dynamic_cast<CEditableSlider*> (control))
            EXPECT_FALSE (s->isVertical());
        else if (auto* k = dynamic_cast<CEditableKnob*> (control))
            EXPECT_EQ (k->getInterval(), 1.0 / 7.0);
    }

    // The same lines come back; the blocks follow the layers and the module's background is drawn anew.
    EXPECT_EQ (SortedLinesWithoutSkins (Source()), SortedLinesWithoutSkins (source));
}

// Follows one toggle through its stored state, its live state and its Java lines, which have to
// agree after edits, undo, redo and reopening. Only preview may let the live state differ from the
// stored one.
TEST_F (DesignerControlsWindowTest, AToggleFromThePaletteWearsItsSkinCompilesRunsFlipsInPreviewAndReopensUnchanged)
{
    using Tgl = CEditableToggleButton;
    auto* toggle = dynamic_cast<Tgl*> (DropFromPalette (kControlTypeToggleButton, { 40, 40 }));
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getWidth(), 32);
    EXPECT_EQ (toggle->getHeight(), 16);

    // The shipped skin draws its off face, and the on face once switched on.
    auto pixel = [toggle] { return toggle->createComponentSnapshot (toggle->getLocalBounds()).getPixelAt (24, 8); };
    // Each call takes a new snapshot and reads the pixel at (24, 8), in the right half of the 32
    // by 16 face and at mid-height. The off colour is kept so that the on face can be compared
    // with it; full alpha shows that the skin really painted there.
    const auto offFace = pixel();
    EXPECT_EQ (offFace.getAlpha(), 0xff);

    auto name = toggle->controlTree[C::idControlName].toString();
    auto stepName = [&name] (const char* key) { return juce::translate (key).replace ("%NAME%", name); };
    auto edit = [this] (CEditableControl* control, const juce::Identifier& key, const juce::var& value)
    {
        Module().SelectControl (control, false);
        control->propertyPanelTree.setProperty (key, value, nullptr);
        PumpFor (5);
    };

    edit (toggle, Tgl::isInitiallyToggled, true);
    EXPECT_EQ (UndoNames()[0], stepName ("button.initialToggle.1"));
    EXPECT_EQ (pixel().getAlpha(), 0xff);
    EXPECT_NE (pixel(), offFace);
    edit (toggle, C::hasTextOverlay, true);
    edit (toggle, C::textOverlayText, "On");
    edit (toggle, Tgl::addCustomStateTextColorOverlays, true);
    edit (toggle, Tgl::toggledNormalStateTextColor, "ff00ff00");
    EXPECT_EQ (UndoNames()[0], stepName ("button.toggledNormalTextColor.1"));
    // In preview a click flips the toggle and changes nothing stored; design mode shows the stored state.
    toggle->SetPreviewMode (true);
    // The toggle is on before the click at its centre, so the click must switch it off. The stored
    // property stays true, and leaving preview has to bring the live state back to it.
    UiDriver::Click (*toggle, { 16, 8 });
    PumpFor (10);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_TRUE ((bool) toggle->controlTree[Tgl::isInitiallyToggled]);
    toggle->SetPreviewMode (false);
    EXPECT_TRUE (toggle->getToggleState());

    edit (toggle, Tgl::groupID, "2");
    EXPECT_EQ (UndoNames()[0], stepName ("button.groupID.1"));
    EXPECT_EQ (toggle->getRadioGroupId(), 2);

    // The command table undoes and redoes the group with its Java argument.
    ASSERT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::undo), false));
    PumpFor (5);
    // The undo must reach three places: the value in the panel, the live radio group and the last
    // argument of the Java constructor. The earlier edit that switched the toggle on is untouched,
    // so the argument before it stays true.
    EXPECT_EQ (toggle->propertyPanelTree[Tgl::groupID].toString(), "0");
    EXPECT_EQ (toggle->getRadioGroupId(), 0);
    EXPECT_TRUE (Source().contains ("this, true, 0 );")) << Source();
    ASSERT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::redo), false));
    PumpFor (5);
    EXPECT_EQ (toggle->getRadioGroupId(), 2);

    auto source = Source();
    for (auto statement : { "new KorvaleToggle( ", "this, true, 2 );", ".SetOverlayText( \"On\" );",
                            ".SetToggledOverlayStateTextColor( new Color( 0, 255, 0, 255 ), "
                            "KorvaleButton.ButtonState.Normal );" })
        EXPECT_TRUE (source.contains (statement)) << statement << "\n" << source;

    EXPECT_NE (LoadModulePackage (designer, BuildModulePackage (designer)), nullptr) << source;

    auto project = home.GetFolder().getChildFile ("Toggle.kmod");
    ASSERT_TRUE (designer.SaveAs (project));
    auto documentOf = [] (const CEditableControl* control)
    {
        auto tree = control->controlTree.createCopy();
        tree.removeProperty (C::zOrderPosition, nullptr);
        return tree.toXmlString();
    };
    // Taken as text now, because the toggle pointer belongs to the module that OpenProject is
    // about to replace.
    auto saved = documentOf (toggle);
    source = Source();
    designer.OpenProject (project, false);
    PumpFor (20);

    ASSERT_EQ (Module().controls.size(), 1);
    auto* reopened = dynamic_cast<Tgl*> (Module().controls[0]);
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (documentOf (reopened), saved);
    EXPECT_TRUE (reopened->getToggleState());
    EXPECT_EQ (reopened->getRadioGroupId(), 2);

    // The same lines come back, the skin line aside (the module's background is drawn anew).
    EXPECT_EQ (SortedLinesWithoutSkins (Source()), SortedLinesWithoutSkins (source));
}

TEST_F (DesignerControlsWindowTest, InPreviewTheTabKeyOpensTheEditorOfATextThatEditsOnASingleClick)
{
    using L = CEditableTextLabel;
    auto* first =
        dynamic_cast<L*> (Module().AddControl (kControlTypeEditableText, { 20, 300 }, true, nullptr, true, true, true));
    auto* second = dynamic_cast<L*> (
        Module().AddControl (kControlTypeEditableText, { 150, 300 }, true, nullptr, true, true, true));
    ASSERT_TRUE (first != nullptr && second != nullptr);
    Module().SelectControl (second, false);
    second->propertyPanelTree.setProperty (L::idSingleClickEdit, true, nullptr);
    PumpFor (5);
    ASSERT_TRUE (second->isEditableOnSingleClick());

    // Puts the focus on the first text each time, so both rounds start from the same place, and
    // then presses Tab. Pumping afterwards lets the focus change and an editor it opens take
    // effect before the checks.
    auto tabFromFirst = [&]
    {
        EXPECT_TRUE (UiDriver::Focus (*first));
        UiDriver::PressKey (juce::KeyPress (juce::KeyPress::tabKey));
        PumpFor (10);
    };

    for (auto* label : { first, second })
        label->SetPreviewMode (true);

    tabFromFirst();
    // The argument makes a focused child count as well. That is needed here because the open
    // editor, a child of the label, holds the focus itself.
    EXPECT_TRUE (second->hasKeyboardFocus (true));
    EXPECT_TRUE (second->isBeingEdited());
    // Closes the editor and discards its text. If it stayed open, the last check of the test could
    // find the second text still being edited for the wrong reason.
    second->hideEditor (true);

    // A text that edits on a double click only takes the focus.
    Module().SelectControl (second, false);
    // Preview is left while the property changes, so that the edit is made in design mode, and
    // entered again before the second Tab.
    for (auto* label : { first, second })
        label->SetPreviewMode (false);

    second->propertyPanelTree.setProperty (L::idSingleClickEdit, false, nullptr);
    PumpFor (5);

    for (auto* label : { first, second })
        label->SetPreviewMode (true);

    tabFromFirst();
    EXPECT_TRUE (second->hasKeyboardFocus (true));
    EXPECT_FALSE (second->isBeingEdited());
}

TEST_F (DesignerControlsWindowTest, AnImageChosenInItsRowIsSavedInTheProjectAndComesBackWithoutItsFile)
{
    // The module's size decides the fitted size of the picture below, so the expected numbers
    // depend on this line.
    Module().setSize (300, 400);
    auto pictures = home.GetFolder().getChildFile ("pictures");

    // The drop asks for the first picture; the row replaces it.
    responder.PushFiles ({ WriteTestPng (pictures, "first.png", 20, 20) });
    auto* image = dynamic_cast<CEditableImage*> (DropFromPalette (kControlTypeImage, { 60, 60 }));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->controlTree[CEditableImage::imageFileName].toString(), "first.png");
    Module().SelectControl (image, false);
    PumpFor (20);

    auto* row = FindRow<CImageFileChooserButtonPropertyComponent> (juce::translate ("props.image"));
    ASSERT_NE (row, nullptr);
    auto picture = WriteTestPng (pictures, "logo.png", 600, 200);
    responder.PushFiles ({ picture });
    UiDriver::Click (row->GetButton(), row->GetButton().getLocalBounds().getCentre());
    ASSERT_TRUE (PumpUntil (
        [image] { return image->controlTree[CEditableImage::imageFileName].toString() == "logo.png"; }, 3000));

    // Fitted into the module, its aspect kept.
    EXPECT_EQ (image->getWidth(), 300);
    // The picture is 600 by 200 and the module 300 wide, so it is scaled by 300 / 600 = 0.5, which
    // makes the height 200 * 0.5 = 100. The module's height of 400 does not limit it.
    EXPECT_EQ (image->getHeight(), 100);
    EXPECT_TRUE (Source().contains (".SetCurrentImage( \"logo.png\" );"));

    juce::MemoryBlock bytes;
    // The bytes are read before the file is deleted, to be compared with the ones stored in the
    // project. Deleting the file leaves the project as the only source for that picture when it is
    // opened again.
    ASSERT_TRUE (picture.loadFileAsData (bytes));
    const auto bounds = image->getBounds();
    auto project = home.GetFolder().getChildFile ("With Image.kmod");
    ASSERT_TRUE (designer.SaveAs (project));
    picture.deleteFile();
    designer.OpenProject (project, false);
    PumpFor (20);

    CEditableImage* reopened = nullptr;

    for (auto* control : Module().controls)
        if (auto* candidate = dynamic_cast<CEditableImage*> (control))
            reopened = candidate;

    ASSERT_NE (reopened, nullptr);
    auto* stored = reopened->controlTree[CEditableImage::imageBuffer].getBinaryData();
    ASSERT_NE (stored, nullptr);
    // Compares the encoded file byte for byte, so a picture that was decoded and saved anew would
    // fail even if it looked the same.
    EXPECT_EQ (*stored, bytes);
    EXPECT_GT (reopened->frames.size(), 0);
    EXPECT_EQ (reopened->getBounds(), bounds);

    // The picture is written out again from the project's bytes, under the name its line uses.
    const juce::File written (reopened->controlTree[CEditableImage::imageFullPath].toString());
    EXPECT_TRUE (written.existsAsFile());
    // The file written on opening need not be called logo.png, so its actual name is compared with
    // the stored name and with the Java line. These have to agree, or the built module would ask
    // for a picture that is not there.
    EXPECT_EQ (reopened->controlTree[CEditableImage::imageFileName].toString(), written.getFileName());
    EXPECT_TRUE (Source().contains (".SetCurrentImage( \"" + written.getFileName() + "\" );"));
}

TEST_F (DesignerControlsWindowTest, ButtonOverlaysAreChosenWithPicturesAndAnAddedFileWritesItsLines)
{
    auto* button = dynamic_cast<CEditableButton*> (DropFromPalette (kControlTypeButton, { 60, 60 }));
    ASSERT_NE (button, nullptr);
    Module().SelectControl (button, false);
    button->propertyPanelTree.setProperty (C::hasImageOverlay, true, nullptr);
    PumpFor (30);
    const auto variable = button->controlTree[C::idVariableName].toString();

    // A lambda instead of a pointer, because the panel may rebuild its rows after an edit. The row
    // and its combo box are fetched again after each pump for the same reason.
    auto chooser = [this] { return FindRow<CChoicePropertyComponent> (juce::translate ("props.buttonOverlays")); };
    ASSERT_NE (chooser(), nullptr);
    auto* combo = chooser()->GetFancyComboBox();
    ASSERT_NE (combo, nullptr);
    // At least four, since more labels may follow. The positions checked are the two special
    // entries first and then two shipped labels by name, and the selection below uses index 3 for
    // the second of these.
    ASSERT_GE (combo->getNumItems(), 4);
    EXPECT_EQ (combo->getItemText (0), juce::translate ("props.dropdown.noOverlay"));
    EXPECT_EQ (combo->getItemText (1), juce::translate ("props.dropdown.browse"));
    EXPECT_EQ (combo->getItemText (2), "arrow-up.svg");
    EXPECT_EQ (combo->getItemText (3), "power.svg");

    // A shipped label picked from the list: one step, one line.
    const auto steps = UndoNames().size();
    combo->OnItemSelected (3, designer.GetUUIDOfButtonOverlay ("power.svg", false), "power.svg");
    PumpFor (30);
    // Compares the whole block in its order and not single lines, so an extra, missing or doubled
    // overlay line fails too. Picking a label must write the complete set, including the empty
    // text and the zero area.
    EXPECT_EQ (OverlayLines (variable).joinIntoString ("\n"),
               variable + ".ShowOverlay( true );\n" + variable + ".SetImageOverlay( \"power.svg\" );\n" + variable +
                   ".SetOverlayText( \"\" );\n" + variable + ".SetOverlayArea( 0, 0, 0, 0 );\n" + variable +
                   ".SetOverlayTextJustification( KorvaleButton.Justification.Centered );");
    EXPECT_EQ (UndoNames().size(), steps + 1);

    // Browse: the dialog layer answers the file chooser with a picture of the developer's.
    auto mark = WriteTestPng (home.GetFolder().getChildFile ("pictures"), "mark.png", 12, 6);
    responder.PushFiles ({ mark });
    ASSERT_NE (chooser(), nullptr);
    combo = chooser()->GetFancyComboBox();
    combo->OnItemSelected (1, juce::Uuid (CEditableModule::browseOverlayIdText),
                           juce::translate ("props.dropdown.browse"));
    ASSERT_TRUE (PumpUntil ([&] { return button->controlTree[C::overlayName].toString() == "mark.png"; }, 3000));
    EXPECT_EQ (responder.GetLastRequest().title, juce::translate ("image.load"));
    EXPECT_TRUE (OverlayLines (variable).contains (variable + ".SetImageOverlay( \"mark.png\" );"));
    // The new picture replaces the label's line instead of adding to it, so the old name must be
    // gone from the whole source. Adding the file and choosing it count as one step together.
    EXPECT_FALSE (Source().contains ("power.svg"));
    EXPECT_EQ (UndoNames().size(), steps + 2);

    // The panel shows the added picture third, drawn on the button's skin.
    PumpFor (30);
    ASSERT_NE (chooser(), nullptr);
    combo = chooser()->GetFancyComboBox();
    // An added picture goes in after the two special entries and pushes the shipped labels down:
    // index 2 held arrow-up.svg before.
    EXPECT_EQ (combo->getItemText (2), "mark.png");
    EXPECT_EQ (combo->getSelectedItemIndex(), 2);

    // Undo takes the added file away and brings the label and its line back.
    ASSERT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::undo), false));
    PumpFor (30);
    EXPECT_TRUE (OverlayLines (variable).contains (variable + ".SetImageOverlay( \"power.svg\" );"))
        << OverlayLines (variable).joinIntoString ("\n");
    // Only the browse step is gone. The step that chose the shipped label remains, which is why
    // its line is back in the source.
    EXPECT_EQ (UndoNames().size(), steps + 1);
}
