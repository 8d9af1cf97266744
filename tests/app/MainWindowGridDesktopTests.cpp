// The property grid in the real main window, with real X input: building a control's rows leaves
// the document as it is, and each tick, entry and picture of the user's changes it as the user
// sees it.
#include "MainWindowDesktopFixture.h"
#include "designer_controls/EditableButtonBase.h"
#include "designer_controls/EditableControl.h"
#include "designer_controls/EditableKnob.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/ImageFileChooserPropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "document/EditableModule.h"
#include "document/PropertiesPane.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "prefs/PlatformPaths.h"
#include "host_ui/SafeDialog.h"
#include "support/ScreenTargets.h"
#include "support/TestImages.h"

#include <X11/keysym.h>

namespace
{
// Common ground of the grid tests: a snapshot of the document to compare before and after, a wait
// for posted messages to run out, and finders that scroll the grid. The usual order is settle,
// snapshot, act, settle, snapshot; without the settling, a late message could be charged to the
// wrong action.
class GridRowsDesktopTest : public MainWindowDesktopTest
{
protected:
    /** What the user could compare: every control's stored record and the undo list. */
    struct TDocument
    {
        // The whole controls tree as XML, so a changed digit in any property shows up even when no
        // undo step was made for it.
        juce::String controls;
        // Newest first: index 0 is the step that undo would take back next.
        juce::StringArray steps;
    };

    TDocument Document (DesktopUser& user)
    {
        // Both parts are read in one visit to the message thread, so no edit can fall between the
        // record and the undo list.
        return user.OnMessageThread (
            [this]
            {
                return TDocument{ mi->GetModule()->controlsTree.toXmlString(),
                                  mi->GetUndoManager (false)->getUndoDescriptions() };
            });
    }

    /** Waits until everything the designer had posted so far has been handled, twice over: a
        rebuild of the grid posts its own messages. */
    static void LetTheDesignerSettle (DesktopUser& user)
    {
        // If a rebuild is waiting when the first round starts, it runs before that round's flag
        // and posts its own messages; the second round's flag queues up behind those.
        for (int round = 0; round < 2; ++round)
        {
            // Shared ownership keeps the flag alive for the posted callback even if the wait gives
            // up and this function is left first.
            auto handled = std::make_shared<std::atomic<bool>> (false);
            user.OnMessageThread ([handled] { juce::MessageManager::callAsync ([handled] { *handled = true; }); });
            user.WaitUntil ("the designer's pending messages", [handled] { return handled->load(); });
        }
    }

    /** Clicks the control on the canvas until the grid shows its rows. */
    void SelectInGrid (DesktopUser& user, CEditableControl* control)
    {
        auto area =
            user.WaitFor ("the control on the canvas", [control] { return ScreenTargets::Of (control->component); });
        WaitForDroppedPictureGone (user);
        user.Click (area.getCentre());
        user.WaitUntil ("the grid showing the control",
                        [this, control]
                        {
                            // The id alone could match while the panel is still empty, so at least
                            // one section is asked for too. One click is made; the rest is
                            // waiting.
                            return mi->GetCurrentPropertyPanelControlID() == control->GetUUID() &&
                                   mi->GetPropertiesPane()->GetPropertyPanel()->getNumSections() > 0;
                        });
    }

    /** Wheels the grid down until the finder's whole row shows, and returns its area. */
    juce::Rectangle<int> ShowInGrid (DesktopUser& user, const juce::String& what,
                                     const std::function<juce::Rectangle<int>()>& finder)
    {
        auto* pane = mi->GetPropertiesPane();
        auto grid = user.WaitFor ("the properties pane", [pane] { return ScreenTargets::Of (pane); });

        // At most 40 notches, so a row that does not exist ends in the final wait and not in an
        // endless loop.
        for (int step = 0; step < 40; ++step)
        {
            // A row cut off at the edge of the pane may show as a strip. An area 6 pixels high
            // gets another notch, one of 10 or more is taken, and an empty area has height 0 and
            // goes on scrolling. The finder is then asked again, so the area returned is a fresh
            // one.
            if (auto area = user.OnMessageThread (finder); area.getHeight() >= 10)
                return user.WaitFor (what, finder);

            user.Wheel (grid.getCentre(), 1);
        }

        // The last try has no height limit of its own; a row that still cannot be found is
        // reported under its name.
        return user.WaitFor (what, finder);
    }

