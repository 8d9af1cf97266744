// The cabinet manager as the drop target of modules dragged in from the library browser: the
// module's size comes from its package, the nearest cabinet makes room as the mouse moves, and
// the drop adds the module (in a new cabinet below the rack when needed) as one undo step.
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "core/BoundedFile.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
/** The height of a library module whose package names none. */
constexpr int defaultLibraryModuleHeight = 360;
} // namespace

// Accepts a drag only when its text holds the library marker. What remains after removing the
// marker and the space behind it is the product ID, and the catalog fills in item for it. The
// result is false for other drags, an empty ID or an ID the catalog does not know.
bool CabinetMgr::FindLibraryProduct (const juce::var& description, TCatItem& item)
{
    const auto text = description.toString();

    if (! text.contains (libraryModuleDrag))
        return false;

    const auto id = text.replace (juce::String (libraryModuleDrag) + " ", {}).trim();
    return id.isNotEmpty() && KorvaleWeb::GetInstance()->GetCatalog().GetItemByID (id, item) >= 0;
}

// A result of (0, 0) means the package could not be used. A readable package never gives it,
// because a missing or non-positive height becomes 360: width 0 without a height yields (0, 360).
// itemDropped relies on this to tell a damaged package from a narrow module.
juce::Point<int> CabinetMgr::ReadLibraryModuleSize (const juce::String& packagePath)
{
    if (packagePath.isEmpty())
        return {};

    juce::MemoryBlock bytes;

    if (BoundedFile::Read (juce::File (packagePath), JavaModule::maxPackageBytes, bytes).failed())
        return {};

    // The stream reads straight from bytes without a copy, so bytes has to outlive it.
    juce::MemoryInputStream stream (bytes, false);

    // The package is outside input: read only through the checked reader.
    const auto info = JavaModule::ReadPackageTree (stream).getChildWithName ("info");

    if (! info.isValid())
        return {};

    const int width = juce::jmax (0, (int) info.getProperty ("width", 0));
    const int height = (int) info.getProperty ("height", 0);
    return { width, height > 0 ? height : defaultLibraryModuleHeight };
}

Cabinet* CabinetMgr::GetLibraryDropTarget() const
{
    return libraryDropTarget.getComponent();
}

// With a size of 120 x 360 and the mouse at (500, 40), the area starts at (380, 40) and its right
// edge lies at the mouse.
juce::Rectangle<int> CabinetMgr::LibraryDragArea (juce::Point<int> p) const
{
    // The mouse holds the module by its top-right corner.
    return { p.x - libraryDragSize.x, p.y, libraryDragSize.x, libraryDragSize.y };
}

//==============================================================================
bool CabinetMgr::isInterestedInDragSource (const SourceDetails& details)
{
    // The source is held weakly and may be gone by now. A drag from another top-level window is
    // refused as well.
    auto* source = details.sourceComponent.get();

    if (source == nullptr || source->getTopLevelComponent() != getTopLevelComponent())
        return false;

    TCatItem item;
    return FindLibraryProduct (details.description, item) && item.revisionNumber > 0;
}

// Starts the drag state that AfterModuleDrag ends: the active flag, the auto-repeat and the timer.
// Leaving and dropping both have to reach that method, or these keep running.
void CabinetMgr::itemDragEnter (const SourceDetails& details)
{
    cableMgr->UpdateOtherCablesIfNecessary (true, false);

    for (auto id : juce::Array<unsigned int> (selectedModuleIDs))
        if (auto* module = FindModule (id))
        {
            module->selected = false;
            module->repaint();
        }

    selectedModuleIDs.clear();

    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->UpdateOriginalLocations();

    currentModuleMove.PrepareForMove (nullptr);
    bModuleDragActive = true;
    beginDragAutoRepeat (50);
    startTimer (50);

    TCatItem item;
    // The package is read once per drag. Moves and the drop reuse this size, and (0, 0) makes the
    // drop refuse the package.
    libraryDragSize =
        FindLibraryProduct (details.description, item) ? ReadLibraryModuleSize (item.filePath) : juce::Point<int>();
    libraryDropTarget = nullptr;

    const auto area = LibraryDragArea (details.localPosition);

    if (auto* cabinet = GetClosestCabinetForDrag (area))
        OnDragModuleToCabinetDestination (cabinet, area, details.localPosition);
}

