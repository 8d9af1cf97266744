#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The command ids of the designer and of a client instance: one number space shared by the
    menus, the command table, the command handler, the key mappings and the tests. The numbers are
    fixed (the thousands give the designer menu: 1000s File, 3000s Edit, 5000s Build, 6000s Debug,
    7000s View, 9000s Help) because other parts and the other instance send them as numbers.
*/
namespace CommandIDs
{
enum : juce::CommandID
{
    newProject = 1000,
    openProject = 1001,
    save = 1003,
    saveAs = 1004,

    undo = 3000,
    redo = 3001,
    find = 3002,
    skinEditor = 3003,
    preferences = 3004,
    storeLogin = 3005, // the status item of a client instance's Modules menu
    tempo = 3007,
    screenshot = 3008,
    screenshotHiRes = 3009,

    compile = 5000,
    testMode = 5001,
    debugger = 5002,
    profile = 5003,
    exportSource = 5004,
    publish = 5006,
    clearTestSettings = 5007,

    pause = 6001, // also resumes while the debugged code is stopped
    stop = 6002,  // also stops a test run
    stepIn = 6003,
    stepOver = 6004,
    stepOut = 6005,
    deleteBreakpoints = 6006,

    viewControls = 7000,
    viewDesign = 7001,
    viewProperties = 7002,
    viewSource = 7003,
    viewOutput = 7004,
    restorePanes = 7005,
    zoomIn = 7006,
    zoomOut = 7007,
    unzoom = 7008,
    qwertyKeyboard = 7009,

    about = 9000,
    manual = 9001,

    // Keyboard only: the further keys that zoom.
    zoomInWithEquals = 10005,
    zoomInWithKeypad = 10006,
    zoomOutWithKeypad = 10007,

    // The framework's editing commands: a focused code editor serves them itself, the command
    // table serves them for the module's selected controls.
    cut = juce::StandardApplicationCommandIDs::cut,
    copy = juce::StandardApplicationCommandIDs::copy,
    paste = juce::StandardApplicationCommandIDs::paste,

    // The module's context menu shows it through the command table, for its tick.
    selectionRects = 10015,

    recentProject = 11000, // + n: the n-th recent project, the newest first

    gridOff = 12000,
    grid10 = 12001,
    grid20 = 12002,
    gridHP = 12003,
    snapLeft = 12004,
    snapRight = 12005,
    snapTop = 12006,
    snapBottom = 12007,

    polyphony = 13000, // + n: n voices, 1 to 16

    catalogModule = 14000, // + 1000 × g + i: module i of store module group g
    lastCatalogModule = 999999
};

/** The commands whose features the program does not have: the command table reports them
    disabled, the menus grey their items and the handler refuses them. */
constexpr juce::CommandID unavailableCommands[] = {
    skinEditor, preferences, storeLogin, exportSource, publish, manual,
};

/** Whether the command's feature exists; adding a store module to the test cabinet does not. */
constexpr bool IsAvailable (juce::CommandID id)
{
    if (id >= catalogModule && id <= lastCatalogModule)
        return false;

    for (auto unavailable : unavailableCommands)
        if (unavailable == id)
            return false;

    return true;
}
} // namespace CommandIDs
