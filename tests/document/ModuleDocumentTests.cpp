/*
 * Follows a module document from its first values to its teardown, covering its layers, screw
 * positions, stored zoom and held-back code updates on the way. The tests act on the module or on
 * the hub's counter directly, without dialogs, and read the result from value trees, child
 * components, a recording listener or the undo names. The teardown tests destroy the module
 * through the hub and afterwards look only at what outlives it: the hub, the resource manager and
 * a tree handle kept beforehand.
 */
#include "components/ResourceManager.h"
#include "support/DesignerDocumentTest.h"

using ModuleTest = DesignerDocumentTest;

namespace
{
// Keeps the change names in order of arrival, so a test can check both that a notice came and how
// often.
struct CodeListener : public CEditableControl::Listener
{
    void OnPropertyChanged (CEditableControl*, const juce::String& what) override { calls.add (what); }
    juce::StringArray calls;
};
} // namespace

TEST_F (ModuleTest, NewModuleHoldsTheValuesOfANewProject)
{
    struct Row
    {
        const char* key;
        juce::var value;
    };

    // The order of the rows is part of the test: row i must match the i-th property of the tree,
    // and the number of properties must match too.
    const Row rows[] = {
        { "CEditableModule.name", "defaultModuleName" },
        { "class name", "MyModule" },
        { "package name", "com.mycompany.newmodule" },
        { "manufacturer", "My Company" },
        { "module type", "ModuleType.ModuleType_Utility" },
        { "width Inches", "2.0" },
        { "CEditableModule.width", 144.0 },
        { "CEditableModule.skin", "default" },
        // The background skin made at construction records its id.
        { "skin ID", module->backgroundSkinID.toString() },
        { "background image file", "" },
        { "background file name", "" },
        { "hi-res background image file", "" },
        { "hi-res background file name", "" },
        { "show screws", false },
        { "use worn screws", false },
        { "notes", "" },
        { "copyright", "" },
        { "background color", "ff231f20" },
        { "test mode module UUID", {} },
        { "next knob ID", 1 },
        { "next input jack ID", 1 },
        { "next output jack ID", 1 },
        { "next poly input jack ID", 1 },
        { "next poly output jack ID", 1 },
        { "next slider ID", 1 },
        { "next MIDI input jack ID", 1 },
        { "next MIDI output jack ID", 1 },
        { "next button ID", 1 },
        { "next toggle button ID", 1 },
        { "next listbox ID", 1 },
        { "next VU meter ID", 1 },
        { "next analog VU meter ID", 1 },
        { "next scrollbar ID", 1 },
        { "next LED ID", 1 },
        { "next counter ID", 1 },
        { "next canvas ID", 1 },
        { "next switch ID", 1 },
        { "next image ID", 1 },
        { "next animation ID", 1 },
        { "next text label ID", 1 },
        { "next editable text ID", 1 },
        { "CEditableModule.idNextCurveID", 1 },
        { "tab size", 3 },
        { "use tabs", false },
        { "indent class", false },
        { "CEditableModule.bypassable", false },
        { "CEditableModule.idZoomLevel", 1.0 },
        { "CEditableModule.lastModuleSourceExportFile", "" },
        { "CEditableModule.idPermanentModuleSourceFileWriteDate", "" },
    };

    auto& tree = module->moduleTree;
    ASSERT_EQ (tree.getNumProperties(), (int) std::size (rows));

    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        auto& row = rows[i];
        ASSERT_EQ (tree.getPropertyName (i).toString(), juce::String (row.key)) << i;

        // A void value marks the random id; its key and position are still checked, its value
        // further down.
        if (row.value.isVoid())
            continue;

        auto value = tree.getProperty (row.key);
        // Comparing two var values converts between types, so the number 1 would equal the text
        // "1". The type checks below tell "2.0" as text from 144.0 as a double.
        EXPECT_TRUE (value == row.value) << row.key;
        EXPECT_EQ (value.isString(), row.value.isString()) << row.key;
        EXPECT_EQ (value.isBool(), row.value.isBool()) << row.key;
        EXPECT_EQ (value.isDouble(), row.value.isDouble()) << row.key;
        EXPECT_EQ (value.isInt(), row.value.isInt()) << row.key;
    }

    auto testId = tree["test mode module UUID"].toString();
    // The id is stored as 32 lower-case hex digits without dashes.
    EXPECT_EQ (testId.length(), 32);
    EXPECT_EQ (testId, testId.toLowerCase());
    EXPECT_EQ (module->moduleID, juce::Uuid (testId));

    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType ("code"));
    EXPECT_TRUE (tree.getChild (1).hasType ("controls"));
    EXPECT_EQ (tree.getChild (0).getNumChildren() + tree.getChild (1).getNumChildren(), 0);

    for (auto* absent : { "function", "next line ID", "next rectangle ID", "next ellipse ID", "z-order start",
                          "z-order finish", "test mode window state" })
        EXPECT_FALSE (tree.hasProperty (absent)) << absent;

    auto& grid = module->propertyPanelTree;
    // The property panel's tree mirrors the module's rows and has one property more, "function".
    EXPECT_EQ (grid.getNumProperties(), (int) std::size (rows) + 1);
    EXPECT_EQ (grid["function"].toString(), "properties panel");
    EXPECT_EQ (grid.getNumChildren(), 0);

    // The 2.0 inches stored above come out as 144 units, 72 to the inch.
    EXPECT_EQ (module->getBounds().getWidth(), 144);
    EXPECT_EQ (module->getHeight(), 360);

    // A second module on the same hub must draw an id of its own.
    CEditableModule second (&hub.objects, &hub);
    EXPECT_NE (second.moduleTree["test mode module UUID"].toString(), testId);
    EXPECT_EQ (second.moduleID, second.GetTestModeModuleID());
}