void CabinetMgr::itemDragMove (const SourceDetails& details)
{
    const auto area = LibraryDragArea (details.localPosition);
    // A null cabinet is passed on deliberately: it releases the previous target and may show the
    // outline of a new cabinet.
    OnDragModuleToCabinetDestination (GetClosestCabinetForDrag (area), area, details.localPosition);
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
}

void CabinetMgr::itemDragExit (const SourceDetails& details)
{
    // The empty area keeps the outline from appearing while the null cabinet releases the target.
    // AfterModuleDrag then finds no target left to reset.
    OnDragModuleToCabinetDestination (nullptr, {}, details.localPosition);
    AfterModuleDrag (false);
}

// Makes cabinet the drop target, or none when it is null, and keeps at most one cabinet making
// room at a time. Enter, move, exit and drop all go through here, so libraryDropTarget stays in
// step with what is shown.
void CabinetMgr::OnDragModuleToCabinetDestination (Cabinet* cabinet, juce::Rectangle<int> area, juce::Point<int> mouse)
{
    auto* previous = libraryDropTarget.getComponent();

    // The modules of the cabinet being left go back before another one makes room.
    if (previous != nullptr && previous != cabinet)
    {
        previous->ResetModules (false, 0, -1);
        previous->ClearDropTarget();
    }

    libraryDropTarget = cabinet;

    if (cabinet != nullptr)
    {
        HideNewCabinetOutline();
        auto& background = cabinet->GetBackground();
        const auto inBackground = background.getLocalArea (this, area);

        // Set up only on entering a cabinet, whereas OnModuleDrag4 below follows every move.
        if (cabinet != previous)
            cabinet->SetDropTarget (inBackground.getX(), nullptr);

        cabinet->OnModuleDrag4 (inBackground, background.getLocalPoint (this, mouse));
        return;
    }

    HideNewCabinetOutline();

    if (area.isEmpty() || ! bAllowNewCabinetOnDrop)
        return;

    // The outline of the cabinet a drop here would make, under the last one.
    auto* reference = ReferenceCabinet();
    const int side = reference != nullptr ? reference->leftWidth : 0;
    const int width = reference != nullptr ? reference->getWidth() : 0;
    // Keeps the outline between the side pieces. With a reference 800 wide, sides of 20 and a
    // module 200 wide, the limit is 560, so an area at 700 gives 560 + 20 = 580 and ends at 780.
    // The inner jmax keeps the range valid when the module is wider than the cabinet.
    const int x = juce::jlimit (0, juce::jmax (0, width - area.getWidth() - 2 * side), area.getX()) + side;
    const juce::Rectangle<int> outline (x, contentHeight + 1, area.getWidth(), area.getHeight());
    bShowNewCabinetOutline = true;
    newCabinetOutline.add (outline);
    repaint (outline);
}

// Ends a library drag in either way. The moves are recorded before the cabinets update their
// original locations, and the target is released only after its modules were put back.
void CabinetMgr::AfterModuleDrag (bool dropped)
{
    bModuleDragActive = false;
    beginDragAutoRepeat (0);
    stopTimer();

    if (dropped)
        AddAnyModuleMoveUndos (false);

    if (auto* target = libraryDropTarget.getComponent())
    {
        // Without a drop the modules that made room go back.
        if (! dropped)
            target->ResetModules (false, 0, -1);

        target->ClearDropTarget();
    }

    libraryDropTarget = nullptr;
    HideNewCabinetOutline();

    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->UpdateOriginalLocations();

    UpdateCabinetSizes (true);
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
}

