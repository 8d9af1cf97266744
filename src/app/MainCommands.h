#pragma once

#include "core/CommandIDs.h"

#include <vector>

class CGlobalsServer;

/**
    The main window's command table: one row per command, or per run of numbered commands, with
    its text key, category, key presses and the rules for its enabled and ticked states and its
    text. The main interface's getAllCommands and getCommandInfo, its command handler's choice of
    commands, the key mappings and every item of the menu bar read these rows, so a command's facts
    stand here once; which menu shows an item, and where, is the menu bar's.

    The rules ask the hub, which may be missing (a menu bar without a hub shows its fallbacks).
    Message thread only.
*/
class CMainCommands
{
public:
    /** The instance kinds a row or a key press belongs to. */
    enum TMode
    {
        designer = 1,
        client = 2,
        both = designer | client
    };

    /** A default key press of a command, in the instance kinds that have it. */
    struct TKey
    {
        int keyCode = 0;
        int modifiers = 0;
        int modes = both;
    };

    struct TRow
    {
        juce::CommandID id;

        /** The row covers the ids id .. id + count - 1. */
        int count;

        /** The strings file's key of the item's text and of the command's description; null for
            the numbered commands whose texts are data (voice counts, project paths, module names). */
        const char* textKey;
        const char* category;
        int modes;

        /** Listed by getAllCommands; a menu-only row is an item whose id is no registered command. */
        bool registered;

        TKey keys[2];

        /** Each rule is given the hub (null without one) and the command id. */
        bool (*isEnabled) (CGlobalsServer* hub, juce::CommandID id);

        /** Null: never ticked. */
        bool (*isTicked) (CGlobalsServer* hub, juce::CommandID id);

        /** The item's text, given the translated text key; null: that text. */
        juce::String (*text) (CGlobalsServer* hub, juce::CommandID id, const juce::String& keyText);
    };

    /** Every row, in the order getAllCommands lists them. */
    static const std::vector<TRow>& GetRows();

    /** The row that holds the id for the instance kind; null when the kind has no such command. */
    static const TRow* Find (juce::CommandID id, TMode mode);

    /** The kind the hub runs as; the designer without a hub. */
    static TMode ModeOf (const CGlobalsServer* hub);

    /** The registered commands of the instance kind. */
    static void GetAllCommands (TMode mode, juce::Array<juce::CommandID>& commands);

    /** Fills in the command's text, description, category, default keys and states as the hub's
        state gives them; a command whose feature is missing reads disabled. False when the hub's
        instance kind has no row for the id. */
    static bool GetCommandInfo (CGlobalsServer* hub, juce::CommandID id, juce::ApplicationCommandInfo& result);
};