TEST_F (ModuleTest, LayersStandInOrderAndCoverThePanel)
{
    auto names = juce::StringArray();

    for (auto* child : module->getChildren())
        names.add (child->getName());

    EXPECT_EQ (names, juce::StringArray ({ "background layer", "foreground layer", "screws layer", "" }));
    // Later children lie in front in JUCE, so the selection rectangle is on top. It has no name,
    // hence the check by address.
    EXPECT_EQ (module->getChildren().getLast(), &module->selectionRectLayer);

    for (auto* child : module->getChildren())
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 144, 360));

    EXPECT_TRUE (module->screwsLayer->isVisible());
    // The layer is visible from the start but empty, so a new module shows no screws.
    EXPECT_TRUE (module->screwsLayer->screws.isEmpty());
}

TEST_F (ModuleTest, ScrewsSitInTheCornersForEveryWidth)
{
    auto svg = home.GetFolder().getChildFile ("screw.svg");
    svg.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"13\" height=\"13\"><circle cx=\"6\" "
                         "cy=\"6\" r=\"6\"/></svg>");
    // The screws are handed this image by pointer, so it is declared outside the loop and outlives
    // every layer.
    CImageWrapper image;
    ASSERT_TRUE (image.LoadFromFile (svg.getFullPathName(), false));

    struct Case
    {
        int width, screws;
        std::vector<juce::Point<int>> places;
        std::vector<bool> visible;
    };

    // Places run top left, top right, bottom left, bottom right. With 13-unit screws, width 144
    // gives 144 - 13 - 2 = 129 and height 360 gives 360 - 13 - 2 = 345. Width 25 leaves a side
    // margin of 1. At 19 a single column is centred, (19 - 13) / 2 = 3, and the right-hand screws
    // are hidden. A fifth screw stays where it was.
    const Case cases[] = {
        { 144, 4, { { 2, 2 }, { 129, 2 }, { 2, 345 }, { 129, 345 } }, { true, true, true, true } },
        { 25, 4, { { 1, 2 }, { 11, 2 }, { 1, 345 }, { 11, 345 } }, { true, true, true, true } },
        { 19, 4, { { 3, 2 }, {}, { 3, 345 }, {} }, { true, false, true, false } },
        { 14, 2, { { 0, 2 }, {} }, { true, false } },
        { 15, 1, { { 1, 2 } }, { true } },
        { 144, 5, { { 2, 2 }, { 129, 2 }, { 2, 345 }, { 129, 345 }, { 50, 50 } }, { true, true, true, true, true } },
    };

    for (auto& c : cases)
    {
        CScrewsLayer layer ("screws layer");

        for (int i = 0; i < c.screws; ++i)
        {
            auto screw = std::make_unique<CScrew> (&image);
            // Starting at 50, 50, away from every corner, shows whether the layer really moved a
            // screw.
            screw->setTopLeftPosition (50, 50);
            layer.AddScrew (std::move (screw));
        }

        // Setting the size is what triggers the layout, so the screws have to be added before it.
        layer.setSize (c.width, 360);

        for (int i = 0; i < c.screws; ++i)
        {
            EXPECT_EQ (layer.screws[i]->isVisible(), c.visible[(size_t) i]) << c.width << " screw " << i;

            // The position of a hidden screw is left open; the empty points in the table are
            // placeholders.
            if (c.visible[(size_t) i])
                EXPECT_EQ (layer.screws[i]->getPosition(), c.places[(size_t) i]) << c.width << " screw " << i;

            EXPECT_EQ (layer.screws[i]->getWidth(), 13);
        }
    }
}

