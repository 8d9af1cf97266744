#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "build_run/ModuleBuilder.h"
#include "components/KorvaleLabel.h"
#include "code_editor/CodeEditor.h"
#include "designer_controls/EditableTextLabel.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "java/JavaEngine.h"
#include "java/JavaModule.h"
#include "host_ui/PopupColorPicker.h"
#include "host_ui/SafeDialog.h"
#include "patch/BusManager.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/ChooseBusDialog.h"
#include "patch/KorvaleMultiJack.h"
#include "source/SourcePane.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

#include <map>
#include <vector>

namespace
{
/** A module whose developer wrote an output strip and an input strip into its Java source. */
class PatchCableAppTest : public MainInterfaceTest
{
protected:
    /** Once the window shows, writes the fields into the designed module's class and the lines into its
        Initialize() (none when empty: the module as designed), and builds it with javac and jar: its package, empty
       (with a failure) when the build fails. */
    static juce::MemoryBlock DesignedPackage (CMainWindow& window, const juce::String& fields,
                                              const juce::String& initialize)
    {
        auto& mi = *window.GetMainInterface();
        EXPECT_TRUE (PumpUntil ([&] { return window.isShowing(); }));

        if (fields.isNotEmpty())
            AddToSourceBlock (mi, "public class ", fields);

        if (initialize.isNotEmpty())
            AddToSourceBlock (mi, "public void Initialize()", initialize);

        return BuildModulePackage (mi);
    }

    /** The designed module built and placed in the test cabinet at (0, 250); null when that failed. */
    static std::unique_ptr<JavaModule> BuildIntoTestCabinet (CMainWindow& window, const juce::String& fields,
                                                             const juce::String& initialize)
    {
        auto& mi = *window.GetMainInterface();
        auto package = DesignedPackage (window, fields, initialize);
        auto* cabinet = mi.GetDesignPane()->GetTestCabinet();

        auto built = cabinet != nullptr ? LoadModulePackage (mi, package) : nullptr;

        if (built != nullptr)
            cabinet->Add (built.get(), { 0, 250 }, true);

        return built;
    }

    /** A strip of six 30 x 30 jacks of a Java jack type ("AudioOutput", "AudioInput") in the named field. */
    struct Strip
    {
        const char* field;
        const char* type;
        int x, y;
    };

    /** An output strip "out" at (10, 10) and an input strip "in" at (inX, 10). */
    static std::vector<Strip> OutAndIn (int inX)
    {
        return { { "out", "AudioOutput", 10, 10 }, { "in", "AudioInput", inX, 10 } };
    }

    /** The module's class fields and Initialize() lines that make the strips in that order. */
    static std::pair<juce::String, juce::String> StripSource (const std::vector<Strip>& strips)
    {
        juce::StringArray fields;
        juce::String lines;

        for (auto& s : strips)
        {
            const juce::String f (s.field);
            fields.add (f);
            lines << "      " << f << " = new MultiJack(\"" << f << "\", this, Jack.JackType.JackType_" << s.type
                  << ", 6); " << f << ".SetPosition(" << s.x << ", " << s.y << "); " << f << ".SetSize(30, 30);";
        }

        return { "   public MultiJack " + fields.joinIntoString (", ") + ";", lines };
    }

    /** The strip behind a module's field, or null. */
    static KorvaleMultiJack* StripOf (JavaModule& module, const char* field)
    {
        auto* component = module.GetKorvaleComponentByName (field).get();
        return component != nullptr ? dynamic_cast<KorvaleMultiJack*> (component->component) : nullptr;
    }

    /** The designed module with its strips, built into the test cabinet, and the rack around it. */
    struct StripModule
    {
        std::unique_ptr<JavaModule> built;
        std::map<juce::String, KorvaleMultiJack*> strips;
        Cabinet* cabinet = nullptr;
        CabinetMgr* rack = nullptr;
        CableMgr* cables = nullptr;

        /** Every strip was made, and the last one shows at its place. */
        bool ready = false;