    // Finds a toggle by the text next to its tick box, while GridEditor goes by the name of the
    // row. Both take the translation key, and both finders hold copies of the text and the pane
    // pointer.
    juce::Rectangle<int> GridToggle (DesktopUser& user, const char* labelKey)
    {
        auto* pane = mi->GetPropertiesPane();
        auto text = juce::translate (labelKey);
        return ShowInGrid (user, "the toggle " + text,
                           [pane, text] { return ScreenTargets::PropertyToggle (*pane, text); });
    }

    juce::Rectangle<int> GridEditor (DesktopUser& user, const char* labelKey)
    {
        auto* pane = mi->GetPropertiesPane();
        auto name = juce::translate (labelKey);
        return ShowInGrid (user, "the row " + name,
                           [pane, name] { return ScreenTargets::PropertyEditor (*pane, name); });
    }

    /** The grid's own component of a kind, the first there is. */
    template <typename Row> Row* FindRow()
    {
        // The components are read directly, with no hop to the message thread, so call this from
        // code that already runs there, such as a wait's condition. A row of a derived class
        // matches as well.
        for (int s = 0; s < mi->GetPropertiesPane()->GetPropertyPanel()->getNumSections(); ++s)
            if (auto* section = mi->GetPropertiesPane()->GetPropertyPanel()->getSection (s))
                for (int i = 0; i < section->GetNumRows(); ++i)
                    if (auto* row = dynamic_cast<Row*> (section->GetRow (i)))
                        return row;

        return nullptr;
    }

    /** Whether a window, or a dialog frame in one, shows with that name or title. */
    static bool IsShowing (const juce::String& name)
    {
        // A std::function and not a plain lambda, because it has to call itself for the children.
        std::function<bool (juce::Component&)> named = [&] (juce::Component& c)
        {
            // A dialog frame can carry its title apart from its component name, so both are
            // compared.
            auto* frame = dynamic_cast<SafeDialog*> (&c);

            if (c.isShowing() && (c.getName() == name || (frame != nullptr && frame->GetTitle() == name)))
                return true;

            for (auto* child : c.getChildren())
                if (named (*child))
                    return true;

            return false;
        };

        // Goes through all windows on the desktop, as a box may be a top-level window of its own
        // and no child of the main window.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent (i); window != nullptr && named (*window))
                return true;

        return false;
    }

    /** The name of the step Edit > Undo would take back. */
    juce::String NextUndo (DesktopUser& user)
    {
        return user.OnMessageThread ([this] { return mi->GetUndoManager (false)->getUndoDescription(); });
    }
};
} // namespace

