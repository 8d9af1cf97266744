#pragma once

#include "core/GlobalsClient.h"
#include "java/JavaModule.h"

/**
    The module under test: the module the designer has just built, loaded from its package with
    the test-mode module id and placed in the test cabinet beside the test-signal module.

    While it exists its Java object runs in the rack's sample loop; it leaves the loop when it goes.

    Message thread only.
*/
class CTestModeModule : public JavaModule, public CGlobalsClient
{
public:
    CTestModeModule (CGlobalsServer* server, KorvaleObjects* objects, const juce::String& packagePath, juce::Uuid id);
    ~CTestModeModule() override;

    bool CanBeDeletedByUser() override { return false; }
    bool CanBeMoved() override { return true; }

    /** Whether the package loaded and the Java object exists. */
    bool IsLoaded() const { return loaded; }

private:
    void SetInRack (bool inRack);

    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (CTestModeModule)
};
