/*
 * Builds a table of application commands and answers lookups in it for a designer or a client
 * instance. The small predicates at the top turn a hub that may be null into plain answers; rule
 * functions with the signature the rows expect wrap them, and the table stores those functions as
 * pointers. The rows are built once and stay constant, while the rules ask the hub again on each
 * call, so the states follow the hub. A request for a command's details picks the instance kind,
 * finds the row, then runs its text, enabled and ticked rules. Several rules subtract a base id to
 * get an index, so the numbering of those ids must match the order used here.
 */
#include "MainCommands.h"
#include "core/GlobalsServer.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
using TRow = CMainCommands::TRow;
using TKey = CMainCommands::TKey;

constexpr int designer = CMainCommands::designer, client = CMainCommands::client, both = CMainCommands::both;
// On macOS the command modifier is the Command key, elsewhere it is Ctrl, so one entry in the
// table serves both. The values are bit flags and combine with |.
constexpr int cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;

bool IsClient (CGlobalsServer* hub)
{
    // A missing hub counts as the designer, the same choice ModeOf makes when it picks the rows.
    return hub != nullptr && hub->IsRunningAsChildProcess();
}

bool NotTesting (CGlobalsServer* hub)
{
    // True without a hub, so a caller that goes on to use the hub has to test the pointer itself,
    // as HasSelection and HasModule do.
    return hub == nullptr || ! hub->InTestMode();
}

// The rules here tell two values apart: 2 counts as idle and 0 as building. Any other value is
// neither, so it fails Idle yet still passes NotBuilding.
int BuildState (CGlobalsServer* hub)
{
    // Answering 2 for a missing hub makes it read as idle, which leaves the items ruled by
    // IdleRule enabled.
    return hub != nullptr ? hub->GetBuildAndRunState() : 2;
}

bool Idle (CGlobalsServer* hub)
{
    return BuildState (hub) == 2;
}

bool ClientMenus (CGlobalsServer* hub)
{
    // False without a hub, which lets callers use the hub right after this has answered true.
    return hub != nullptr && hub->EnableClientMenus();
}

bool Debugging (CGlobalsServer* hub)
{
    return hub != nullptr && hub->IsDebuggingUnderway();
}

bool Paused (CGlobalsServer* hub)
{
    // Debugging is false for a null hub, so the && stops before the hub is used. Paused therefore
    // means that a session exists but its code is not executing at the moment.
    return Debugging (hub) && ! hub->IsDebugExecutionUnderway();
}

float GridSize (CGlobalsServer* hub)
{
    // Zero stands for no grid: without a hub the "off" item is ticked and the snap items are
    // disabled.
    return hub != nullptr ? hub->GetGridSize() : 0.0f;
}

/** What Undo and Redo step through: a client instance's patch edits while its menus are enabled,
    else the designer's edits in the focused part; null when neither. */
juce::UndoManager* EditsOf (CGlobalsServer* hub)
{
    if (hub == nullptr)
        return nullptr;

    // In the designer the hub chooses the history. The main interface hands out the cabinet
    // manager's one while its own window runs the module under test, and its own otherwise.
    if (! hub->IsRunningAsChildProcess())
        return hub->GetEditUndoManager();

    // A client with its menus disabled offers no history at all, so Undo and Redo are both greyed.
    if (! hub->EnableClientMenus())
        return nullptr;

    auto* objects = hub->GetKorvaleObjectStuff();
    // The result points into the cabinet manager, which keeps ownership. It is valid only as long
    // as that object, so the rules fetch it anew on each call and do not store it.
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->undoManager : nullptr;
}

//==============================================================================
// The rules of the rows: each asks the hub about one command id.

bool Always (CGlobalsServer*, juce::CommandID)
{
    // Enabled even without a hub, though GetCommandInfo still disables the item when
    // CommandIDs::IsAvailable says no.
    return true;
}

