// Modules dragged in from the library browser: which drags the rack takes, the size it reads from
// the package, the room the cabinet makes, and the one undo step a drop leaves; with the real JVM
// loading a javac-built module.
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "store/KorvaleWeb.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/ScriptedResponder.h"

namespace
{
// The package and class declared here must match "test/drop/Dropped", which Enter, CompileJar and
// MakePackage are given below. Rename one and the others have to follow, or the package would name
// a class its jar lacks.
const char* const droppedModuleSource = R"JAVA(package test.drop;

import korvale.core.*;

public class Dropped extends KorvaleModule
{
    public Dropped(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }
    @Override public void Initialize() {}
    @Override public void ProcessSample() {}
}
)JAVA";

using Details = juce::DragAndDropTarget::SourceDetails;

/** A rack of one cabinet with modules at 0 and 200, and a library row beside it in one window. */
class LibraryDropTest : public JavaTest
{
protected:
    // The pointers in objects are filled in before the rack is built from it. The rack and
    // libraryRow share one window because drags are accepted by the window their source row is in,
    // which the first test checks with a row in another window.
    void SetUp() override
    {
        JavaTest::SetUp();
        JavaModule::bAllowPopups = false;
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        rack = std::make_unique<CabinetMgr> (&objects, false);
        rack->defaultWidth = 1000;
        window.addAndMakeVisible (*rack);
        window.addAndMakeVisible (libraryRow);
        window.setSize (1200, 1000);
        rack->setBounds (0, 0, 1100, 1000);
        cabinet = rack->Add (-1, false);
        left = Place (0);
        right = Place (200);
        // Building the rack must leave nothing to undo, since the tests read canUndo and the whole
        // list of undo descriptions as the result of the drop alone.
        rack->undoManager.clearUndoHistory();
    }

    // The undo manager belongs to the rack, so its history has to be cleared before the rack is
    // reset.
    void TearDown() override
    {
        rack->undoManager.clearUndoHistory();
        rack.reset();

        // Set by BuildPackage, so tests that compiled no module skip the Java cleanup.
        // RemoveAllModules is a static Java method without arguments and can therefore still be
        // called after the rack is gone.
        if (usesJava)
        {
            auto* env = Engine().GetJNIEnv();
            auto rackClass = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
            env->CallStaticVoidMethod (rackClass, env->GetStaticMethodID (rackClass, "RemoveAllModules", "()V"));
            env->DeleteLocalRef (rackClass);
        }

        // The entries made by Enter live in this single instance. Several tests enter id 301 with
        // different files, so each test has to start from a new catalog.
        KorvaleWeb::DeleteInstance();
        JavaTest::TearDown();
    }

    // Modules are 100 pixels wide, so those at 0 and 200 leave a gap of 100 pixels between them,
    // too narrow for the 200 pixel module that the tests drop.
    PlainModule* Place (int x)
    {
        auto* module = new PlainModule (&objects, 100, 360);
        cabinet->Add (module, { x, 0 }, false);
        return module;
    }

    /** Enters a product whose package is the given file in the library as id, named "Dropper". */
    static void Enter (const juce::String& id, const juce::File& package, int revision = 1,
                       const juce::String& className = "test/drop/Dropped")
    {
        // The revision is what decides whether the product can be dragged: 0 is refused, as the
        // first test shows. It also turns up as the Build number in the drop's log line.
        TCatItem item;
        item.productID = id;
        item.name = "Dropper";
        item.productType = "modules";
        item.bOwnedByUser = true;
        item.fullyQualifiedPackage = className;
        item.filePath = package.getFullPathName();
        item.revisionNumber = revision;
        KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
    }