        KorvaleMultiJack* operator[] (const char* field) const
        {
            auto found = strips.find (field);
            return found != strips.end() ? found->second : nullptr;
        }

        /** Clears the rack's undo history and takes the module out of the test cabinet; the module
            deletes its cables with itself. */
        void Remove()
        {
            rack->undoManager.clearUndoHistory();
            cabinet->Remove (built.release(), true, false);
        }
    };

    static StripModule BuildStrips (CMainWindow& window, const std::vector<Strip>& strips)
    {
        StripModule module;
        auto [fields, lines] = StripSource (strips);
        module.built = BuildIntoTestCabinet (window, fields, lines);
        auto& mi = *window.GetMainInterface();
        module.cabinet = mi.GetDesignPane()->GetTestCabinet();
        module.rack = mi.GetCabinetManager();
        module.cables = module.rack->GetCableMgr();

        if (module.built == nullptr || strips.empty())
            return module;

        for (auto& s : strips)
            if (auto* strip = StripOf (*module.built, s.field))
                module.strips[s.field] = strip;

        auto& last = strips.back();
        auto* shown = module[last.field];
        module.ready =
            module.strips.size() == strips.size() &&
            PumpUntil ([&] { return shown->getPosition() == juce::Point<int> (last.x, last.y) && shown->isShowing(); });
        return module;
    }

    /** Opens the designer's window and builds the strips into its test cabinet, with the rack's undo
        history cleared: whether every strip shows. */
    bool ShowStrips (const std::vector<Strip>& strips)
    {
        stripWindow = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
        module = BuildStrips (*stripWindow, strips);

        if (module.rack != nullptr)
            module.rack->undoManager.clearUndoHistory();

        return module.ready;
    }

    void TearDown() override
    {
        // The module and the window go before the process-wide parts they use.
        module = {};
        stripWindow.reset();
        MainInterfaceTest::TearDown();
    }

    std::unique_ptr<CMainWindow> stripWindow;
    StripModule module;

    /** Whether the Java jack at that index of the module's strip field holds a cable. */
    static bool JavaConnected (JavaModule& module, const char* field, int index)
    {
        auto* env = JavaEngine::GetInstance()->GetJNIEnv();
        auto moduleClass = env->GetObjectClass (module.javaObject);
        auto strip =
            env->GetObjectField (module.javaObject, env->GetFieldID (moduleClass, field, "Lkorvale/core/MultiJack;"));
        auto stripClass = env->GetObjectClass (strip);
        auto jack = env->CallObjectMethod (strip, env->GetMethodID (stripClass, "GetJack", "(I)Lkorvale/core/Jack;"),
                                           (jint) index);
        auto jackClass = env->GetObjectClass (jack);
        const bool connected = env->CallBooleanMethod (jack, env->GetMethodID (jackClass, "IsConnected", "()Z"));
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();

        for (auto local : { (jobject) moduleClass, strip, (jobject) stripClass, jack, (jobject) jackClass })
            env->DeleteLocalRef (local);

        return connected;
    }
};
} // namespace