// Adapts NotTesting to the signature a row stores; the id is not needed. The other rules that
// ignore their id take it for the same reason.
bool NotTestingRule (CGlobalsServer* hub, juce::CommandID)
{
    return NotTesting (hub);
}

bool IdleRule (CGlobalsServer* hub, juce::CommandID)
{
    return Idle (hub);
}

bool InClient (CGlobalsServer* hub, juce::CommandID)
{
    // The rows with this rule are listed for both instance kinds, so the designer knows the
    // commands too but shows them disabled.
    return IsClient (hub);
}

bool ClientMenusRule (CGlobalsServer* hub, juce::CommandID)
{
    // Does not look at the instance kind; the rows that use it belong to the client alone, so Find
    // has already settled that.
    return ClientMenus (hub);
}

bool RunningClientMenus (CGlobalsServer* hub, juce::CommandID)
{
    // Both questions are needed because the row also exists in the designer, and ClientMenus by
    // itself does not tell the kinds apart.
    return IsClient (hub) && ClientMenus (hub);
}

bool CanUndo (CGlobalsServer* hub, juce::CommandID)
{
    auto* edits = EditsOf (hub);
    // No history and an empty history give the same answer, so the item is disabled in both cases.
    return edits != nullptr && edits->canUndo();
}

bool CanRedo (CGlobalsServer* hub, juce::CommandID)
{
    auto* edits = EditsOf (hub);
    return edits != nullptr && edits->canRedo();
}

/** The key's text, followed by the transaction's name while there is one to step to. */
juce::String UndoText (CGlobalsServer* hub, juce::CommandID id, const juce::String& text)
{
    // CanUndo is true only when EditsOf returned a history, which is what allows the second call
    // to be dereferenced. With the text "Undo" and a transaction named "Move" the item reads "Undo
    // Move"; with nothing to undo it stays "Undo".
    return CanUndo (hub, id) ? text + " " + EditsOf (hub)->getUndoDescription() : text;
}

juce::String RedoText (CGlobalsServer* hub, juce::CommandID id, const juce::String& text)
{
    // Works as UndoText does, but with the history's next redo step, so the two items can show
    // different names at the same time.
    return CanRedo (hub, id) ? text + " " + EditsOf (hub)->getRedoDescription() : text;
}

bool HasSelection (CGlobalsServer* hub, juce::CommandID)
{
    // NotTesting passes a null hub, so the pointer test after it must come before the calls that
    // use the hub. Cut and Copy need a module and at least one selected control.
    return NotTesting (hub) && hub != nullptr && hub->GetModule() != nullptr && hub->GetNumSelectedControls() > 0;
}

bool HasModule (CGlobalsServer* hub, juce::CommandID)
{
    // Paste needs a module to paste into but no selection, so it drops the last condition of
    // HasSelection.
    return NotTesting (hub) && hub != nullptr && hub->GetModule() != nullptr;
}

juce::String RecentProjectText (CGlobalsServer* hub, juce::CommandID id, const juce::String&)
{
    // The distance from the first id of the run is the position in the list: recentProject itself
    // shows entry 0 and recentProject + 2 shows entry 2. The row has no text key, so the text
    // passed in is empty and goes unused.
    return hub != nullptr ? hub->GetRecentlyOpenedProjects()[id - CommandIDs::recentProject] : juce::String();
}

bool NotBuilding (CGlobalsServer* hub, juce::CommandID)
{
    // Looser than IdleRule: only state 0 disables the item, so Test Mode can still be picked in a
    // state that is neither idle nor building.
    return BuildState (hub) != 0;
}

juce::String TestModeText (CGlobalsServer* hub, juce::CommandID, const juce::String& text)
{
    // Tests the same state 0 that NotBuilding refuses, so the "building" text appears exactly
    // while the item is disabled by that rule.
    return BuildState (hub) == 0 ? juce::translate ("menu:building") : text;
}