TEST_F (ModuleTest, ZoomIsStoredOnlyInsideTheRange)
{
    // The order counts: 0.2 and 5.5 lie outside 0.25 to 5.0 and leave the 5.0 stored just before
    // them. The final 2.0 shows that storing works again after a refusal.
    const std::pair<float, double> cases[] = {
        { 0.25f, 0.25 }, { 5.0f, 5.0 }, { 0.2f, 5.0 }, { 5.5f, 5.0 }, { 2.0f, 2.0 }
    };

    for (auto& [zoom, stored] : cases)
    {
        module->OnZoomChange (zoom);
        EXPECT_DOUBLE_EQ ((double) module->moduleTree["CEditableModule.idZoomLevel"], stored) << zoom;
    }
}

TEST_F (ModuleTest, PostponedCodeUpdatesAreDeliveredOnceTheLastSuspensionEnds)
{
    auto* a = module->AddControl (kControlTypeKnob, { 5, 5 }, false, nullptr, false, false, false);
    auto* b = module->AddControl (kControlTypeKnob, { 5, 5 }, false, nullptr, false, false, false);
    CodeListener listenA, listenB;
    a->AddListener (&listenA);
    b->AddListener (&listenB);
    // Only the first knob has an update waiting, so the second must stay silent throughout.
    a->codeUpdatePending = true;

    // With the hub's count still at 1, neither call may deliver the update or clear its flag.
    hub.codeUpdateDisableCount = 1;
    module->EnableCodeUpdatesInternal (true);
    module->EnableCodeUpdatesInternal (false);
    EXPECT_TRUE (listenA.calls.isEmpty());
    EXPECT_TRUE (a->codeUpdatePending);

    hub.codeUpdateDisableCount = 0;
    module->EnableCodeUpdatesInternal (true);
    EXPECT_EQ (listenA.calls, juce::StringArray ("control setting"));
    EXPECT_TRUE (listenB.calls.isEmpty());
    EXPECT_FALSE (a->codeUpdatePending);

    // Delivery cleared the flag, so enabling again sends nothing more.
    module->EnableCodeUpdatesInternal (true);
    EXPECT_EQ (listenA.calls.size(), 1);
    // The listeners live on this function's stack while the knobs belong to the module, so they
    // must be detached before the test returns.
    a->RemoveListener (&listenA);
    b->RemoveListener (&listenB);
}

TEST_F (ModuleTest, TeardownRecordsNoUndoStep)
{
    Add (kControlTypeKnob);
    // Adding the knob may leave steps behind; clearing them makes the final count speak for the
    // teardown alone.
    hub.undoManager.clearUndoHistory();
    hub.module.reset();
    EXPECT_EQ (hub.GetUndoNames().size(), 0);
    EXPECT_FALSE (hub.IsUndoSuspended());
}

TEST_F (ModuleTest, TeardownUnloadsEachExtraResourceOnce)
{
    auto* resources = ResourceManager::GetInstance();
    juce::Uuid id;
    juce::MemoryBlock bytes ("abc", 3);
    // Added twice under one id, so the manager holds two uses: the module's teardown may release
    // one, and the other must remain.
    resources->AddResource (id, 2, &bytes);
    resources->AddResource (id, 2, &bytes);

    juce::ValueTree record ("extra-file");
    record.setProperty ("extra-file UUID", id.toString(), nullptr);
    module->extraResourcesTree.appendChild (record, nullptr);
    // A ValueTree is a shared handle, so this copy still reaches the list after the module is gone
    // and shows that it was emptied.
    auto extras = module->extraResourcesTree;

    hub.module.reset();
    EXPECT_EQ (extras.getNumChildren(), 0);
    EXPECT_NE (resources->FindResource (id, false), nullptr);

    // Releases the second use. Had the teardown unloaded twice, the lookup before this would
    // already have failed; had it not unloaded at all, the one after it would still succeed.
    resources->UnloadResource (id);
    EXPECT_EQ (resources->FindResource (id, false), nullptr);
}