TEST_F (PatchCableAppTest, TwoJacksInTheTestCabinetAreConnectedAsOneUndoStepAndUndoneAndRedone)
{
    ASSERT_TRUE (ShowStrips (OutAndIn (60)));
    auto& built = module.built;
    auto *out = module["out"], *in = module["in"];
    ASSERT_EQ (in->GetNumJacks(), 6);

    auto* cables = module.cables;
    ASSERT_NE (cables, nullptr);
    auto& undo = module.rack->undoManager;

    undo.beginNewTransaction ("Connect Cable");
    auto* cable = cables->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, true, nullptr);
    ASSERT_NE (cable, nullptr);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Connect Cable"));
    EXPECT_TRUE (JavaConnected (*built, "out", 0));
    EXPECT_TRUE (JavaConnected (*built, "in", 0));

    // The cable hangs between the two strips of the module on screen.
    const auto outCentre = cables->getLocalPoint (out, juce::Point<float> (15.0f, 15.0f));
    EXPECT_FLOAT_EQ (cable->startPoint.x, outCentre.x);
    EXPECT_FLOAT_EQ (cable->endPoint.x - cable->startPoint.x, 50.0f);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (out->GetJack (0)->GetCableID(), 0u);
    EXPECT_FALSE (JavaConnected (*built, "out", 0));
    EXPECT_FALSE (JavaConnected (*built, "in", 0));

    ASSERT_TRUE (undo.redo());
    ASSERT_EQ (cables->GetNumCables(), 1);
    EXPECT_EQ (cables->GetCable (0)->getJack1 (true), out->GetJack (0));
    EXPECT_EQ (cables->GetCable (0)->getJack2 (true), in->GetJack (0));
    EXPECT_TRUE (JavaConnected (*built, "in", 0));

    module.Remove();
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchCableAppTest, ACableDrawnWithTheMouseInTheTestCabinetIsOneConnectCableStep)
{
    ASSERT_TRUE (ShowStrips (OutAndIn (100)));
    auto& built = module.built;
    auto *out = module["out"], *in = module["in"];

    auto* cables = module.cables;
    auto& undo = module.rack->undoManager;

    // Press on the output, drag across and release on the input.
    UiDriver::MouseDown (*out, { 15, 15 });

    for (int step = 1; step <= 5; ++step)
        UiDriver::MouseDrag (*out, { 15 + step * 15, 15 });

    EXPECT_FALSE (out->isEnabled()); // an output cannot take the cable in hand
    UiDriver::MouseDrag (*in, { 15, 15 });
    UiDriver::MouseUp (*in, { 15, 15 });
    PumpFor (100);

    ASSERT_EQ (cables->GetNumCables(), 1);
    EXPECT_EQ (cables->GetCable (0)->getJack1 (true), in->GetJack (0));
    EXPECT_EQ (cables->GetCable (0)->getJack2 (true), out->GetJack (0));
    EXPECT_TRUE (out->isEnabled());
    EXPECT_TRUE (JavaConnected (*built, "out", 0));
    EXPECT_TRUE (JavaConnected (*built, "in", 0));
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Connect Cable"));

    // Pulling it out of the input and letting go over the empty rack removes it, undoably.
    UiDriver::MouseDown (*in, { 15, 15 });

    for (int step = 1; step <= 5; ++step)
        UiDriver::MouseDrag (*in, { 15, 15 + step * 30 });

    UiDriver::MouseUp (*in, { 15, 165 });
    PumpFor (100);
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_FALSE (JavaConnected (*built, "in", 0));
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cables->GetNumCables(), 1);
    EXPECT_TRUE (JavaConnected (*built, "in", 0));

    module.Remove();
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchCableAppTest, ACablePulledInTheTestCabinetShowsOnTheDragLayerAndLandsInTheCachedCableLayer)
{
    ASSERT_TRUE (ShowStrips (OutAndIn (100)));
    auto& built = module.built;
    auto *out = module["out"], *in = module["in"];

    auto* cables = module.cables;
    auto& cableLayer = cables->GetCableLayer();
    auto& dragLayer = cables->GetDragLayer();
    ASSERT_NE (cableLayer.getCachedComponentImage(), nullptr);

    // The alpha a layer shows at the middle of the cable, as the screen would.
    auto alphaAt = [&] (juce::Component& layer, Cable* cable)
    {
        const auto p = cable->drawnPath.getPointAlongPath (cable->drawnLength * 0.5f).roundToInt();
        const auto local = layer.getLocalPoint (cables, p);
        return (int) layer.createComponentSnapshot ({ local.x, local.y, 1, 1 }, false, 1.0f)
            .getPixelAt (0, 0)
            .getAlpha();
    };

    // Drawn out of the output and held below it: only the drag layer shows it, fully opaque.
    // The window's own enter and move events settle first, so that none ends the drag.
    UiDriver::MoveMouse (*out, { 15, 15 });
    PumpFor (300);
    UiDriver::MouseDown (*out, { 15, 15 });

    for (int step = 1; step <= 5; ++step)
        UiDriver::MouseDrag (*out, { 15 + step * 4, 15 + step * 12 });

    PumpFor (50);
    auto* inHand = cables->GetDraggedCable();
    ASSERT_NE (inHand, nullptr);
    EXPECT_TRUE (cables->getChildren().contains (&dragLayer));
    EXPECT_EQ (cableLayer.getCachedComponentImage(), nullptr);
    EXPECT_GT (alphaAt (dragLayer, inHand), 245);
    EXPECT_LT (alphaAt (cableLayer, inHand), 10);

    // Dropped on the input: the drag layer goes; the cable is in the cached layer at the transparency value.
    UiDriver::MouseDrag (*in, { 15, 15 });
    UiDriver::MouseUp (*in, { 15, 15 });
    UiDriver::MoveMouse (*built, { 80, 70 }); // off the jacks: no cable is drawn opaque for the hover
    PumpFor (100);
    ASSERT_EQ (cables->GetNumCables(), 1);
    auto* landed = cables->GetCable (0);
    EXPECT_FALSE (cables->getChildren().contains (&dragLayer));
    EXPECT_TRUE (dragLayer.cables.isEmpty());
    EXPECT_NE (cableLayer.getCachedComponentImage(), nullptr);
    const int alpha = alphaAt (*cables, landed);
    EXPECT_GT (alpha, 40);
    EXPECT_LT (alpha, 200);

    module.Remove();
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchCableAppTest, ALabelClickedOpenInTheTestCabinetHidesTheCableCrossingItUntilTheTextIsEntered)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));

    // An output above an input, and a text between them that edits on a single click, dropped as
    // the palette drops them.
    auto* designed = mi.GetModule();
    auto nameOf = [] (CEditableControl* control)
    { return control->controlTree[CEditableControl::idControlName].toString(); };
    auto* outJack = designed->AddControl (kControlTypeOutputAudioJack, { 20, 0 }, true, nullptr, true, true, true);
    auto* text = dynamic_cast<CEditableTextLabel*> (
        designed->AddControl (kControlTypeEditableText, { 10, 45 }, true, nullptr, true, true, true));
    auto* inJack = designed->AddControl (kControlTypeInputAudioJack, { 20, 100 }, true, nullptr, true, true, true);
    ASSERT_TRUE (outJack != nullptr && text != nullptr && inJack != nullptr);
    text->propertyPanelTree.setProperty (CEditableTextLabel::idSingleClickEdit, true, nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return text->isEditableOnSingleClick(); }));
    auto built = BuildIntoTestCabinet (window, {}, {});
    ASSERT_NE (built, nullptr);
    auto* cabinet = mi.GetDesignPane()->GetTestCabinet();

    auto* out = dynamic_cast<KorvaleJack*> (built->GetKorvaleComponentByName (nameOf (outJack))->component);
    auto* in = dynamic_cast<KorvaleJack*> (built->GetKorvaleComponentByName (nameOf (inJack))->component);
    auto* title = dynamic_cast<KorvaleLabel*> (built->GetKorvaleComponentByName (nameOf (text))->component);
    ASSERT_TRUE (out != nullptr && in != nullptr && title != nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return title->isShowing() && title->isEditableOnSingleClick(); }));

    auto* cables = mi.GetCabinetManager()->GetCableMgr();
    auto* cable = cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr);
    ASSERT_NE (cable, nullptr);
    PumpFor (50);
    ASSERT_TRUE (cable->getBounds (false).intersects (cables->getLocalArea (title, title->getLocalBounds())));
    EXPECT_FALSE (cable->hidden);

    // A click opens the label's editor in the window; the cable over it goes.
    UiDriver::Click (*title, { 40, 10 });
    ASSERT_TRUE (PumpUntil ([&] { return title->isBeingEdited(); }));
    EXPECT_TRUE (cable->hidden);

    // Return enters the text and the cable comes back.
    UiDriver::TypeText ("Out\n");
    ASSERT_TRUE (PumpUntil ([&] { return ! title->isBeingEdited(); }));
    EXPECT_EQ (title->getText(), "Out");
    EXPECT_FALSE (cable->hidden);

    mi.GetCabinetManager()->undoManager.clearUndoHistory();
    cabinet->Remove (built.release(), true, false);
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchCableAppTest, ABusMadeFromTheStripMenuInTheTestCabinetShowsItsDiscAndConvertsToACable)
{
    ASSERT_TRUE (ShowStrips (OutAndIn (100)));
    auto& built = module.built;
    auto *out = module["out"], *in = module["in"];

    auto* cables = module.cables;
    auto& buses = module.rack->GetBusManager();
    auto& chooser = buses.GetChooser();
    auto& undo = module.rack->undoManager;

    // Right-click the input strip and pick "Add New Bus..." from its mono bus row.
    responder.Clear();
    responder.PushMenuItem ("Add New Bus...");
    UiDriver::Click (*in, { 15, 15 }, false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return chooser.isShowing(); }));
    ASSERT_EQ (responder.GetNumRequests(), 1);
    const auto& menu = responder.GetLastRequest().menu;
    EXPECT_NE (ScriptedResponder::FindMenuItemId (menu, "Off"), 0);
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (menu, juce::translate ("Convert Bus To Cables")), 5);
    EXPECT_EQ (chooser.GetFrame()->GetTitle(), "Add Bus");
    EXPECT_EQ (chooser.GetChannelChooser().getText(), "1");
    const auto colour = chooser.GetSwatch().colour;

    // Return in the name editor acts as OK.
    ASSERT_TRUE (PumpUntil ([&] { return chooser.GetNameEditor().hasKeyboardFocus (true); }));
    UiDriver::TypeText ("Sends");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (PumpUntil ([&] { return ! chooser.isShowing(); }));

    BusManager::_TBusInfo info;
    ASSERT_GE (buses.GetBusInfo (0, 1, info), 0);
    EXPECT_EQ (info.name, "Sends");
    EXPECT_EQ (info.colour, colour);
    EXPECT_EQ (in->busAssignment, 1);
    EXPECT_EQ (in->getTooltip(), "Bus: (1) Sends");
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray (juce::translate ("Set Bus")));

    // The output joins the bus from its menu; the cable layer paints a disc in the bus colour on each strip.
    responder.PushMenuItem ("1 (Sends)");
    UiDriver::Click (*out, { 15, 15 }, false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return out->busAssignment == 1; }));
    EXPECT_EQ (buses.GetAllBusJacks().size(), 2);
    PumpFor (100);
    const auto area = cables->getLocalArea (out, out->getLocalBounds());
    auto picture = cables->createComponentSnapshot (area, false, 1.0f);
    int inBusColour = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            inBusColour += picture.getPixelAt (x, y) == colour ? 1 : 0;

    EXPECT_GT (inBusColour, 60);

    // "Convert Bus To Cables" wires the output to the input in the bus colour, as one step.
    responder.PushMenuItem (juce::translate ("Convert Bus To Cables"));
    UiDriver::Click (*in, { 15, 15 }, false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return cables->GetNumCables() == 1; }));
    EXPECT_EQ (cables->GetCable (0)->colour, colour);
    EXPECT_TRUE (JavaConnected (*built, "out", 0));
    EXPECT_TRUE (JavaConnected (*built, "in", 0));
    EXPECT_EQ (buses.GetNumBuses (0), 0);
    EXPECT_EQ (in->busAssignment, 0);
    const auto steps = undo.getUndoDescriptions();
    EXPECT_EQ (steps[0], juce::translate ("Convert Buss To Cables")); // the latest step first

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (out->busAssignment, 1);
    EXPECT_EQ (buses.GetNumBuses (0), 1);

    module.Remove();
    EXPECT_TRUE (buses.GetAllBusJacks().isEmpty());
}