/** Publishing also goes while a background compile builds. */
bool CanPublish (CGlobalsServer* hub, juce::CommandID)
{
    // The hub is tested first because Idle answers true for null. State 0 passes only when the
    // build is a background compile; a state other than 0 and 2 does not pass.
    return hub != nullptr && (Idle (hub) || (BuildState (hub) == 0 && hub->IsDoingBackgroundCompile()));
}

bool HasTestSettings (CGlobalsServer* hub, juce::CommandID)
{
    // Needs both saved settings and an idle build, so the settings cannot be cleared from the menu
    // during a build.
    return hub != nullptr && hub->ProjectHasTestModeSettings() && Idle (hub);
}

bool DebuggingRule (CGlobalsServer* hub, juce::CommandID)
{
    // Stays true whether the debugged code is executing or halted, since the one item both pauses
    // and resumes; PauseText supplies the matching word.
    return Debugging (hub);
}

bool PausedRule (CGlobalsServer* hub, juce::CommandID)
{
    // Stepping needs halted code, so these items go grey again as soon as execution resumes.
    return Paused (hub);
}

juce::String PauseText (CGlobalsServer* hub, juce::CommandID, const juce::String& text)
{
    return Paused (hub) ? juce::translate ("menu_debug:resume") : text;
}

bool SomethingRuns (CGlobalsServer* hub, juce::CommandID)
{
    // One Stop item covers three kinds of run: a debug session, test mode and a separate test
    // process. Any one of them is enough to enable it.
    return hub != nullptr && (hub->IsDebuggingUnderway() || hub->InTestMode() || hub->IsChildTestProcessActive());
}

bool PaneShown (CGlobalsServer* hub, juce::CommandID id)
{
    if (hub == nullptr)
        return false;

    // The order must equal the numbering of the five view commands from viewControls on, because
    // the id is turned straight into an index. A new pane command needs its entry at the same
    // position in both.
    CBasePane* const panes[] = { hub->GetControlsPane(), hub->GetDesignPane(), hub->GetPropertiesPane(),
                                 hub->GetSourceCodePane(), hub->GetOutputPane() };
    // For viewControls the index is 0 and picks the controls pane; the fifth id gives 4 and picks
    // the output pane. An id outside that run has no entry, so this rule belongs on those five
    // rows only.
    return hub->IsPaneVisible (panes[id - CommandIDs::viewControls]);
}

/** A client instance zooms once its module runs. */
bool ZoomsIn (CGlobalsServer* hub, juce::CommandID)
{
    return hub != nullptr && (! IsClient (hub) || ClientMenus (hub)) && hub->CanZoomIn();
}

bool ZoomsOut (CGlobalsServer* hub, juce::CommandID)
{
    // Has the same condition on the instance kind as ZoomsIn, then asks about the lower limit
    // instead of the upper one.
    return hub != nullptr && (! IsClient (hub) || ClientMenus (hub)) && hub->CanZoomOut();
}

bool Unzooms (CGlobalsServer* hub, juce::CommandID)
{
    // Does not depend on the client's menus, unlike the two zoom rules. The main interface answers
    // true when the design pane is visible and its zoom is not exactly 1.
    return hub != nullptr && hub->CanUnzoom();
}

bool GridTicked (CGlobalsServer* hub, juce::CommandID id)
{
    // One size for each grid command, in the order gridOff, grid10, grid20, gridHP; the ids must
    // run in that order without gaps.
    const float sizes[] = { 0.0f, 10.0f, 20.0f, 14.4f };
    const int index = id - CommandIDs::gridOff;
    // "Off" takes zero and anything below it. The other sizes are compared exactly, so the grid
    // must have been set from the same float value: 14.4f ticks index 3, while a size of 15 ticks
    // none of the four.
    return index == 0 ? GridSize (hub) <= 0.0f : GridSize (hub) == sizes[index];
}

/** Snapping needs a grid. */
bool HasGrid (CGlobalsServer* hub, juce::CommandID)
{
    return GridSize (hub) > 0.0f;
}