// Compares snapshots around each action. Building rows must add nothing to the undo list and
// change nothing in the record, while a drop or a tick adds exactly one step.
TEST_F (GridRowsDesktopTest, SelectingACurveAndTickingAToggleOptionLeaveOnlyTheUsersOwnSteps)
{
    auto* module = mi->GetModule();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // A dropped control is one step, whatever its rows show.
            auto drop = [&] (const char* kind, juce::Point<int> at)
            {
                const auto before = Document (user);
                auto* added = DropControl (user, juce::translate (kind), at);
                LetTheDesignerSettle (user);
                // Taken after settling, so steps made late by the new control's rows would be
                // counted and break the plus one.
                auto after = Document (user);
                EXPECT_EQ (after.steps.size(), before.steps.size() + 1) << kind;
                EXPECT_EQ (after.steps[0], juce::translate ("add control")) << kind;
                return added;
            };

            // A curve shows its numbers rounded; selecting it again stores none of them.
            auto* curve = drop ("curve", { 40, 60 });
            // A spot on the module away from the curve at (40, 60). Clicking it clears the
            // selection, so the rows of the curve really are built anew by the click that follows.
            auto canvas = user.WaitFor ("the module", [&] { return ScreenTargets::Of (module); });
            user.Click (canvas.getTopLeft() + juce::Point<int> (20, 300));
            user.WaitUntil ("the grid showing no control",
                            [&] { return mi->GetCurrentPropertyPanelControlID().isNull(); });
            LetTheDesignerSettle (user);
            // The snapshot comes after the deselection has settled, so whatever that caused is not
            // blamed on selecting the curve.
            const auto beforeCurve = Document (user);
            SelectInGrid (user, curve);
            LetTheDesignerSettle (user);
            auto afterCurve = Document (user);
            // Were a rounded number written back, say 0.12 for a stored 0.12345, the XML would
            // differ here, with or without an undo step.
            EXPECT_EQ (afterCurve.controls, beforeCurve.controls);
            EXPECT_EQ (afterCurve.steps, beforeCurve.steps);

            // A toggle's overlay switches bring chooser rows; each tick is one step, the rows none.
            auto* toggle = drop ("toggle button", { 40, 160 });
            SelectInGrid (user, toggle);
            LetTheDesignerSettle (user);

            // Each option gets its own snapshot, so the second tick is judged apart from the
            // first.
            for (auto* option : { "props.hasOverlays", "props.hasCustomStateOverlays" })
            {
                const auto before = Document (user);
                user.Click (GridToggle (user, option).getCentre());
                // Waits for more steps, not for exactly one more: a tick that made two would end
                // the wait and then fail the count below with both numbers in the message.
                user.WaitUntil (
                    "the tick stored",
                    [&] { return mi->GetUndoManager (false)->getUndoDescriptions().size() > before.steps.size(); });
                LetTheDesignerSettle (user);
                auto after = Document (user);
                EXPECT_EQ (after.steps.size(), before.steps.size() + 1) << option;
                // Cuts off the newest step and compares the rest. With "add control|add control"
                // before, the list after a tick reads "tick|add control|add control", and the part
                // behind the first bar must be the old list unchanged.
                EXPECT_EQ (after.steps.joinIntoString ("|").fromFirstOccurrenceOf ("|", false, false),
                           before.steps.joinIntoString ("|"))
                    << option;
            }

            // The undo list shows that steps were made, not what they stored, so the value is read
            // from the control's own record.
            EXPECT_TRUE (user.OnMessageThread (
                [&] { return (bool) toggle->controlTree[CEditableButtonBase::addCustomStateOverlays]; }));
        });
}

// Three controls on one module, each dropped clear of the others: what the image's row shows, what
// an empty entry leaves behind, and how a step is worded.
TEST_F (GridRowsDesktopTest, AnImageNamesItsPictureAnEmptyStepCountIsExplainedAndForegroundIsNamed)
{
    auto* module = mi->GetModule();
    const auto face =
        WriteTestPng (home.GetFolder().getChildFile ("pictures"), "face.png", 40, 40, juce::Colours::orange);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // The picture's row names the file the user chose as soon as the image is there.
            DropControl (user, juce::translate ("image"), { 20, 20 }, face);
            // The control is not clicked in between, so the drop itself must have brought the row
            // up. The row may not exist yet or may be rebuilt, which is why it is searched for on
            // every try.
            user.WaitUntil ("the image row naming the picture",
                            [&]
                            {
                                auto* row = FindRow<CImageFileChooserButtonPropertyComponent>();
                                return row != nullptr && row->isShowing() && row->getButtonText() == "face.png";
                            });

            // An empty number of steps is refused with the knob's own explanation.
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 150 });
            SelectInGrid (user, knob);
            user.Click (GridEditor (user, "props.knobNumSteps").getCentre());
            // The keys below go to whatever has the focus; sent before the text editor has it,
            // they would miss the field.
            user.WaitUntil ("the step count's editor",
                            [] {
                                return dynamic_cast<juce::TextEditor*> (
                                           juce::Component::getCurrentlyFocusedComponent()) != nullptr;
                            });
            // Select all, delete and Return: the empty text is entered just as a user would do it,
            // and Return is what submits it.
            user.PressKey ('a', juce::ModifierKeys::ctrlModifier);
            user.PressKey (XK_BackSpace);
            user.PressKey (XK_Return);
            user.WaitUntil ("the box explaining the step count",
                            [] { return IsShowing (juce::translate ("invalid knob steps title")); });
            user.ClickDialogButton (juce::translate ("OK"));
            // The refused entry must not reach the record: an empty text stored there would read
            // "" and not "0".
            EXPECT_EQ (
                user.OnMessageThread ([&] { return knob->controlTree[CEditableKnob::numDiscreteSteps].toString(); }),
                "0");

            // A rectangle starts as a background object; taken out of the background, the step says so.
            auto* rectangle = DropControl (user, juce::translate ("rectangle"), { 20, 250 });
            SelectInGrid (user, rectangle);
            user.Click (GridToggle (user, "props.isBackground").getCentre());
            // The stored flag is awaited first, as the undo description read below belongs to the
            // same change.
            user.WaitUntil ("the rectangle in the foreground",
                            [&] { return ! (bool) rectangle->controlTree[CEditableControl::idIsBackgroundObject]; });
            // The name is read from the record, so the test does not depend on how dropped
            // controls are named.
            auto name = user.OnMessageThread (
                [&] { return rectangle->controlTree[CEditableControl::idControlName].toString(); });
            // The expected text is built from the translation with its placeholder filled in, so
            // the check holds in any language but fails if the step carries another description or
            // another control's name.
            EXPECT_EQ (NextUndo (user), juce::translate ("control.foregroundObject.1").replace ("%NAME%", name));
        });
}

