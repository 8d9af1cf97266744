#pragma once

#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/CableTopology.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

/** A rack with one user cabinet whose background is 1000 pixels wide, in a window when a test shows it. */
class RackTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        KorvaleTest::SetUp();
        rack = std::make_unique<CabinetMgr> (&objects, false);
        cabinet = rack->Add (-1, false);
        rack->defaultWidth = 1000 + cabinet->leftWidth + cabinet->rightWidth;
        rack->UpdateCabinetSizes (true);
    }

    void TearDown() override
    {
        rack->undoManager.clearUndoHistory();
        window.reset();
        rack.reset();
        KorvaleTest::TearDown();
    }

    void ShowInWindow() { window = std::make_unique<UiDriver::TestWindow> (*rack, 1100, 450); }

    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    std::unique_ptr<UiDriver::TestWindow> window;
    Cabinet* cabinet = nullptr;
};

/** The rack in a window with two modules side by side: output strips "out" and "out2" on the left one,
    input strips "in" and "in2" on the right one, and cables that do not animate. */
class StripRackTest : public RackTest
{
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        ShowInWindow();
        left = Place (0);
        right = Place (500);
        cables = rack->GetCableMgr();
        cables->settings.bAnimateCables = false;
        out = Strip (left, "out", kJackTypeOutput, 20);
        out2 = Strip (left, "out2", kJackTypeOutput, 120);
        in = Strip (right, "in", kJackTypeInput, 20);
        in2 = Strip (right, "in2", kJackTypeInput, 120);
        PumpFor (100);
    }

    PlainModule* Place (int x)
    {
        auto* module = new PlainModule (&objects, 400, 360);
        cabinet->Add (module, { x, 0 }, true);
        PumpFor (200);
        return module;
    }

    /** A strip of six jacks without a Java side; the module deletes it. */
    static KorvaleMultiJack* Strip (Module* module, const juce::String& name, TJackType type, int y, int x = 20)
    {
        auto* strip = new KorvaleMultiJack (module->korvaleObjects, type);
        strip->SetName (name);
        module->addAndMakeVisible (strip);
        module->AddKorvaleComponent (strip);
        strip->setBounds (x, y, 32, 32);

        for (int i = 0; i < 6; ++i)
        {
            auto* jack = new KorvaleJack (module, type);
            jack->setSize (32, 32);
            strip->AddJack (jack);
        }

        return strip;
    }

    /** A jack of its own (outside any strip) on the module, below its strips; the module deletes it. */
    static KorvaleJack* Single (Module* module, const char* name, TJackType type)
    {
        auto* jack = new KorvaleJack (module, type);
        jack->SetName (name);
        module->addAndMakeVisible (jack);
        module->AddKorvaleComponent (jack);
        jack->setBounds (20, 240, 32, 32);
        return jack;
    }

    /** Every cable as "end>end" in list order, a strip's jack as "strip:index", any other jack by its name. */
    juce::String Topology() const { return CableTopology::Lines (*cables).joinIntoString (" "); }

    juce::StringArray History() { return rack->undoManager.getUndoDescriptions(); }

    PlainModule *left = nullptr, *right = nullptr;
    CableMgr* cables = nullptr;
    KorvaleMultiJack *out = nullptr, *out2 = nullptr, *in = nullptr, *in2 = nullptr;
};