/** The side's bit of the snap flags: left, right, top, bottom. */
bool SnapsToSide (CGlobalsServer* hub, juce::CommandID id)
{
    // The distance from snapLeft is the bit number. Flags of 5 (binary 0101) tick left (1 << 0 =
    // 1) and top (1 << 2 = 4). The tick does not depend on the grid, so the chosen sides still
    // show while HasGrid disables the items.
    return hub != nullptr && (hub->GetSnapToGridProperties() & (1u << (id - CommandIDs::snapLeft))) != 0;
}

bool ShowsSelectionRects (CGlobalsServer* hub, juce::CommandID)
{
    return hub != nullptr && hub->AreSelectionRectsEnabled();
}

bool CanUseStore (CGlobalsServer* hub, juce::CommandID)
{
    // ClientMenus has already ruled out a null hub when the later calls run. Waiting for a login
    // or a download disables the item, and StoreStatusText explains why.
    return ClientMenus (hub) && ! hub->IsWaitingForLogin() && ! hub->IsDownloadingCatalogOrModules();
}

/** The store's status item: logging in, downloading, or nothing to list. */
juce::String StoreStatusText (CGlobalsServer* hub, juce::CommandID, const juce::String& text)
{
    // Login is tested before downloading, so its text wins when both are under way.
    if (hub != nullptr && hub->IsWaitingForLogin())
        return juce::translate ("menu:loggingIn");

    if (hub != nullptr && hub->IsDownloadingCatalogOrModules())
        return juce::translate ("menu:downloadingModules");

    return text;
}

bool VoicesTicked (CGlobalsServer* hub, juce::CommandID id)
{
    // The number of voices is coded in the id: polyphony + 8 is ticked when the hub reports 8. The
    // row starts at polyphony + 1 and covers 16 ids, which gives 1 to 16 voices.
    return hub != nullptr && hub->GetPolyphony() == id - CommandIDs::polyphony;
}

juce::String VoicesText (CGlobalsServer*, juce::CommandID id, const juce::String&)
{
    // Uses the id alone, so the numbers appear without a hub as well.
    return juce::String (id - CommandIDs::polyphony);
}