namespace
{
/** The designer started over host settings of the older layout, which still hold module properties. */
class GridStartDesktopTest : public GridRowsDesktopTest
{
protected:
    static juce::File HostSettings()
    {
        return PlatformPaths::GetSharedDataFolder().getChildFile ("Korvale/Settings/Korvale Modular.settings");
    }

    // The settings file has to lie in place before the base SetUp runs, since the tests are about
    // what the start makes of it. If it cannot be written, the assertion leaves SetUp and the test
    // body is not run.
    void SetUp() override
    {
        HostSettings().getParentDirectory().createDirectory();
        // One module property in the older layout: a count, then a key and a value that share the
        // index 0.
        ASSERT_TRUE (
            HostSettings().replaceWithText ("<PROPERTIES>\n"
                                            "  <VALUE name=\"propertiesForModulesCount\" val=\"1\"/>\n"
                                            "  <VALUE name=\"PropModulesKeys0\" val=\"com.acme.Osc-tuning\"/>\n"
                                            "  <VALUE name=\"PropModulesValues0\" val=\"just\"/>\n"
                                            "</PROPERTIES>\n"));
        GridRowsDesktopTest::SetUp();
    }

    /** The "controls" record of a saved project file, as its bytes. */
    static juce::MemoryBlock SavedControls (const juce::File& project)
    {
        juce::MemoryBlock bytes, controls;

        // A file that cannot be read leaves the block empty, which the test refuses before it
        // compares anything; two empty blocks would count as equal.
        if (project.loadFileAsData (bytes))
        {
            auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
            // The stream overwrites the block rather than appending to it. It brings the block to
            // its final size when it is destroyed, so it has to go out of scope before the block
            // is returned.
            juce::MemoryOutputStream out (controls, false);
            tree.getChildWithName ("controls").writeToStream (out);
        }

        return controls;
    }
};
} // namespace