    /** The module's package, built once per test; height 0 leaves it out of the package. */
    juce::File BuildPackage (int height)
    {
        // Set before compiling, so that TearDown cleans up the Java side even when a later step of
        // the test fails.
        usesJava = true;
        auto jar =
            CompileJar (home.GetFolder().getChildFile ("drop"), { { "test/drop/Dropped.java", droppedModuleSource } });
        // The height is part of the file name, so packages of different heights built in one test
        // would not overwrite each other.
        auto package = home.GetFolder().getChildFile ("Dropped" + juce::String (height) + ".module");
        WriteTree (MakePackage ("test/drop/Dropped", jar, height), package);
        return package;
    }

    // Builds what a library row would hand over: the prefix "library-module ", the product id, the
    // row as source, and the mouse position in the rack's coordinates.
    Details Drag (const juce::String& id, juce::Point<int> mouse)
    {
        return Details (juce::var ("library-module " + id), &libraryRow, mouse);
    }

    /** A point of the rack that lies at (x, y) of the cabinet's inner area. */
    juce::Point<int> InCabinet (int x, int y)
    {
        return rack->getLocalPoint (&cabinet->GetBackground(), juce::Point<int> (x, y));
    }

    /** Enters, moves over each point and drops at the last, letting animations end. */
    void DragAndDrop (const juce::String& id, std::initializer_list<juce::Point<int>> path)
    {
        // The path must hold at least one point, as its first and last are read unchecked. The
        // first point is used twice, for the enter and for the first move, so three points give
        // one enter, three moves and one drop.
        rack->itemDragEnter (Drag (id, *path.begin()));

        for (auto p : path)
            rack->itemDragMove (Drag (id, p));

        rack->itemDropped (Drag (id, *(path.end() - 1)));
        PumpFor (250);
    }

    static int X (Module* module) { return Cabinet::EffectiveBounds (module).getX(); }

    // Members are destroyed in reverse order, so common and exitThread, which objects points to,
    // outlive it, and objects outlives the rack built from it.
    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    juce::Component window, libraryRow;
    std::unique_ptr<CabinetMgr> rack;
    Cabinet* cabinet = nullptr;
    PlainModule *left = nullptr, *right = nullptr;
    // Records the messages the code asks to show, so that a test can count them and read their
    // text.
    ScriptedResponder responder{ true };
    bool usesJava = false;
};
} // namespace

TEST_F (LibraryDropTest, OnlyReleasedLibraryModulesDraggedInTheSameWindowAreTaken)
{
    // Only a path: no file is written there. Product 301 is accepted all the same, so this check
    // does not depend on a readable package.
    const auto package = home.GetFolder().getChildFile ("Any.module");
    Enter ("301", package);
    Enter ("302", package, 0);
    juce::Component otherWindow, otherRow;
    otherWindow.addAndMakeVisible (otherRow);

    struct Row
    {
        const char* description;
        juce::Component* source;
        bool taken;
    };

    // Extra spaces around the id are tolerated. A known id is still refused when the row sits in
    // another window or the prefix is a different one, and so is an id that is not in the catalog.
    const Row rows[] = {
        { "library-module 301", &libraryRow, true },
        { "library-module   301  ", &libraryRow, true },
        { "library-module 301", &otherRow, false },
        { "library-module 302", &libraryRow, false }, // never released: revision 0
        { "library-module 999", &libraryRow, false },
        { "cabinet 301", &libraryRow, false },
        { "", &libraryRow, false },
    };

    for (auto& row : rows)
        EXPECT_EQ (rack->isInterestedInDragSource (Details (juce::var (row.description), row.source, {})), row.taken)
            << row.description;
}

