#pragma once

#include "designer_ui/BasePane.h"
#include "document/EditableModule.h"
#include "patch/RackScrollView.h"

class Cabinet;
class Module;

/**
    The design pane: the cabinet manager shown in the pane's body, with the test cabinet that
    holds the module being designed (and, during a test run, the module under test). It zooms
    the cabinet manager, keeps the cabinet as wide as the module, centres it when the body is
    larger and scrolls it when the body is smaller, and tells its listeners of every zoom change.

    Message thread only.
*/
class CTestSignalsModule;

class CGuiDesignerPanel : public CBasePane,
                          public CEditableModule::Listener,
                          public juce::DragAndDropContainer,
                          public juce::FileDragAndDropTarget,
                          public RackScrollView,
                          private juce::ComponentListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnZoomLevelChanged (CGuiDesignerPanel*, float) {}
    };

    CGuiDesignerPanel (CGlobalsServer* server, KorvaleObjects* objects);
    ~CGuiDesignerPanel() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Scales the cabinet manager to level and sizes the scrollable body to match; nothing
        without a cabinet manager. */
    void Zoom (float level);
    float GetZoomLevel() const { return zoomLevel; }
    float MinZoomLevel() const { return 0.25f; }
    float MaxZoomLevel() const { return 5.0f; }

    /** One zoom step up or down: steps of 0.1 up to 1.5 and of 0.25 above it, with 0.3 and 0.25
        at the bottom; nothing at the end of the range. */
    void ZoomIn() override;
    void ZoomOut() override;

    /** Fits the cabinet to the shown module's width and lays the canvas out again. */
    void UpdateCabinetWidth();

    /** Centres the cabinet manager in the body (or places it at the scroll position). */
    void RealignCabinetManager();

    void OnModuleWidthChanged (int) override;
    void OnBodyMouseDown (const juce::MouseEvent& e) override;
    void OnMinimized() override;
    void OnRestored() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Builds the test-signal module of a test run. */
    void InitializeTestSignalsModule();

    /** Switches between the design view (the module document in the test cabinet) and the test
        view (the test-signal module and the module under test). Leaving deletes the module under
        test and everything the developer added to the test rack. */
    void SetTestMode (bool on);

    /** Hands the pane the module under test, which it owns from now on; the former one, if any,
        must have been taken out first. */
    void SetTestModeModule (Module* module) { testModeModule = module; }

    /** Whether each test module has been placed in the test cabinet. */
    bool IsTestSignalsModuleInCabinet() const { return bTestSignalsModuleInTestCabinet; }
    bool IsTestModeModuleInCabinet() const { return bTestModeModuleInTestCabinet; }

    /** Sets the body's scrollable size to the cabinet manager's size times the zoom level. */
    void UpdateViewableAreaFromCabinetManager();

    Cabinet* GetTestCabinet() const { return testCabinet; }
    Module* GetTestModeModule() const { return testModeModule; }
    Module* GetTestSignalsModule() const;
    CTestSignalsModule* GetCurrentTestSignalsModule() const { return testSignalsModule; }
    juce::Colour GetBackgroundColour() const { return backgroundColour; }

    void paint (juce::Graphics& g) override;
    void PaintBody (juce::Graphics& g, int width, int height) override;
    void resized() override;
    void OnBodyResized() override;
    void OnScrollBarMoved (bool bVertical, double offset) override;

    /** The body scrolls the rack when a drag comes within `border` pixels of its edge. */
    bool AutoScrollRack (juce::Point<int> screenPoint, int border, int maxSpeed) override;

private:
    void PlaceCabinetManager();

    /** The rack grows and shrinks with its cabinets: the scrolled area follows it. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    bool bPlacingCabinetManager = false;

    /** Takes the test-signal module out of the audio path and the cabinet, and deletes it. */
    void DeleteTestSignalsModule();

    /** Takes the module under test out of the test cabinet and deletes it. */
    void DeleteTestModeModule();

    /** Stops the audio-file player of the test-signal module and rewinds it. */
    void ResetTestSignalsPlayer();

    /** The module the canvas shows: the test-mode module in a client instance, else the module
        document; null when there is none or it is not in the cabinet. */
    Module* GetShownModule();

    KorvaleObjects* korvaleObjects = nullptr;
    juce::Colour backgroundColour{ 0xFFF0F0F0 };
    float zoomLevel = 1.0f;
    CTestSignalsModule* testSignalsModule = nullptr; // owned; deleted through Destroy
    Cabinet* testCabinet = nullptr;                  // owned by the cabinet manager
    Module* testModeModule = nullptr;                // owned while test mode lasts; deleted through Destroy
    bool bTestSignalsModuleInTestCabinet = false;
    bool bTestModeModuleInTestCabinet = false;
    int lastBodyWidth = -1;
    int lastBodyHeight = -1;
    juce::Point<int> scrollOffset;

    /** The scrollable size last given to the body. */
    int viewableWidth = -1, viewableHeight = -1;

    /** What a test run adds to the cabinet's width: the test-signals module. */
    static constexpr int testSignalsModuleWidth = 172;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGuiDesignerPanel)
};