TEST_F (PatchCableAppTest, DisconnectCablesFromAModulesMenuUnplugsTheWholeSelectionAsOneUndoStep)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    auto [fields, lines] = StripSource (OutAndIn (60));
    auto package = DesignedPackage (window, fields, lines);
    ASSERT_FALSE (package.isEmpty());

    // Three modules of the built package in a row of their own below the test cabinet.
    auto* rack = mi.GetCabinetManager();
    auto* row = rack->Add (-1, false);
    juce::Array<JavaModule*> modules;

    for (int i = 0; i < 3; ++i)
    {
        auto built = LoadModulePackage (mi, package);
        ASSERT_NE (built, nullptr);
        row->Add (built.get(), { i * (built->getWidth() + 1), 0 }, true);
        modules.add (built.release());
    }

    auto strip = [] (JavaModule* module, const char* name) { return StripOf (*module, name); };
    auto* cables = rack->GetCableMgr();
    auto connect = [&] (JavaModule* from, int fromJack, JavaModule* to, int toJack)
    {
        return cables->AddAndConnectCable (strip (from, "out")->GetJack (fromJack)->serialID,
                                           strip (to, "in")->GetJack (toJack)->serialID, false, nullptr) != nullptr;
    };

    // a feeds b and itself, b feeds c: c is never selected, yet its input loses b's cable.
    auto* a = modules[0];
    auto* b = modules[1];
    auto* c = modules[2];
    ASSERT_TRUE (connect (a, 0, b, 0));
    ASSERT_TRUE (connect (a, 1, a, 0));
    ASSERT_TRUE (connect (b, 0, c, 0));
    ASSERT_EQ (cables->GetNumCables(), 3);

    auto itemEnabled = [] (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().isEnabled;

        ADD_FAILURE() << "no item " << text;
        return false;
    };

    // A module without cables offers the item disabled, whatever else is selected.
    auto* loose = rack->Add (-1, false);
    auto spare = LoadModulePackage (mi, package);
    ASSERT_NE (spare, nullptr);
    loose->Add (spare.get(), { 0, 0 }, true);
    auto* d = spare.release();
    rack->SelectModule (a->serialID, true, true);
    rack->SelectModule (d->serialID, true, false);
    EXPECT_FALSE (d->HasJackCables());
    EXPECT_FALSE (itemEnabled (d->BuildContextMenu ({}), "Disconnect Cables"));
    rack->Remove (loose, true, false);

    ASSERT_TRUE (ShowInDesignPane (mi, *row));

    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // A bare spot of a module's panel, below its strips.
    auto bare = [] (Module& module)
    {
        for (int y = module.getHeight() - 5; y > 45; y -= 7)
            for (int x = 5; x < module.getWidth() - 5; x += 7)
                if (module.getComponentAt (x, y) == &module)
                    return juce::Point<int> (x, y);

        ADD_FAILURE() << "no bare point";
        return juce::Point<int>();
    };

    // Click a, Command-click b, then "Disconnect Cables" from b's menu: all three cables go.
    UiDriver::Click (*a, bare (*a));
    UiDriver::MouseDown (*b, bare (*b), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    UiDriver::MouseUp (*b, bare (*b), juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> ({ a->serialID, b->serialID }));
    responder.PushMenuItem ("Disconnect Cables");
    UiDriver::Click (*b, bare (*b), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (100);
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_TRUE (itemEnabled (responder.GetLastRequest().menu, "Disconnect Cables"));
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_FALSE (a->HasJackCables() || b->HasJackCables() || c->HasJackCables());
    EXPECT_FALSE (JavaConnected (*c, "in", 0));
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Disconnect Cables"));

    // One undo puts every cable back between the same jacks, on both sides of the bridge.
    ASSERT_TRUE (undo.undo());
    ASSERT_EQ (cables->GetNumCables(), 3);
    EXPECT_NE (strip (b, "in")->GetJack (0)->GetCable(), nullptr);
    EXPECT_NE (strip (a, "in")->GetJack (0)->GetCable(), nullptr);
    EXPECT_NE (strip (c, "in")->GetJack (0)->GetCable(), nullptr);
    EXPECT_TRUE (JavaConnected (*c, "in", 0));
    EXPECT_TRUE (JavaConnected (*a, "out", 1));
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (cables->GetNumCables(), 0);

    // With only c selected, its own menu takes only the cable at c.
    ASSERT_TRUE (undo.undo());
    UiDriver::Click (*c, bare (*c));
    responder.PushMenuItem ("Disconnect Cables");
    UiDriver::Click (*c, bare (*c), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (100);
    EXPECT_EQ (cables->GetNumCables(), 2);
    EXPECT_EQ (strip (c, "in")->GetJack (0)->GetCable(), nullptr);

    undo.clearUndoHistory();
    rack->Remove (row, true, false);
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchCableAppTest, AStripOpensOnItsPlatterInTheTestCabinetAndTakesACableDroppedOnOneOfItsJacks)
{
    ASSERT_TRUE (ShowStrips (
        { { "out", "AudioOutput", 10, 10 }, { "spare", "AudioOutput", 10, 120 }, { "in", "AudioInput", 100, 60 } }));
    auto& built = module.built;
    auto *out = module["out"], *spare = module["spare"], *in = module["in"];

    auto* cables = module.cables;
    auto& undo = module.rack->undoManager;
    ASSERT_NE (cables->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, false, nullptr),
               nullptr);
    ASSERT_NE (cables->AddAndConnectCable (out->GetJack (1)->serialID, in->GetJack (1)->serialID, false, nullptr),
               nullptr);
    undo.clearUndoHistory();
    const auto home = in->getBounds();

    // A press on a strip with two cables opens it: it floats in the rack with its jacks on a circle.
    UiDriver::MouseDown (*in, { 15, 15 });
    UiDriver::MouseUp (*in, { 15, 15 });
    ASSERT_TRUE (PumpUntil ([&] { return in->bOpen && ! in->bAnimating; }));
    EXPECT_EQ (in->getParentComponent(), module.rack);
    EXPECT_EQ (in->getWidth(), 90);
    EXPECT_TRUE (in->GetJack (3)->isShowing());
    EXPECT_NE (in->GetJack (3)->getPosition(), in->GetJack (0)->getPosition());

    // A new cable dropped on one of its jacks connects to the strip's next free jack, as one
    // undoable step. (No pumping while the button is held: the display's own record of the
    // pointer would release it.)
    auto* target = in->GetJack (4);
    ASSERT_TRUE (target->isShowing());
    UiDriver::MouseDown (*spare, { 15, 15 });

    for (int step = 1; step <= 4; ++step)
        UiDriver::MouseDrag (*spare, { 15 + step * 12, 15 - step * 8 });

    UiDriver::MouseDrag (*target, { 14, 14 });
    UiDriver::MouseDrag (*target, { 15, 15 });
    UiDriver::MouseUp (*target, { 15, 15 });

    ASSERT_EQ (cables->GetNumCables(), 3);
    auto* made = in->GetJack (2)->GetCable();
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->getJack2 (true), spare->GetJack (0));
    EXPECT_TRUE (JavaConnected (*built, "in", 2));
    EXPECT_TRUE (JavaConnected (*built, "spare", 0));
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Connect Cable"));
    PumpFor (300);
    EXPECT_TRUE (in->bOpen); // the pointer is still on it

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cables->GetNumCables(), 2);
    EXPECT_EQ (in->GetJack (2)->GetCable(), nullptr);
    EXPECT_FALSE (JavaConnected (*built, "in", 2));

    // The pointer leaving it closes it into its module again, with its jacks hidden.
    UiDriver::MoveMouse (*built, { built->getWidth() - 10, built->getHeight() - 10 });
    ASSERT_TRUE (PumpUntil ([&] { return ! in->bOpen && ! in->bAnimating; }));
    EXPECT_EQ (in->getParentComponent(), built.get());
    EXPECT_EQ (in->getBounds(), home);
    EXPECT_FALSE (in->GetJack (3)->isVisible());

    // A cable held over it (the cable manager's report) for two seconds opens it, not sooner
    // (the framework's timers may fire up to a tenth of a second early).
    juce::Desktop::setMousePosition (UiDriver::ToScreen (*in, { 15, 15 }));
    const auto heldFrom = juce::Time::getMillisecondCounter();
    in->OnMouseOverMultiJack (true);
    EXPECT_TRUE (in->bMouseOver);
    ASSERT_TRUE (PumpUntil ([&] { return in->bOpen; }, 10000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - heldFrom, 1800u);
    ASSERT_TRUE (PumpUntil ([&] { return ! in->bAnimating; }));

    UiDriver::MoveMouse (*built, { built->getWidth() - 10, built->getHeight() - 10 });
    ASSERT_TRUE (PumpUntil ([&] { return ! in->bOpen && ! in->bAnimating; }));

    module.Remove();
    EXPECT_EQ (cables->GetNumCables(), 0);
}

