/*
 * Exercises the designer's light and meter controls: the skins they accept, the Java text they
 * generate, their thumbnail strips and a meter's display mode. Controls are either placed in the
 * fixture's module with Add or made loose through the factory when no module is needed. Values set
 * in controlTree are followed into the generated source, and the last test also follows an edit
 * through selection, undo history and code editor.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableLED.h"
#include "designer_controls/EditableVUMeter.h"
#include "designer_ui/mdUtilities.h"

using C = CEditableControl;

using VU = CEditableVUMeter;

TEST_F (ControlSourceTest, ALightHasItsKindRowsAndStatement)
{
    auto* led = dynamic_cast<CEditableLED*> (Add (kControlTypeLED));
    ASSERT_NE (led, nullptr);
    EXPECT_EQ (led->getBounds().getWidth(), 11);
    EXPECT_EQ (led->controlTree[C::skin].toString(), "d75da00c94d245eb93d491c0d52905d3");
    // The match ignores case but covers the whole name, so "Led" passes and "ledx" does not.
    EXPECT_TRUE (led->WantSkinsOfType ("Led"));
    EXPECT_FALSE (led->WantSkinsOfType ("ledx"));

    auto rows = RowTooltips (*led);
    // Counted from the end, so rows added further up do not disturb the check.
    EXPECT_EQ (rows[rows.size() - 2], "props.tooltip.skin");

    led->controlTree.setProperty (C::idVariableName, "led1", nullptr);
    led->controlTree.setProperty (C::idControlName, "L \\ 1", nullptr);
    // The name holds one backslash, and the Java literal must hold two; the C++ literals here
    // double both once more.
    EXPECT_TRUE (led->GenerateNewStatement().startsWith ("led1 = new KorvaleLED( \"L \\\\ 1\", "));
    EXPECT_EQ (CustomLines (*led).size(), 0);

    // A size-locked light keeps its size through a skin change and asks nothing.
    EXPECT_TRUE (led->ShouldResetToSkinDefaultSizeWhenSkinIsChanged());
    led->controlTree.setProperty (C::lockSize, true, nullptr);
    EXPECT_FALSE (led->ShouldResetToSkinDefaultSizeWhenSkinIsChanged());
}

TEST_F (ControlSourceTest, LightsAndMetersDrawThreeLevelsSideBySide)
{
    struct Case
    {
        TControlTypes kind;
        const char* skinType;
        int declaredWidth, declaredHeight, stripWidth, stripHeight;
    };

    // Each strip is three images plus 32 pixels: 3 * 11 + 32 = 65. Large skins shrink in
    // proportion: 66x50 becomes 33x25 (3 * 33 + 32 = 131), 40x200 becomes 20x100 (92), and 34x100
    // becomes 33x97. A light skin with no declared size is drawn as 11x11.
    for (auto& c :
         { Case{ kControlTypeLED, "led", 11, 11, 65, 11 }, Case{ kControlTypeVUMeter, "vert-vumeter", 66, 50, 131, 25 },
           Case{ kControlTypeVUMeter, "vert-vumeter", 40, 200, 92, 100 },
           Case{ kControlTypeVUMeter, "vert-vumeter", 34, 100, 131, 97 },
           Case{ kControlTypeLED, "led", 0, 0, 65, 11 } })
    {
        SCOPED_TRACE (juce::String (c.skinType) + " " + juce::String (c.declaredWidth));
        std::unique_ptr<CEditableControl> control (CControlFactory::CreateControl (nullptr, c.kind, &hub));
        SkinObj skin;
        skin.skinType = c.skinType;
        skin.defaultWidth = c.declaredWidth;
        skin.defaultHeight = c.declaredHeight;

        TLoadedSkin loaded;
        ASSERT_TRUE (control->CreateSkinThumbnail (loaded, &skin));
        ASSERT_NE (loaded.thumbnail, nullptr);
        EXPECT_EQ (loaded.thumbnail->getWidth(), c.stripWidth);
        EXPECT_EQ (loaded.thumbnail->getHeight(), c.stripHeight);

        // A second call replaces the strip; a skin of another kind is refused.
        EXPECT_TRUE (control->CreateSkinThumbnail (loaded, &skin));
        // Neither kind under test accepts this type, so one value serves all the cases.
        skin.skinType = "horiz-vumeter";
        auto* kept = loaded.thumbnail;
        EXPECT_FALSE (control->CreateSkinThumbnail (loaded, &skin));
        EXPECT_EQ (loaded.thumbnail, kept);
        // The test owns the strip, and the refused call left the pointer as it was, so one delete
        // per pass is right.
        delete loaded.thumbnail;
    }
}

TEST_F (ControlSourceTest, AMetersDisplayModeIsOneStepAndItsLineIsRewrittenInPlace)
{
    auto* a = dynamic_cast<VU*> (Add (kControlTypeVUMeter, 10, 10));
    auto* b = dynamic_cast<VU*> (Add (kControlTypeVUMeter, 40, 10));
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a->controlTree["logarithmic"].toString(), "logarithmic");
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (10, 10, 15, 41));
    EXPECT_FALSE (a->WantSkinsOfType ("horiz-vumeter"));
    a->controlTree.setProperty (C::idVariableName, "vu", nullptr);

    Generate (*a);
    // Remembered so that the rewrite below can be shown to hit the same line; a negative result
    // would mean that the tagged line was not found.
    auto index = hub.GetSourceCodeLineNumberForControl (a, "vuMeter.DisplayMode");
    ASSERT_GE (index, 0);
    EXPECT_EQ (TaggedLine (*a, "vuMeter.DisplayMode"), "vu.SetLinearMode( false );");

    // Both meters are selected, so an edit made on one reaches the other and is recorded as a
    // single "multi" step.
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();
    Edit (a, VU::displayMode, "linear");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("undo.vu.displayMode.multi"));
    EXPECT_EQ (b->controlTree[VU::displayMode].toString(), "linear");

    a->UpdateCustomInitializationCode (hub.codeEditor.get(), true);
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (a, "vuMeter.DisplayMode"), index);
    EXPECT_EQ (TaggedLine (*a, "vuMeter.DisplayMode"), "vu.SetLinearMode( true );");

    // An older tree without the mode loads as logarithmic; a mode in capitals is no linear one.
    auto saved = a->controlTree.createCopy();
    saved.removeProperty (VU::displayMode, nullptr);
    std::unique_ptr<CEditableControl> loaded (CControlFactory::CreateControl (nullptr, kControlTypeVUMeter, &hub));
    loaded->CopyValuesFromTree (saved, nullptr);
    EXPECT_EQ (loaded->controlTree[VU::displayMode].toString(), "logarithmic");
    loaded->controlTree.setProperty (VU::displayMode, "LINEAR", nullptr);
    EXPECT_TRUE (CustomLines (*loaded)[0].endsWith ("SetLinearMode( false );"));
}