TEST_F (LibraryDropTest, TheDraggedSizeComesFromThePackageAndADamagedOneIsRefused)
{
    auto folder = home.GetFolder();
    juce::ValueTree noInfo ("module");
    noInfo.appendChild (juce::ValueTree ("code"), nullptr);
    WriteTree (noInfo, folder.getChildFile ("NoInfo.module"));
    // Half the bytes of a valid package, so the file starts correctly and then breaks off. The jar
    // is left empty here because reading the size needs no code.
    auto whole = TreeBytes (MakePackage ("test/drop/Dropped", {}, 149));
    folder.getChildFile ("Short.module").replaceWithData (whole.getData(), whole.getSize() / 2);
    folder.getChildFile ("Text.module").replaceWithText ("not a package");
    WriteTree (MakePackage ("test/drop/Dropped", {}, 149), folder.getChildFile ("Tall.module"));
    WriteTree (MakePackage ("test/drop/Dropped", {}, 0), folder.getChildFile ("NoHeight.module"));

    struct Row
    {
        const char* file;
        juce::Point<int> size;
    };

    // Both readable packages are 200 wide. A missing height is no damage and gives 360, while a
    // package without info, a cut or foreign file and a missing file all give the point (0, 0).
    const Row rows[] = {
        { "Tall.module", { 200, 149 } }, { "NoHeight.module", { 200, 360 } },
        { "NoInfo.module", {} },         { "Short.module", {} },
        { "Text.module", {} },           { "Missing.module", {} },
    };

    for (auto& row : rows)
        EXPECT_EQ (CabinetMgr::ReadLibraryModuleSize (folder.getChildFile (row.file).getFullPathName()), row.size)
            << row.file;

    // A drop of a damaged package is refused with a message before the rack changes.
    Enter ("303", folder.getChildFile ("Short.module"));
    rack->itemDragEnter (Drag ("303", InCabinet (600, 5)));
    EXPECT_TRUE (rack->GetLibraryDragSize().isOrigin());
    // Below the content a sound package would get a new cabinet, so the single cabinet counted
    // afterwards shows that the refusal comes before one is made.
    const auto below = juce::Point<int> (600, rack->contentHeight + 50);
    rack->itemDragMove (Drag ("303", below));
    rack->itemDropped (Drag ("303", below));

    EXPECT_EQ (rack->GetNumCabinets(), 1);
    EXPECT_FALSE (rack->undoManager.canUndo());
    EXPECT_FALSE (rack->bModuleDragActive);
    EXPECT_FALSE (rack->bShowNewCabinetOutline);
    // One message for the whole drag, though enter, move and drop all dealt with the damaged file.
    // It is an ASSERT because the next line needs a request to read.
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_TRUE (responder.GetLastRequest().message.contains ("damaged")) << responder.GetLastRequest().message;
}

TEST_F (LibraryDropTest, ADropBetweenModulesPushesTheNextAsideAndIsOneAddStep)
{
    Enter ("301", BuildPackage (149));

    // Held by its top-right corner at 220, the 200 pixel module goes in front of the right
    // module, which moves 102 pixels to make room.
    DragAndDrop ("301", { InCabinet (700, 5), InCabinet (400, 5), InCabinet (220, 5) });

    ASSERT_EQ (cabinet->GetNumModules(), 3) << log.GetLines().joinIntoString ("\n");
    auto* added = cabinet->GetModuleAt (1);
    // Neighbours are kept one pixel apart: left covers 100 pixels from 0, so the new module goes
    // to 101, and 101 + 200 + 1 puts right at 302.
    EXPECT_EQ (X (left), 0);
    EXPECT_EQ (X (added), 101);
    EXPECT_EQ (X (right), 302);
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (added->serialID));
    EXPECT_EQ (rack->selectedCabinetIDs, juce::Array<unsigned int> (cabinet->serialID));
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Dropper"));
    EXPECT_FALSE (rack->bModuleDragActive);
    EXPECT_EQ (rack->GetLibraryDropTarget(), nullptr);
    EXPECT_FALSE (cabinet->bReceivingDrop);
    EXPECT_TRUE (log.GetLines().contains ("CabinetMgr::itemDropped :Dropper ID:301 Build=1\r\n"));

    ASSERT_TRUE (rack->undoManager.undo());
    PumpFor (250);
    ASSERT_EQ (cabinet->GetNumModules(), 2);
    // The single undo step also takes back the push, not just the added module.
    EXPECT_EQ (X (right), 200);

    ASSERT_TRUE (rack->undoManager.redo());
    PumpFor (250);
    ASSERT_EQ (cabinet->GetNumModules(), 3);
    // Looked up again instead of using added, because undo took that module out of the cabinet.
    EXPECT_EQ (X (cabinet->GetModuleAt (1)), 101);
    EXPECT_EQ (X (right), 302);
}