namespace
{
/** Answers the next pop-up menus by picking the colour in their colour picker item. */
class ColourPickingUser : public DialogLayer::Responder
{
public:
    explicit ColourPickingUser (juce::Colour c) : colour (c), previous (DialogLayer::GetResponder())
    {
        DialogLayer::SetResponder (this);
    }

    ~ColourPickingUser() override { DialogLayer::SetResponder (previous); }

    DialogLayer::Answer Respond (const DialogLayer::Request& request) override
    {
        menus.push_back (request.menu);
        DialogLayer::Answer answer;

        // Only a picker the user can reach: in an enabled sub-menu.
        for (juce::PopupMenu::MenuItemIterator it (request.menu); it.next();)
            if (auto* sub = it.getItem().subMenu.get(); sub != nullptr && it.getItem().isEnabled)
                for (juce::PopupMenu::MenuItemIterator inner (*sub); inner.next();)
                    if (auto* picker = dynamic_cast<PopupColorPicker*> (inner.getItem().customComponent.get()))
                    {
                        picker->picker.colour = colour;
                        answer.result = inner.getItem().itemID;
                    }

        return answer;
    }

    /** "text:on" or "text:off" of the menu's first row. */
    juce::String FirstRow (size_t menu) const
    {
        juce::PopupMenu::MenuItemIterator it (menus.at (menu));

        if (! it.next())
            return {};

        return it.getItem().text + (it.getItem().isEnabled ? ":on" : ":off");
    }

