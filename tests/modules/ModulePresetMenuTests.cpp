/*
 * Tests the preset entries in the context menu of a Java-backed module, whose preset files lie in
 * a folder named after the Java package. A scripted responder plays the user: a test queues the
 * answers first, then calls ShowContextMenu, which uses them up in order. One test saves presets
 * through PresetDB and reads the sub-menu back from the recorded request. The other saves, loads
 * and manages presets through the menu and checks the files, the labels and the undo history.
 */
#include "core/KorvaleObjects.h"
#include "host_ui/WebBrowser.h"
#include "java/JavaModule.h"
#include "patch/CabinetMgr.h"
#include "presets/PresetDB.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

namespace
{
/** A Java-backed module of the package "com.acme", without a Java object. */
class AcmeModule : public JavaModule
{
public:
    using JavaModule::JavaModule;
    // The full name carries the package: com/acme/Filter puts the presets in the folder com.acme.
    juce::String ModuleClassName (bool shortName) override { return shortName ? "Filter" : "com/acme/Filter"; }
};

class ModulePresetMenuTest : public KorvaleTest
{
protected:
    void TearDown() override
    {
        // The database instance and the opener outlive a single test. The opener set further down
        // refers to a local list, so it must be replaced before another test runs.
        PresetDB::DeleteInstance();
        WebBrowser::SetOpener ({});
    }

    juce::File PackageFolder() { return PresetDB::GetInstance()->GetModulePresetFolder().getChildFile ("com.acme"); }

    /** The texts of the "Module Preset" sub-menu of the last menu shown. */
    juce::StringArray PresetItems (const ScriptedResponder& responder)
    {
        juce::StringArray texts;

        // Goes through every sub-menu without checking its title, so a second sub-menu in this
        // menu would add its items to the list too.
        for (juce::PopupMenu::MenuItemIterator i (responder.GetLastRequest().menu); i.next();)
            if (i.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*i.getItem().subMenu); sub.next();)
                    texts.add (sub.getItem().isSeparator
                                   ? "-"
                                   : juce::String (sub.getItem().itemID) + " " + sub.getItem().text);

        return texts;
    }

    KorvaleObjects objects;
    // Is given the address of objects, so objects must be declared first and destroyed after it.
    CabinetMgr cabinet{ &objects, false };
    ScriptedResponder responder{ true };
};
} // namespace

TEST_F (ModulePresetMenuTest, PresetsAreListedInNaturalOrder)
{
    AcmeModule module (&objects);

    struct Case
    {
        juce::StringArray files;
        juce::StringArray listed;
    };

    // Presets are numbered from 1003. For b10, B2 and a, case is ignored and digits compare as
    // numbers, so 2 comes before 10 and the order is a, B2, b10. Without presets, Manage... and
    // the separator are missing too.
    const Case cases[] = {
        { {}, { "1000 Save As..." } },
        { { "b10", "B2", "a" }, { "1000 Save As...", "1001 Manage...", "-", "1003 a", "1004 B2", "1005 b10" } },
        { { "Preset 10", "Preset 2", "preset 1", "Preset 2b" },
          { "1000 Save As...", "1001 Manage...", "-", "1003 preset 1", "1004 Preset 2", "1005 Preset 2b",
            "1006 Preset 10" } },
        { { "Bass 100", "Bass 99", "Bass 9", "Lead" },
          { "1000 Save As...", "1001 Manage...", "-", "1003 Bass 9", "1004 Bass 99", "1005 Bass 100", "1006 Lead" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.files.joinIntoString (", ").toStdString());
        // Presets of the case before would otherwise show up in this one's list.
        PackageFolder().deleteRecursively();

        for (auto& name : c.files)
            ASSERT_TRUE (PresetDB::GetInstance()->SaveModulePreset (&module, name));

        // Files of other kinds in the package folder are not presets.
        if (! c.files.isEmpty())
            PackageFolder().getChildFile ("notes.txt").replaceWithText ("x");

        // Zero is the result of a menu closed without a choice; the request is still recorded, so
        // its items can be read.
        responder.PushResult (0);
        module.ShowContextMenu ({ 5, 5 });
        EXPECT_EQ (PresetItems (responder), c.listed);
    }
}

TEST_F (ModulePresetMenuTest, APresetIsSavedLoadedAndUndoneFromTheMenu)
{
    AcmeModule module (&objects);
    module.AddModuleNote ("Fat bass", { 10, 10 }, false, false);

    // "Save As..." asks for a name and saves under it.
    responder.PushMenuItem ("Save As...");
    // Answers the name dialog that the menu choice opens, which makes two requests in all.
    responder.PushText ("Fat", "Save");
    module.ShowContextMenu ({ 5, 5 });
    ASSERT_TRUE (PumpUntil ([this] { return PackageFolder().getChildFile ("Fat.modpreset").existsAsFile(); }, 2000));
    EXPECT_EQ (responder.GetNumRequests(), 2);
    EXPECT_EQ (responder.GetLastRequest().title, "Save Module Preset");

    // Choosing it loads it into another module of the package, as one undo step.
    AcmeModule other (&objects);
    // This note must be gone after the load: a preset replaces the module's labels and does not
    // add to them.
    other.AddModuleNote ("Mine", { 50, 50 }, false, false);
    cabinet.undoManager.clearUndoHistory();
    responder.PushMenuItem ("Fat");
    other.ShowContextMenu ({ 5, 5 });
    ASSERT_EQ (other.labels.size(), 1);
    EXPECT_EQ (other.labels[0]->label.getText(), "Fat bass");
    EXPECT_FALSE (other.loadingModulePreset);
    EXPECT_EQ (cabinet.undoManager.getUndoDescription(), "Load Module Preset");

    ASSERT_TRUE (cabinet.undoManager.undo());
    ASSERT_EQ (other.labels.size(), 1);
    EXPECT_EQ (other.labels[0]->label.getText(), "Mine");
    ASSERT_TRUE (cabinet.undoManager.redo());
    EXPECT_EQ (other.labels[0]->label.getText(), "Fat bass");

    // A damaged preset loads nothing and records nothing.
    PackageFolder().getChildFile ("Broken.modpreset").replaceWithText ("not a tree");
    // With the history emptied, a step found afterwards could only come from the damaged preset.
    cabinet.undoManager.clearUndoHistory();
    responder.PushMenuItem ("Broken");
    other.ShowContextMenu ({ 5, 5 });
    EXPECT_EQ (other.labels[0]->label.getText(), "Fat bass");
    EXPECT_FALSE (cabinet.undoManager.canUndo());

    // "Manage..." shows the package's presets in the file browser.
    juce::StringArray opened;
    WebBrowser::SetOpener (
        [&opened] (const juce::String& url)
        {
            opened.add (url);
            return true;
        });
    responder.PushMenuItem ("Manage...");
    other.ShowContextMenu ({ 5, 5 });
    EXPECT_EQ (opened, juce::StringArray (PackageFolder().getFullPathName()));
}
