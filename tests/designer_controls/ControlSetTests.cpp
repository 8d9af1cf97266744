/*
 * Tests how a CControlSet is written to one file and read back, and how its name is turned into a
 * file name. A set built from a path has only a name taken from that path; Load then reads the
 * tree, puts the stored name in its place and creates the controls. The fixture supplies a small
 * set and a folder to write into. The failure test writes trees to disk directly, so that it can
 * produce files that Save would not.
 */
#include "ControlTest.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/ControlSet.h"
#include "designer_ui/mdUtilities.h"

using C = CEditableControl;

namespace
{
class ControlSetTest : public ControlTest
{
protected:
    /** A set named name holding a knob at (100, 50) and a jack at (150, 80). */
    std::unique_ptr<CControlSet> MakeSet (const juce::String& name)
    {
        auto set = std::make_unique<CControlSet>();
        set->setName = name;

        for (auto [type, x, y] :
             { std::tuple (kControlTypeKnob, 100, 50), std::tuple (kControlTypeInputAudioJack, 150, 80) })
        {
            auto control = CControlFactory::CreateControl (&hub.objects, type, &hub);
            // The position goes straight into the tree without an undo manager, so preparing a set
            // records no undo step.
            control->controlTree.setProperty (C::idLeft, x, nullptr);
            control->controlTree.setProperty (C::idTop, y, nullptr);
            // The set's array receives the pointer. Without release the control would be deleted
            // at the end of this pass.
            set->controls.add (control.release());
        }

        return set;
    }

    juce::File folder{ home.GetFolder().getChildFile ("control sets") };
    // Creates the folder while the fixture is constructed. It must stay below folder, since
    // members are initialised in the order of their declaration.
    bool folderMade{ folder.createDirectory().wasOk() };
};
} // namespace

