#pragma once

#include "designer_controls/ControlTypes.h"
#include "designer_ui/BasePane.h"
#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/OruListbox.h"

class AddNewControlSet;
class CControlSet;

/** A row of the control palette: the header row of the control sets neither selects nor drags
    and is drawn as a title. */
class ControlsPaneListBoxItem : public COruListBoxItem
{
public:
    using COruListBoxItem::COruListBoxItem;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;

    bool IsHeader() const;
};

/** The palette list's model: its rows are palette rows. */
class ControlsPanelListboxModel : public COruListboxModel
{
public:
    COruListBoxItem* CreateListBoxRowItem (COruListbox* list, int row) override;
};

/** The palette's list: a right click on a control-set row offers to rename or delete the set. */
class ControlsPanelListbox : public COruListbox, public CModalKnowAbouter::Listener
{
public:
    explicit ControlsPanelListbox (CGlobalsServer* server);
    ~ControlsPanelListbox() override;

    COruListboxModel* CreateListboxModel() override { return new ControlsPanelListboxModel(); }

    /** The rename dialog has ended; a confirmed name renames the set. */
    void OnModalStateFinished (int result, juce::Uuid dialogId) override;

    /** Offers the rename and delete entries for the set with that id. */
    void RunControlSetMenu (juce::Uuid setId);

    CGlobalsServer* globalsServer = nullptr;
    std::unique_ptr<AddNewControlSet> renameDialog;
    juce::Uuid renameDialogId;
    juce::String renamedSetName;
    juce::Uuid renamedSetId;
};

/**
    The control palette: one row per control kind, dragged onto the module to add a control of
    that kind, and, under a header row, one row per saved control set. The module's drop handling
    knows the palette by its list's name "ControlsList".

    Message thread only.
*/
class CControlsPane : public CBasePane, public juce::DragAndDropContainer
{
public:
    explicit CControlsPane (CGlobalsServer* server);
    ~CControlsPane() override;

    /** The kind whose row has that id; 0 when no kind row has it. */
    TControlTypes GetControlTypeFromUUID (juce::Uuid id) const;

    /** Appends a set's row, after the header row that the first set adds. */
    void AddControlSet (const CControlSet* set);

    COruListbox& GetList() { return list; }

    void paint (juce::Graphics& g) override;
    void OnBodyResized() override;
    void OnMinimized() override;
    void OnRestored() override;

    /** The number of type values; each has a row id, though not every value has a row. */
    static constexpr int numTypeValues = 37;

    /** The id of the control-set header row, new in every run. Made on first use, after the
        framework's own statics (a namespace-scope id would be built before them). */
    static const juce::Uuid& ControlSetsHeaderId();

private:
    ControlsPanelListbox list;
    juce::Uuid rowIds[numTypeValues];
    bool headerAdded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CControlsPane)
};