std::vector<TRow> MakeRows()
{
    // JUCE defines these key codes as variables whose values differ by platform, so they cannot be
    // constexpr like the two counts below.
    const auto numberPadAdd = juce::KeyPress::numberPadAdd, numberPadSubtract = juce::KeyPress::numberPadSubtract;
    // The recent projects take the ids from recentProject up to, but not including, gridOff.
    // Moving gridOff or putting another id between them changes how many ids this row claims.
    constexpr int recentProjects = CommandIDs::gridOff - CommandIDs::recentProject;
    // The last id is itself a module's, hence the + 1: a run from 100 to 102 holds three.
    constexpr int catalogModules = CommandIDs::lastCatalogModule - CommandIDs::catalogModule + 1;

    // clang-format off
    return {
        // id                        count           text key                        category     modes     registered  keys                                                      enabled             ticked               text
        { CommandIDs::newProject,        1,              "menu:new",                     "File",      designer, true,  {},                                                        NotTestingRule,     nullptr,             nullptr },
        { CommandIDs::openProject,       1,              "menu:open",                    "File",      designer, true,  { TKey { 'o', cmd } },                                     NotTestingRule,     nullptr,             nullptr },
        { CommandIDs::save,              1,              "menu:save",                    "File",      designer, true,  { TKey { 's', cmd } },                                     Always,             nullptr,             nullptr },
        { CommandIDs::saveAs,            1,              "menu:save as",                 "File",      designer, true,  {},                                                        Always,             nullptr,             nullptr },
        { CommandIDs::recentProject,     recentProjects, nullptr,                        "File",      designer, false, {},                                                        NotTestingRule,     nullptr,             RecentProjectText },

        { CommandIDs::undo,              1,              "menu:undo",                    "Edit",      both,     true,  { TKey { 'z', cmd } },                                     CanUndo,            nullptr,             UndoText },
        { CommandIDs::redo,              1,              "menu:redo",                    "Edit",      both,     true,  { TKey { 'z', cmd | shift } },                             CanRedo,            nullptr,             RedoText },
        { CommandIDs::find,              1,              "menu:find",                    "Edit",      designer, true,  { TKey { 'f', cmd } },                                     Always,             nullptr,             nullptr },
        { CommandIDs::cut,               1,              "Cut",                          "Edit",      designer, true,  { TKey { 'x', cmd } },                                     HasSelection,       nullptr,             nullptr },
        { CommandIDs::copy,              1,              "Copy",                         "Edit",      designer, true,  { TKey { 'c', cmd } },                                     HasSelection,       nullptr,             nullptr },
        { CommandIDs::paste,             1,              "Paste",                        "Edit",      designer, true,  { TKey { 'v', cmd } },                                     HasModule,          nullptr,             nullptr },
        { CommandIDs::skinEditor,        1,              "menu:skinEditor",              "Edit",      designer, true,  {},                                                        Always,             nullptr,             nullptr },
        { CommandIDs::preferences,       1,              "menu:prefs",                   "Edit",      designer, true,  {},                                                        Always,             nullptr,             nullptr },

        // The running module's own commands: a client instance's, never the designer's.
        { CommandIDs::tempo,             1,              "menu:tempo",                   "Edit",      both,     true,  {},                                                        RunningClientMenus, nullptr,             nullptr },
        { CommandIDs::screenshot,        1,              "menu:screenshot",              "Edit",      both,     true,  {},                                                        InClient,           nullptr,             nullptr },
        { CommandIDs::screenshotHiRes,   1,              "menu:screenshotHiRes",         "Edit",      both,     true,  {},                                                        InClient,           nullptr,             nullptr },
        { CommandIDs::qwertyKeyboard,    1,              "menu:mtk",                     "View",      both,     true,  { TKey { 'k', cmd, client } },                             InClient,           nullptr,             nullptr },

        { CommandIDs::compile,           1,              "menu:compile",                 "Build",     designer, true,  {},                                                        IdleRule,           nullptr,             nullptr },
        { CommandIDs::testMode,          1,              "menu:test mode",               "Build",     designer, true,  {},                                                        NotBuilding,        nullptr,             TestModeText },
        { CommandIDs::debugger,          1,              "menu:debugger",                "Build",     designer, true,  {},                                                        IdleRule,           nullptr,             nullptr },
        { CommandIDs::profile,           1,              "menu:profile",                 "Build",     designer, true,  {},                                                        IdleRule,           nullptr,             nullptr },
        { CommandIDs::exportSource,      1,              "menu:export source",           "Build",     designer, true,  {},                                                        Always,             nullptr,             nullptr },
        { CommandIDs::publish,           1,              "menu:publish",                 "Build",     designer, true,  {},                                                        CanPublish,         nullptr,             nullptr },
        { CommandIDs::clearTestSettings, 1,              "menu.clearTestSettings",       "Build",     designer, true,  {},                                                        HasTestSettings,    nullptr,             nullptr },

        { CommandIDs::pause,             1,              "menu_debug:pause",             "Debug",     designer, true,  {},                                                        DebuggingRule,      nullptr,             PauseText },
        { CommandIDs::stop,              1,              "menu_debug:stop",              "Debug",     designer, true,  {},                                                        SomethingRuns,      nullptr,             nullptr },
        { CommandIDs::stepIn,            1,              "menu_debug:stepIn",            "Debug",     designer, true,  {},                                                        PausedRule,         nullptr,             nullptr },
        { CommandIDs::stepOver,          1,              "menu_debug:stepOver",          "Debug",     designer, true,  {},                                                        PausedRule,         nullptr,             nullptr },
        { CommandIDs::stepOut,           1,              "menu_debug:stepOut",           "Debug",     designer, true,  {},                                                        PausedRule,         nullptr,             nullptr },
        { CommandIDs::deleteBreakpoints, 1,              "menu_debug:deleteBreakpoints", "Debug",     designer, true,  {},                                                        Always,             nullptr,             nullptr },

        { CommandIDs::viewControls,      1,              "menu_view:controls",           "View",      designer, true,  {},                                                        Always,             PaneShown,           nullptr },
        { CommandIDs::viewDesign,        1,              "menu_view:design",             "View",      designer, true,  {},                                                        Always,             PaneShown,           nullptr },
        { CommandIDs::viewProperties,    1,              "menu_view:properties",         "View",      designer, true,  {},                                                        Always,             PaneShown,           nullptr },
        { CommandIDs::viewSource,        1,              "menu_view:source",             "View",      designer, true,  {},                                                        Always,             PaneShown,           nullptr },
        { CommandIDs::viewOutput,        1,              "menu_view:output",             "View",      designer, true,  {},                                                        Always,             PaneShown,           nullptr },
        { CommandIDs::restorePanes,      1,              "menu_view:restore",            "View",      designer, true,  {},                                                        Always,             nullptr,             nullptr },

        // The plus sign is a shifted key on most keyboards: the designer takes it with Shift too.
        { CommandIDs::zoomIn,            1,              "menu_view:zoom in",            "View",      both,     true,  { TKey { '+', cmd }, TKey { '+', cmd | shift, designer } }, ZoomsIn,            nullptr,             nullptr },
        { CommandIDs::zoomOut,           1,              "menu_view:zoom out",           "View",      both,     true,  { TKey { '-', cmd } },                                     ZoomsOut,           nullptr,             nullptr },
        { CommandIDs::unzoom,            1,              "menu_view:unzoom",             "View",      both,     true,  {},                                                        Unzooms,            nullptr,             nullptr },
        { CommandIDs::zoomInWithEquals,  1,              "menu_view:zoom in",            "View",      both,     true,  { TKey { '=', cmd } },                                     ZoomsIn,            nullptr,             nullptr },
        { CommandIDs::zoomInWithKeypad,  1,              "menu_view:zoom in",            "View",      both,     true,  { TKey { numberPadAdd, cmd } },                            ZoomsIn,            nullptr,             nullptr },
        { CommandIDs::zoomOutWithKeypad, 1,              "menu_view:zoom out",           "View",      both,     true,  { TKey { numberPadSubtract, cmd } },                       ZoomsOut,           nullptr,             nullptr },

        { CommandIDs::gridOff,           1,              "submenu_grid:off",             "View",      designer, true,  {},                                                        Always,             GridTicked,          nullptr },
        { CommandIDs::grid10,            1,              "submenu_grid:10",              "View",      designer, true,  {},                                                        Always,             GridTicked,          nullptr },
        { CommandIDs::grid20,            1,              "submenu_grid:20",              "View",      designer, true,  {},                                                        Always,             GridTicked,          nullptr },
        { CommandIDs::gridHP,            1,              "submenu_grid:hp",              "View",      designer, true,  {},                                                        Always,             GridTicked,          nullptr },
        { CommandIDs::snapLeft,          1,              "menu_grid:snapLeft",           "View",      designer, true,  {},                                                        HasGrid,            SnapsToSide,         nullptr },
        { CommandIDs::snapRight,         1,              "menu_grid:snapRight",          "View",      designer, true,  {},                                                        HasGrid,            SnapsToSide,         nullptr },
        { CommandIDs::snapTop,           1,              "menu_grid:snapTop",            "View",      designer, true,  {},                                                        HasGrid,            SnapsToSide,         nullptr },
        { CommandIDs::snapBottom,        1,              "menu_grid:snapBottom",         "View",      designer, true,  {},                                                        HasGrid,            SnapsToSide,         nullptr },
        // The module's context menu shows it, for its tick.
        { CommandIDs::selectionRects,    1,              "menu_popup:selection_rects",   "View",      designer, true,  {},                                                        Always,             ShowsSelectionRects, nullptr },

        { CommandIDs::about,             1,              "menu:about",                   "Help",      both,     true,  {},                                                        Always,             nullptr,             nullptr },
        { CommandIDs::manual,            1,              "menu:manual",                  "Help",      designer, true,  {},                                                        Always,             nullptr,             nullptr },

        { CommandIDs::storeLogin,        1,              "menu:noModules",               "Modules",   client,   true,  {},                                                        CanUseStore,        nullptr,             StoreStatusText },
        // Adding a store module to the test cabinet: the items carry the modules' names.
        { CommandIDs::catalogModule,     catalogModules, nullptr,                        "Modules",   client,   false, {},                                                        ClientMenusRule,    nullptr,             nullptr },
        { CommandIDs::polyphony + 1,     16,             nullptr,                        "Polyphony", client,   true,  {},                                                        ClientMenusRule,    VoicesTicked,        VoicesText },
    };
    // clang-format on
}
} // namespace