    std::vector<juce::PopupMenu> menus;

private:
    juce::Colour colour;
    DialogLayer::Responder* previous = nullptr;
};
} // namespace

TEST_F (PatchCableAppTest, TheStripMenusColourPickerRecoloursAllItsCablesAsOneUndoStep)
{
    ASSERT_TRUE (ShowStrips (
        { { "out", "AudioOutput", 10, 10 }, { "in", "AudioInput", 100, 10 }, { "spare", "AudioInput", 10, 60 } }));
    auto *out = module["out"], *in = module["in"], *spare = module["spare"];

    auto* cables = module.cables;
    auto* first = cables->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, false, nullptr);
    auto* second = cables->AddAndConnectCable (out->GetJack (1)->serialID, in->GetJack (1)->serialID, false, nullptr);
    ASSERT_TRUE (first != nullptr && second != nullptr);
    first->SetColor (juce::Colours::green);
    second->SetColor (juce::Colours::yellow);
    auto& undo = module.rack->undoManager;
    undo.clearUndoHistory();

    const juce::Colour picked (0xff2040e0);
    ColourPickingUser user (picked);
    UiDriver::Click (*out, { 15, 15 }, false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (100);
    ASSERT_EQ (user.menus.size(), 1u);
    EXPECT_EQ (user.FirstRow (0), "Set Cable Color:on");
    EXPECT_EQ (first->colour, picked);
    EXPECT_EQ (second->colour, picked);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Set Cable Color"));

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (first->colour, juce::Colours::green);
    EXPECT_EQ (second->colour, juce::Colours::yellow);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (first->colour, picked);

    // Without cables the row would set the host's global colour, which the designer has not.
    UiDriver::Click (*spare, { 15, 15 }, false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (100);
    ASSERT_EQ (user.menus.size(), 2u);
    EXPECT_EQ (user.FirstRow (1), "Set Global Cable Color:off");
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);

    module.Remove();
}