// Adds the module between opening an undo transaction and AfterModuleDrag, which records the moves
// of the modules that made room. Every early return calls AfterModuleDrag too, so the drag state
// never outlives the drop.
void CabinetMgr::itemDropped (const SourceDetails& details)
{
    TCatItem item;
    const bool known = FindLibraryProduct (details.description, item);

    if (known)
        WriteLogLine ("CabinetMgr::itemDropped :" + item.name + " ID:" + item.productID +
                      " Build=" + juce::String (item.revisionNumber) + "\r\n");

    const auto mouse = details.localPosition;
    const auto area = LibraryDragArea (mouse);
    auto* cabinet = GetClosestCabinetForDrag (area);

    if (cabinet == nullptr && ! bAllowNewCabinetOnDrop)
    {
        AfterModuleDrag (false);
        return;
    }

    // A package that could not be read when the drag came in is refused before anything changes.
    const bool hasPackage = known && item.filePath.isNotEmpty();

    if (hasPackage && libraryDragSize.isOrigin())
    {
        // The drag is ended first, so the modules are back in place before the message appears.
        AfterModuleDrag (false);
        DoMsgBox ("library_drop_failed", item.name,
                  juce::translate ("The module could not be added: its package is missing or damaged."),
                  SafeMsgDialog::WarningIcon, false);
        return;
    }

    bool added = false;

    if (hasPackage)
    {
        undoManager.beginNewTransaction (juce::translate ("Add") + " " + item.name);
        int x = 0;

        if (cabinet != nullptr)
        {
            // Run once more for the final mouse position, so that dropLocationX is current when it
            // is read.
            OnDragModuleToCabinetDestination (cabinet, area, mouse);
            x = cabinet->dropLocationX;
        }
        else
        {
            auto* reference = ReferenceCabinet();
            const int side = reference != nullptr ? reference->leftWidth : 0;
            // Read before the outline is hidden. Without an outline the dragged area's own left
            // edge serves.
            const int outlineX = newCabinetOutline.isEmpty() ? area.getX() : newCabinetOutline.getFirst().getX();
            HideNewCabinetOutline();
            cabinet = Add (-1, true);

            if (cabinet == nullptr)
            {
                AfterModuleDrag (false);
                return;
            }

            // The outline's x includes the side piece, while the module's position does not: 580
            // with a side of 20 gives 560.
            x = juce::jmax (0, outlineX - side);
            OnDragModuleToCabinetDestination (cabinet, area, mouse);
        }

        // The undo manager keeps a performed record, so its noted module id can be read after.
        auto* record = new ModuleAddDelUndo (objects, item.fullyQualifiedPackage, cabinet->serialID, x);

        // The undo manager owns the record from here and deletes it when perform fails, so it is
        // read only inside this branch.
        if (undoManager.perform (record))
        {
            added = true;

            if (auto* module = FindModuleByUniqueID (record->moduleId))
                SelectModule (module->serialID, true, false);
        }
    }

    if (cabinet != nullptr)
    {
        // The width starts at the default and grows to the largest minimum width of all cabinets,
        // the one dropped on included.
        int width = defaultWidth;

        for (int i = 0; i < GetNumCabinets(); ++i)
            width = juce::jmax (width, GetCabinetAt (i)->GetMinWidth (false));

        cabinet->SetWidth (width);
        SelectCabinet (cabinet->serialID, true, true, false);
    }

    // Moves are recorded only beside a module that was added: without one the modules go back.
    AfterModuleDrag (added);

    // added is set only once a cabinet was found or made, so cabinet is not null here.
    if (added && cabinet->bAutoAlign)
        cabinet->AlignModules (Cabinet::left, false);

    if (added)
    {
        // Repeated after AfterModuleDrag because aligning may have moved modules since.
        UpdateCabinetSizes (true);
        cableMgr->UpdateOtherCablesIfNecessary (false, true);
    }
    else if (hasPackage)
    {
        DoMsgBox ("library_drop_failed", item.name,
                  juce::translate ("The module could not be added: its package is missing or damaged."),
                  SafeMsgDialog::WarningIcon, false);
    }
}