//==============================================================================
const std::vector<TRow>& CMainCommands::GetRows()
{
    // Built on the first call, when the JUCE key codes have their values, and never changed
    // afterwards. The row pointers that Find returns therefore stay valid until the program's
    // statics are destroyed.
    static const std::vector<TRow> rows = MakeRows();
    return rows;
}

const TRow* CMainCommands::Find (juce::CommandID id, TMode mode)
{
    // The first row that matches wins, so the id ranges of one instance kind must not overlap. The
    // upper bound is exclusive: the voice row holds polyphony + 16 but not polyphony + 17. The
    // modes are bits, so a row marked both (3) matches designer (1) and client (2).
    for (auto& row : GetRows())
        if ((row.modes & mode) != 0 && id >= row.id && id < row.id + row.count)
            return &row;

    return nullptr;
}

CMainCommands::TMode CMainCommands::ModeOf (const CGlobalsServer* hub)
{
    return hub != nullptr && hub->IsRunningAsChildProcess() ? client : designer;
}

void CMainCommands::GetAllCommands (TMode mode, juce::Array<juce::CommandID>& commands)
{
    // Each numbered command is added by itself, so the voice row adds 16 ids for a client. The ids
    // are appended to whatever the array already holds. The recent project and catalog rows are
    // skipped as menu-only, though Find still returns them.
    for (auto& row : GetRows())
        if (row.registered && (row.modes & mode) != 0)
            for (int n = 0; n < row.count; ++n)
                commands.add (row.id + n);
}