TEST_F (LibraryDropTest, ADragThatLeavesTheRackPutsTheModulesBackAndRecordsNothing)
{
    Enter ("301", BuildPackage (0));
    rack->itemDragEnter (Drag ("301", InCabinet (700, 5)));
    EXPECT_EQ (rack->GetLibraryDragSize(), juce::Point<int> (200, 360));
    EXPECT_TRUE (rack->bModuleDragActive);
    rack->itemDragMove (Drag ("301", InCabinet (220, 5)));
    // Room is made while the drag is still hovering, so the animation has to run before right is
    // found at 302, ahead of any drop.
    PumpFor (250);
    EXPECT_EQ (rack->GetLibraryDropTarget(), cabinet);
    EXPECT_EQ (X (right), 302);

    rack->itemDragExit (Drag ("301", { -10, 5 }));
    PumpFor (250);
    EXPECT_EQ (X (right), 200);
    EXPECT_FALSE (rack->bModuleDragActive);
    EXPECT_FALSE (cabinet->bReceivingDrop);
    EXPECT_EQ (cabinet->GetNumModules(), 2);
    EXPECT_FALSE (rack->undoManager.canUndo());
}

TEST_F (LibraryDropTest, ADropBelowTheLastCabinetMakesOneWhichTheAddStepRemovesToo)
{
    Enter ("301", BuildPackage (149));
    // The x is measured from the cabinet's inner area, past its side panel, and the y lies 40
    // pixels under the content, so no existing cabinet is the target.
    const juce::Point<int> below (rack->getLocalPoint (cabinet, juce::Point<int>()).x + cabinet->leftWidth + 450,
                                  rack->contentHeight + 40);
    rack->itemDragEnter (Drag ("301", below));
    rack->itemDragMove (Drag ("301", below));
    EXPECT_EQ (rack->GetLibraryDropTarget(), nullptr);
    ASSERT_TRUE (rack->bShowNewCabinetOutline);
    ASSERT_EQ (rack->newCabinetOutline.size(), 1);
    EXPECT_EQ (rack->newCabinetOutline[0].getWidth(), 200);
    // Kept now because the outline is gone after the drop.
    const int outlineX = rack->newCabinetOutline[0].getX();

    rack->itemDropped (Drag ("301", below));
    PumpFor (250);

    ASSERT_EQ (rack->GetNumCabinets(), 2);
    auto* made = rack->GetCabinetAt (1);
    ASSERT_EQ (made->GetNumModules(), 1) << log.GetLines().joinIntoString ("\n");
    // The module's x is relative to its cabinet's background and the outline's to the rack, so
    // both are compared in screen coordinates. The module must land exactly where the outline
    // promised.
    EXPECT_EQ (made->GetBackground().getScreenX() + X (made->GetModuleAt (0)), rack->getScreenX() + outlineX);
    EXPECT_FALSE (rack->bShowNewCabinetOutline);
    EXPECT_EQ (rack->selectedCabinetIDs, juce::Array<unsigned int> (made->serialID));
    // Making the cabinet and adding the module share one entry, so the single undo below removes
    // both and the redo brings both back.
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Dropper"));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetNumCabinets(), 1);
    EXPECT_EQ (cabinet->GetNumModules(), 2);
    ASSERT_TRUE (rack->undoManager.redo());
    ASSERT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (rack->GetCabinetAt (1)->GetNumModules(), 1);
}