TEST_F (ControlSetTest, FileNamesEscapeTheNameAndTheNameComesBackFromThem)
{
    struct Case
    {
        // The name read back is listed separately because it is not always the name that went in.
        juce::String name, fileName, nameFromFileName;
    };

    // A replaced character becomes its decimal code between two ampersands, so "/" turns into
    // "&47&". The ampersand itself is not escaped, which is why the last two names do not survive
    // the round trip.
    const Case cases[] = {
        { "a/b:c?*x", "a&47&b&58&c&63&&42&x", "a/b:c?*x" },
        { "Pads 2.0", "Pads 2.0", "Pads 2.0" },
        // An escape text that is part of the name reads back as its character.
        { "50&35&", "50&35&", "50#" },
        // The escapes are turned back in their order, so the inner "&44&" goes first.
        { ":44:", "&58&44&58&", "&58,58&" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (CreateLegalFileName (c.name), c.fileName);
        // No file exists at this path; the constructor works from the text alone. Only the last
        // extension is dropped, so "Pads 2.0.ctrlSet" gives "Pads 2.0".
        CControlSet fromFile (folder.getChildFile (c.fileName + ".ctrlSet").getFullPathName(), &hub.objects, &hub);
        EXPECT_EQ (fromFile.setName, c.nameFromFileName);
        EXPECT_FALSE (fromFile.loaded);
        EXPECT_TRUE (fromFile.controls.isEmpty());
    }
}

TEST_F (ControlSetTest, SavedSetsReadBackWithTheirStoredNameAndControls)
{
    auto set = MakeSet ("Knob row");
    auto file = folder.getChildFile ("renamed on disk.ctrlSet");
    // A JUCE file stream starts at the end of an existing file. A save that did not clear the file
    // first would put the tree behind this text, and the read below would fail.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old content ", 1000)));
    ASSERT_TRUE (set->Save (file.getFullPathName(), &hub.objects, &hub));
    EXPECT_EQ (set->filePath, file.getFullPathName());

    // One value tree, the old longer content gone.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    juce::ValueTree root;
    ReadValueTreeFromMemoryBlock (root, bytes);
    ASSERT_TRUE (root.isValid());
    // The root carries the set's name twice, in its type after the prefix and in a property.
    EXPECT_EQ (root.getType().toString(), "ControlSet:Knob row");
    EXPECT_EQ (root[CControlSet::idSetName].toString(), "Knob row");
    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_TRUE (root.getChild (0).hasType ("control"));

    // The controls keep their own trees.
    EXPECT_FALSE (set->controls[0]->controlTree.getParent().isValid());

    CControlSet loaded (file.getFullPathName(), &hub.objects, &hub);
    // Until Load runs the name comes from the path, which differs on purpose from the stored "Knob
    // row".
    EXPECT_EQ (loaded.setName, "renamed on disk");
    ASSERT_TRUE (loaded.Load());
    EXPECT_TRUE (loaded.loaded);
    EXPECT_EQ (loaded.setName, "Knob row");
    ASSERT_EQ (loaded.controls.size(), 2);
    EXPECT_EQ (loaded.controls[0]->controlKind, kControlTypeKnob);
    EXPECT_EQ (loaded.controls[1]->controlKind, kControlTypeInputAudioJack);
    EXPECT_EQ ((int) loaded.controls[1]->controlTree[C::idLeft], 150);
    // The hub's flag must be down again after loading, or later work would still count as part of
    // the load.
    EXPECT_FALSE (hub.isLoadingControlSet);

    // Reading again replaces the controls.
    ASSERT_TRUE (loaded.Load());
    EXPECT_EQ (loaded.controls.size(), 2);
}

TEST_F (ControlSetTest, SetsThatCannotBeReadOrWrittenSaySo)
{
    // Nothing to write: no name or no controls.
    CControlSet empty;
    empty.setName = "empty";
    EXPECT_FALSE (empty.Save (folder.getChildFile ("empty.ctrlSet").getFullPathName(), &hub.objects, &hub));
    EXPECT_FALSE (folder.getChildFile ("empty.ctrlSet").exists());
    // This set has controls but no name, while the one above has a name but no controls, so each
    // condition is tested alone.
    auto nameless = MakeSet ({});
    EXPECT_FALSE (nameless->Save (folder.getChildFile ("x.ctrlSet").getFullPathName(), &hub.objects, &hub));

    // A folder that does not exist cannot take the file: the failure is reported.
    auto set = MakeSet ("lost");
    EXPECT_FALSE (
        set->Save (home.GetFolder().getChildFile ("missing/lost.ctrlSet").getFullPathName(), &hub.objects, &hub));
    // A successful save records the path, so after a failed one it must still be empty.
    EXPECT_TRUE (set->filePath.isEmpty());

    // Children of unknown kinds are skipped; a set of nothing else does not load.
    juce::ValueTree root ("ControlSet:odd");
    root.setProperty (CControlSet::idSetName, "odd", nullptr);

    // Neither number belongs to a control kind.
    for (int type : { 37, -1 })
        root.appendChild (juce::ValueTree ("control").setProperty (C::controlType, type, nullptr), nullptr);

    // Writes a tree as it stands and returns the full path, replacing what an earlier call left
    // under the same name.
    auto write = [this] (const juce::ValueTree& tree, const juce::String& name)
    {
        auto file = folder.getChildFile (name);
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        file.replaceWithData (out.getData(), out.getDataSize());
        return file.getFullPathName();
    };

    CControlSet odd;
    EXPECT_FALSE (odd.LoadFromFile (write (root, "odd.ctrlSet"), &hub.objects, &hub));

    root.appendChild (juce::ValueTree ("control").setProperty (C::controlType, (int) kControlTypeKnob, nullptr),
                      nullptr);
    EXPECT_TRUE (odd.LoadFromFile (write (root, "odd.ctrlSet"), &hub.objects, &hub));
    // One of the three children is a knob, so one control is loaded. The failed attempt before it
    // does not stop the same object from loading.
    EXPECT_EQ (odd.controls.size(), 1);

    // No stored name, damaged bytes, a folder or no file: nothing loads.
    root.removeProperty (CControlSet::idSetName, nullptr);
    CControlSet unnamed;
    EXPECT_FALSE (unnamed.LoadFromFile (write (root, "unnamed.ctrlSet"), &hub.objects, &hub));

    auto damaged = folder.getChildFile ("damaged.ctrlSet");
    juce::MemoryOutputStream bytes;
    root.writeToStream (bytes);
    // Half of the bytes ends the stream in the middle of the tree.
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getDataSize() / 2));
    CControlSet broken;
    EXPECT_FALSE (broken.LoadFromFile (damaged.getFullPathName(), &hub.objects, &hub));

    CControlSet other;
    EXPECT_FALSE (other.LoadFromFile (folder.getFullPathName(), &hub.objects, &hub));
    EXPECT_FALSE (other.LoadFromFile (folder.getChildFile ("none.ctrlSet").getFullPathName(), &hub.objects, &hub));
    // Failed loads leave the path empty, just as a failed save does.
    EXPECT_TRUE (other.filePath.isEmpty());
}