bool CMainCommands::GetCommandInfo (CGlobalsServer* hub, juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const auto mode = ModeOf (hub);
    auto* row = Find (id, mode);

    // Leaves the result untouched for an id this instance kind does not have.
    if (row == nullptr)
        return false;

    // Rows without a text key get an empty description; their visible text comes from the row's
    // text function, where there is one.
    const auto described = row->textKey != nullptr ? juce::translate (row->textKey) : juce::String();

    // The first argument is the changing item text, the second the fixed description, so a command
    // shown as "Undo Move" is still described as "Undo". This call must come before the two below:
    // it overwrites the flags with 0, and the disabled and ticked states are kept in those flags.
    result.setInfo (row->text != nullptr ? row->text (hub, id, described) : described, described, row->category, 0);
    // The enabled rule is called without a null test, unlike the text and tick rules, so a new row
    // must supply one; Always serves when there is no condition.
    result.setActive (row->isEnabled (hub, id) && CommandIDs::IsAvailable (id));
    result.setTicked (row->isTicked != nullptr && row->isTicked (hub, id));

    // Each row has two key slots, and an unfilled one keeps key code 0 and is skipped. The key's
    // own modes are checked besides the row's: zoomIn gets two presses in the designer but only
    // the one without Shift in a client, and the 'k' of qwertyKeyboard is added for a client
    // alone.
    for (auto& key : row->keys)
        if (key.keyCode != 0 && (key.modes & mode) != 0)
            result.addDefaultKeypress (key.keyCode, key.modifiers);

    return true;
}