// Checks three things on one run of the designer: the settings after the start, the names of the
// new module's pictures, and a save, open and save round trip.
TEST_F (GridStartDesktopTest, TheStartMovesOldSettingsAndNamesThePicturesAndAReopenedProjectSavesTheSameControls)
{
    const auto project = home.GetFolder().getChildFile ("Grid Project.kmod");

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // The moved module properties are gone from the host settings while the designer runs.
            const auto settings = HostSettings().loadFileAsString();
            // Read from the disk while the designer is still up, so a clean-up made only on
            // closing would not pass.
            EXPECT_FALSE (settings.contains ("PropModulesKeys0")) << settings;
            EXPECT_FALSE (settings.contains ("propertiesForModulesCount")) << settings;

            // The new module's two background pictures, written at once into the empty folder.
            auto pictureName = [this] (bool hiRes)
            {
                // Goes from the module's resource id to the resource and on to its file. An id
                // without a resource gives an empty name, which fails the comparison without
                // reading a null pointer.
                auto* module = mi->GetModule();
                auto* picture = ResourceManager::GetInstance()->FindResource (
                    hiRes ? module->hiResBackgroundResourceID : module->normalResBackgroundResourceID, false);
                return picture != nullptr ? juce::File (picture->filePath).getFileName() : juce::String();
            };
            // Two different names show that neither picture was written over the other.
            EXPECT_EQ (user.OnMessageThread ([&] { return pictureName (false); }), "background.png");
            EXPECT_EQ (user.OnMessageThread ([&] { return pictureName (true); }), "background(2).png");

            // Saved, opened again and saved again, the controls are stored byte for byte the same.
            auto* curve = DropControl (user, juce::translate ("curve"), { 40, 60 });
            DropControl (user, juce::translate ("toggle button"), { 40, 160 });
            // Turns null when the curve's component is deleted, the sign used below that the first
            // document is gone.
            juce::Component::SafePointer<juce::Component> firstCurve (
                user.OnMessageThread ([&] { return curve->component; }));
            ChooseProjectFile (user, "menu:save as", project, "Save");
            // The file can exist before the save is finished, so the project must also have
            // stopped being dirty before its bytes are read.
            user.WaitUntil ("the project saved", [&] { return project.existsAsFile() && ! mi->IsProjectDirty(); });
            const auto first = SavedControls (project);
            user.Require (first.getSize() > 0, "no controls in the saved project");

            ChooseProjectFile (user, "menu:open", project, "Open");
            // The old module had two controls as well, so the count alone would be met before
            // anything was opened. The deleted first curve tells the old document from the new
            // one.
            user.WaitUntil ("the project opened again",
                            [&] { return firstCurve == nullptr && mi->GetModule()->controls.size() == 2; });
            // Whatever the opened document's grid has posted must run before the second save; a
            // control changed by it would then be in the file and be caught.
            LetTheDesignerSettle (user);

            // The file is there already from the first save, so only a new time shows that it was
            // written again.
            const auto written = project.getLastModificationTime();
            user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
            user.ChooseMenuItem (juce::translate ("menu:save"));
            user.WaitUntil ("the project saved again", [&] { return project.getLastModificationTime() != written; });
            // Compared as raw bytes, so even a property in another place or a number stored as
            // text counts as a difference.
            EXPECT_TRUE (SavedControls (project) == first);
        });
}

namespace
{
/** The grid over a library of twenty-six knob skins: the skin chooser's list has more columns than
    it shows at once. */
class SkinChooserDesktopTest : public GridRowsDesktopTest
{
protected:
    // Twenty-four of the twenty-six skins come from this loop, each with a fresh id, so an id
    // found later stands for one skin. They are written before the base SetUp so that they are on
    // the disk when the designer starts.
    void SetUp() override
    {
        for (int i = 0; i < 24; ++i)
            WriteUserKnobSkin ("Knob/Mine " + juce::String (i), "Mine " + juce::String (i), juce::Uuid());

        GridRowsDesktopTest::SetUp();
    }
};
} // namespace

