#pragma once

#include "support/DesignerHub.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

/** A test with a designer hub holding a fresh module, a scripted responder and undo names that
    show the control's name. */
class DesignerDocumentTest : public KorvaleTest
{
protected:
    DesignerDocumentTest()
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings ("language: test\n"
                                        "\"move control.1\" = \"Move %NAME%\"\n"
                                        "\"move control.multi\" = \"Move controls\"\n"
                                        "\"resize control.1\" = \"Resize %NAME%\"\n"
                                        "\"control.name.1\" = \"Rename to %NAME%\"\n"
                                        "\"control.notes.1\" = \"Notes of %NAME%\"\n"
                                        "\"unique control name body\" = \"%NAME% is taken\"\n",
                                        false));
        module = &hub.MakeModule();
    }

    ~DesignerDocumentTest() override
    {
        hub.module.reset();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** A control of the kind added to the module as a palette drop would, at (x, y). */
    CEditableControl* Add (TControlTypes type, int x = 10, int y = 10)
    {
        auto* control = module->AddControl (type, { x, y }, true, nullptr, true, true, true);
        hub.CloseTransaction();
        return control;
    }

    /** Edits a row of the property grid as the row would. */
    static void Edit (CEditableControl* control, const juce::Identifier& key, const juce::var& value)
    {
        control->propertyPanelTree.setProperty (key, value, nullptr);
    }

    TestDesignerHub hub;
    CEditableModule* module = nullptr;
    ScriptedResponder responder{ true };
};