// Opens the skin list, turns the wheel by one notch and picks the first item of the second column.
// Positions, hover and the stored id are all checked against the number of rows per column, read
// from the list itself.
TEST_F (SkinChooserDesktopTest, TheWheelMovesTheChoosersListByOneColumnAndASkinIsPickedFromTheSecond)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 60 });
            SelectInGrid (user, knob);

            auto* pane = mi->GetPropertiesPane();
            // Searches by row name, as FindRow would return the first choice row whatever it is
            // for. It is looked up anew on each call, so no pointer outlives a rebuild of the
            // grid.
            auto skinBox = [pane]() -> CFancyComboBox*
            {
                for (int s = 0; s < pane->GetPropertyPanel()->getNumSections(); ++s)
                    if (auto* section = pane->GetPropertyPanel()->getSection (s))
                        for (int i = 0; i < section->GetNumRows(); ++i)
                            if (auto* row = dynamic_cast<CChoicePropertyComponent*> (section->GetRow (i));
                                row != nullptr && row->getName() == juce::translate ("props.skin"))
                                return row->GetFancyComboBox();

                return nullptr;
            };
            // Gives the list only while it is really on the screen; null means closed or still on
            // its way, so conditions that use it check for null first.
            auto openList = [&]() -> CFancyDropdown*
            {
                auto* combo = skinBox();
                return combo != nullptr && combo->IsShowingDropdown() && combo->dropdown != nullptr &&
                               combo->dropdown->isShowing()
                           ? combo->dropdown.get()
                           : nullptr;
            };
            // The screen area of a column's first row (empty while the list is not up).
            auto firstRowOf = [&] (int column)
            {
                auto* list = openList() != nullptr ? openList()->GetColumnList (column) : nullptr;

                if (list == nullptr || list->getModel()->getNumRows() == 0)
                    return juce::Rectangle<int>();

                // The row's position is relative to the list box, so the box's place on the screen
                // is added: a row at (0, 0) in a list at (300, 200) comes out at (300, 200).
                return list->getRowPosition (0, true).translated (list->getScreenX(), list->getScreenY());
            };

            auto box = ShowInGrid (user, "the skin chooser", [&] { return ScreenTargets::Of (skinBox()); });
            user.Click ({ box.getRight() - 5, box.getCentreY() });
            auto first = user.WaitFor ("the chooser's list", [&] { return firstRowOf (0); });
            // Everything needed later is read in one visit, while the list is surely up and before
            // it is scrolled.
            const auto [columnWidth, wanted] = user.OnMessageThread (
                [&]
                {
                    auto& list = *openList();
                    auto rows = list.GetRowsPerColumn();
                    // The columns together must be wider than the view, or the wheel would have
                    // nothing to move and the test would prove nothing.
                    EXPECT_LT (list.GetViewport().getViewWidth(), list.GetNumColumns() * list.GetColumnWidth());
                    EXPECT_TRUE (list.GetViewport().getHorizontalScrollBar().isVisible());
                    EXPECT_EQ (list.GetColumnList (0)->getModel()->getNumRows(), rows);
                    // Items fill one column after the other and are counted from 0. With 10 rows
                    // to a column, items 0 to 9 stand in the first, so index 10 is the top of the
                    // second.
                    return std::make_pair (list.GetColumnWidth(), list.model.shownItems[rows]->id);
                });

            // One notch moves the view by exactly one column.
            user.Wheel (first.getCentre(), 1);
            // Waits for any movement and leaves the exact distance to the check below, so a wrong
            // step shows up as two numbers and not as a timeout.
            user.WaitUntil ("the list moved",
                            [&] { return openList() != nullptr && openList()->GetViewport().getViewPositionX() != 0; });
            // Gives any further movement time to arrive; a second step that came late would
            // otherwise go unseen.
            LetTheDesignerSettle (user);
            EXPECT_EQ (user.OnMessageThread ([&] { return openList()->GetViewport().getViewPositionX(); }),
                       columnWidth);

            // The second column now shows first: its first item, lit under the pointer, is the one picked.
            auto second = user.WaitFor ("the second column", [&] { return firstRowOf (1); });
            // The second column must start at the same x the first had before the wheel turned,
            // which confirms on the screen what the view position says.
            EXPECT_EQ (second.getX(), first.getX());
            user.MoveTo (second.getCentre());
            // The hover index counts through all columns, so the top of the second one equals the
            // number of rows per column.
            user.WaitUntil ("the item under the pointer lit",
                            [&] { return openList()->GetHoverIndex() == openList()->GetRowsPerColumn(); });
            user.Click (second.getCentre());
            // The record keeps the skin's id as text, hence the comparison with the id noted
            // before the click.
            user.WaitUntil ("the knob in the chosen skin",
                            [&] { return knob->controlTree[CEditableControl::skin].toString() == wanted.toString(); });
            user.WaitUntil ("the list closed", [&] { return openList() == nullptr; });
        });
}
